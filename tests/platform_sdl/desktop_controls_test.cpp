// The desktop controls as a player uses them, in the real window: SDL mouse, key and pad events
// pushed into the client's own event queue, under a virtual X display (SDL's off-screen driver
// where there is none), with game time stepped in fixed frames as fast as the machine draws.
//   - Holding the left button fires each of the seven kinds of gun as that gun fires, for ten
//     seconds, in both fire modes ("FireMode" 1 and 2): rounds, pellets, strikes and throws
//     counted, reloads included.
//   - Escape and the pad's start button pause the mission and resume it.
//   - A click on the pause button pauses and fires nothing.
#include "agents/enemy_agent.hpp"
#include "core/saved_keys.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "mission/gameplay_controller.hpp"
#include "platform_sdl/game_view.hpp"
#include "render/shot_harness.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/scene_list.hpp"
#include "support/virtual_display.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

// The software OpenGL driver keeps a few allocations until the process ends, out of our reach.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using shot_test::ShotGame;
using shot_test::Step;
using weapons::GunType;
namespace keys = core::keys;

/// Game seconds per frame: every gun's clock and the burst's lag still fall on their own frames.
constexpr float kFrame = 0.05f;
constexpr double kHoldSeconds = 10.0;
const glm::ivec2 kWindow{640, 360};

// --- Reaching into the mission ---

mission::GameplayController* mission_of() { return mission::GameplayController::Instance.get(); }
weapons::kv_GunManager* guns_of(ShotGame& g) { return g.engine().find_first<weapons::kv_GunManager>(); }
kit::kv_WeaponSync* sync_of(ShotGame& g) { return g.engine().find_first<kit::kv_WeaponSync>(); }

/// Rounds, pellets, knife strikes and grenade throws so far.
int pulls(ShotGame& g) {
  kit::kv_WeaponSync* sync = sync_of(g);
  using Kind = kit::kv_WeaponSync::Record::Kind;
  return sync ? sync->CountOf(Kind::Fired) + sync->CountOf(Kind::GrenadeFired) : 0;
}

bool in_play(ShotGame& g) {
  mission::GameplayController* m = mission_of();
  weapons::kv_GunManager* guns = guns_of(g);
  return m && m->loadingPanel && !m->loadingPanel->active() && guns && guns->GetCurrentWeapon() &&
         client::is_playing(g.engine());
}

/// The soldiers are sent away and the player kept whole, so ten seconds of fire per gun are
/// about the gun alone.
void keep_the_range_quiet(ShotGame& g) {
  for (agents::EnemyAgent* soldier : g.engine().find_every<agents::EnemyAgent>())
    if (soldier->entity().active()) soldier->entity().set_active(false);
  if (auto* damage = g.engine().find_first<kit::kv_PlayerDamage>()) damage->health = damage->maxHealth;
}

// --- Events, as a device sends them ---

void push(SDL_Event e) { SDL_PushEvent(&e); }
void key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  push(e);
}
void key_tap(SDL_Keycode k) {
  key(k, true);
  key(k, false);
}
void mouse(bool down, glm::ivec2 at) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = at.x;
  e.button.y = at.y;
  push(e);
}
void pad_tap(Uint8 button) {
  for (const bool down : {true, false}) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
}

/// The middle of a widget in window coordinates (origin top-left), as a mouse event carries it.
std::optional<glm::ivec2> window_point_of(ShotGame& g, const char* widget) {
  engine::UiSystem& ui = engine::UiSystem::of(g.engine());
  for (const engine::InteractiveInfo& info : ui.interactives(false))
    if (info.name == widget) {
      const glm::vec2 pixels = ui.screen_size();
      const glm::vec2 c = info.screen_rect.center();
      return glm::ivec2(static_cast<int>(c.x / pixels.x * static_cast<float>(kWindow.x)),
                        static_cast<int>((1.0f - c.y / pixels.y) * static_cast<float>(kWindow.y)));
    }
  return std::nullopt;
}

// --- Script steps that count game time, which stops while the mission is paused ---

Step wait_game_seconds(double seconds) {
  auto until = std::make_shared<double>(-1.0);
  return [=](ShotGame& g) {
    const double now = g.engine().clock().game_seconds();
    if (*until < 0.0) *until = now + seconds;
    return now + 1e-9 >= *until;
  };
}
/// A few frames for pushed events to reach the game and its answer to show.
Step settle() {
  auto frames = std::make_shared<int>(0);
  return [=](ShotGame&) { return ++*frames >= 3; };
}

std::vector<Step> reach_mission(int fire_mode, int grenades) {
  return {shot_test::act([=](ShotGame& g) {
            engine::Prefs& prefs = g.engine().prefs();
            keys::kFireMode.write(prefs, fire_mode);
            keys::kGrenade.write(prefs, grenades);
            keys::kCurrentLevel.write(prefs, 0);
            keys::kTempLevel.write(prefs, 1);
            keys::kQualitySetting.write(prefs, 4);
            keys::kOnceRam.write(prefs, 1);
            g.engine().load_scene(scenes::kGamePlay);
          }),
          shot_test::wait_until("the mission in play", in_play),
          // Past the moment the automatic mode's sensor wakes (5 s in), where the left button used
          // to stop answering.
          wait_game_seconds(5.5)};
}

struct RunResult {
  int exit_code = -1;
  bool x11 = false;
};

/// Runs the real client on the script, with the range kept quiet every frame.
RunResult run(ShotGame& game, std::vector<Step> script, const std::function<void(ShotGame&)>& every_frame = {}) {
  test_support::VirtualDisplay display(kWindow.x, kWindow.y);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  client::ClientOptions options;
  options.window_mode = client::ClientOptions::WindowMode::Windowed;
  options.window_size = kWindow;
  options.fixed_frame_time = kFrame;
  options.quality = 0;
  // Nothing here judges the picture: the game runs every frame, only the last one is drawn.
  options.draw_only_judged_frames = true;
  auto next = std::make_shared<std::size_t>(0);
  auto frames = std::make_shared<int>(0);
  options.stop_when = [&game, script, next, frames, every_frame](engine::Engine&) {
    if (++*frames > static_cast<int>(120.0f / kFrame)) {
      game.failures.push_back("the script did not finish in two minutes of game time");
      return true;
    }
    keep_the_range_quiet(game);
    if (every_frame) every_frame(game);
    while (*next < script.size() && script[*next](game)) ++*next;
    return *next >= script.size();
  };
  RunResult result;
  result.x11 = display.x11();
  result.exit_code = client::run_client(game.engine(), options);
  return result;
}

// --- Holding the left button with each gun ---

struct GunCase {
  const char* name;
  int gun;
  SDL_Keycode slot_key;  ///< the key that draws it (the test puts it in that slot)
  bool burst;            ///< switched to bursts with B first
};

const GunCase kGuns[] = {
    {"MachineGun", 10, SDLK_1, false},  // the Squall, the default gun, already drawn
    {"Burst", 6, SDLK_2, true},         // the heavier pistol, switched to three-round bursts
    {"Pistol", 5, SDLK_2, false},      {"Shotgun", 3, SDLK_2, false}, {"Sniper", 8, SDLK_2, false},
    {"Knife", 7, SDLK_2, false},        {"Grenade", 0, SDLK_4, false},  // the hand grenade of the fourth slot
};
/// Grenades in the hand: more than ten seconds of its fire clock can throw.
constexpr int kGrenadeStock = 8;

/// What the gun held at the press: enough to work out on paper what ten seconds of it fire.
struct GunAtPress {
  GunType type = GunType::Machinegun;
  float fire_rate = 0.1f;
  float reload_seconds = 0.0f;
  int magazine = 0, magazine_size = 0, reserve_rounds = 0;
  int pellets = 1;
  int rounds_per_burst = 3;
  float burst_lag = 0.0f;
  float pump_delay = 0.0f;
};

GunAtPress read_gun(const weapons::kv_Gun& gun) {
  GunAtPress p;
  p.type = gun.Info.Type;
  p.fire_rate = gun.Info.FireRate;
  p.magazine = gun.bulletsLeft;
  p.magazine_size = gun.bulletsPerClip;
  p.reserve_rounds =
      gun.AmmoType == weapons::AmmunitionType::Clips ? gun.numberOfClips * gun.bulletsPerClip : gun.numberOfClips;
  p.pellets = gun.Info.Type == GunType::Shotgun ? gun.pelletsPerShot : 1;
  p.rounds_per_burst = gun.roundsPerBurst;
  p.burst_lag = gun.lagBetweenShots;
  p.pump_delay = gun.delayForSecondFireSound;
  // A shotgun loads shell by shell; the others a magazine at a time.
  p.reload_seconds = gun.Info.Type == GunType::Shotgun ? gun.Info.ReloadTime * static_cast<float>(gun.bulletsPerClip)
                                                       : gun.Info.ReloadTime;
  return p;
}

/// Ten seconds of a held trigger, on paper: a pull every period while the magazine lasts, the
/// gun's reload (after its delay) when it runs dry, until the reserve is gone.
int paper_pulls(const GunAtPress& p, double seconds) {
  double period = p.fire_rate;
  double reload_delay = 0.2;
  switch (p.type) {
    case GunType::Knife: return static_cast<int>(std::floor(seconds / p.fire_rate)) + 1;
    // A throw sets the clock a fire period ahead and the next must wait a full period past that,
    // so throws come two periods and a frame apart.
    case GunType::Grenade:
      return std::min(p.magazine, static_cast<int>(std::floor(seconds / (2.0 * p.fire_rate + kFrame))) + 1);
    // A burst spends two fire periods of the clock, or its own length when that is longer.
    case GunType::Burst:
      period = std::max(2.0 * p.fire_rate, p.rounds_per_burst * static_cast<double>(p.burst_lag)) / p.rounds_per_burst;
      reload_delay += p.burst_lag;
      break;
    case GunType::Shotgun: reload_delay = p.pump_delay + 0.3; break;
    case GunType::Sniper: reload_delay = p.pump_delay + 0.2; break;
    default: break;
  }
  int magazine = p.magazine, reserve = p.reserve_rounds, pulls = 0;
  double t = 0.0;
  while (t < seconds && magazine > 0) {
    ++pulls;
    --magazine;
    if (magazine > 0) {
      t += period;
    } else if (reserve > 0) {
      const int loaded = std::min(reserve, p.magazine_size);
      reserve -= loaded;
      magazine = loaded;
      t += reload_delay + p.reload_seconds;
    }
  }
  return pulls * p.pellets;
}

struct HoldCase {
  GunCase gun;
  int fire_mode;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.gun.name << " in fire mode " << c.fire_mode; }

class HoldingTheLeftButton : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldingTheLeftButton, FiresTheGunAsItFiresForTenSeconds) {
  const HoldCase& c = GetParam();
  ShotGame game;
  weapons::kv_Gun* gun = nullptr;
  GunAtPress at_press;
  int before = 0, fired = 0, reloads = 0;
  bool was_reloading = false, sensor_awake = false;
  std::string label, message;

  std::vector<Step> script = reach_mission(c.fire_mode, kGrenadeStock);
  script.push_back(shot_test::act([&](ShotGame& g) {
    if (auto* sensor = g.engine().find_first<kit::kv_AutoFire>(true)) sensor_awake = sensor->enabled();
    weapons::kv_GunManager* guns = guns_of(g);
    gun = guns->GetGunOnListById(c.gun.gun);
    if (gun && c.gun.slot_key == SDLK_2) guns->PlayerEquip[1] = gun;
    if (c.gun.slot_key != SDLK_1) key_tap(c.gun.slot_key);
  }));
  script.push_back(shot_test::wait_until("the gun drawn and ready", [&](ShotGame& g) {
    return gun && guns_of(g)->GetCurrentWeapon() == gun && gun->entity().active_in_tree() && gun->CanFire;
  }));
  if (c.gun.burst) {
    script.push_back(shot_test::act([](ShotGame&) { key_tap(SDLK_b); }));
    script.push_back(shot_test::wait_until("the switch to bursts", [&](ShotGame&) { return gun->Info.Type == GunType::Burst; }));
  }
  script.push_back(shot_test::act([&](ShotGame& g) {
    if (auto* ui = kit::kv_PlayerInterface::Find(g.engine())) {
      label = ui->fireModeText;
      if (!ui->LeftMessages().empty()) message = ui->LeftMessages().back().text;
    }
    // Up at the open sky, so every round flies free and nothing answers the sensor.
    if (auto* player = g.engine().find_first<kit::kv_PlayerController>()) player->SetLook(0.0f, -75.0f);
    at_press = read_gun(*gun);
    before = pulls(g);
    reloads = 0;
    mouse(true, kWindow / 2);
  }));
  script.push_back(wait_game_seconds(kHoldSeconds));
  script.push_back(shot_test::act([](ShotGame&) { mouse(false, kWindow / 2); }));
  // Throws and bursts under way at the release finish.
  script.push_back(wait_game_seconds(1.5));
  script.push_back(shot_test::act([&](ShotGame& g) { fired = pulls(g) - before; }));

  const RunResult result = run(game, script, [&](ShotGame&) {
    if (!gun) return;
    if (gun->isReloading && !was_reloading) ++reloads;
    was_reloading = gun->isReloading;
  });
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  ASSERT_NE(gun, nullptr) << "no gun " << c.gun.gun << " in the rig";
  EXPECT_EQ(sensor_awake, c.fire_mode == 1) << "the automatic mode's sensor wakes five seconds in, and only there";
  if (c.gun.burst) {
    EXPECT_EQ(label, "SEMI") << "B switched the label";
    EXPECT_EQ(message, "Fire mode: SEMI") << "and said which mode is on";
  }

  const int expected = paper_pulls(at_press, kHoldSeconds);
  const double slack = 0.05 * expected + 1.0;
  EXPECT_NEAR(fired, expected, slack) << c.gun.name << " fired " << fired << " (" << (result.x11 ? "x11" : "offscreen")
                                      << "), on paper " << expected;
  const int per_magazine = at_press.magazine * at_press.pellets;
  if (at_press.type != GunType::Knife && at_press.type != GunType::Grenade && expected > per_magazine) {
    EXPECT_GE(reloads, 1) << "the magazine ran dry and the gun reloaded while the button stayed down";
  }
  if (at_press.type == GunType::Grenade) {
    EXPECT_EQ(gun->bulletsLeft, at_press.magazine - fired);
  }
}

std::vector<HoldCase> hold_cases() {
  std::vector<HoldCase> cases;
  for (const int mode : {1, 2})
    for (const GunCase& g : kGuns) cases.push_back({g, mode});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Guns, HoldingTheLeftButton, ::testing::ValuesIn(hold_cases()), [](const auto& info) {
  return std::string(info.param.gun.name) + "InFireMode" + std::to_string(info.param.fire_mode);
});

// --- Pausing ---

bool paused() {
  mission::GameplayController* m = mission_of();
  return m && m->levelPausePanel && m->levelPausePanel->active() && m->engine().clock().speed() == 0.0f;
}
bool resumed() {
  mission::GameplayController* m = mission_of();
  return m && m->levelPausePanel && !m->levelPausePanel->active() && m->gameplayPanel->active() &&
         m->engine().clock().speed() == 1.0f;
}

TEST(DesktopPause, EscapeAndStartPauseAndResumeAndAClickOnThePauseButtonFiresNothing) {
  ShotGame game;
  std::vector<std::string> seen;
  int rounds_before_click = 0, magazine_before_click = 0;
  bool captured_click_fired = false, captured = false;
  auto note = [&seen](const char* what, bool ok) {
    if (!ok) seen.push_back(what);
  };
  auto current = [](ShotGame& g) { return guns_of(g)->GetCurrentWeapon(); };

  std::vector<Step> script = reach_mission(1, 3);
  script.insert(script.end(), {
      shot_test::act([](ShotGame&) { key_tap(SDLK_ESCAPE); }), settle(),
      shot_test::act([&](ShotGame&) { note("Escape pauses", paused()); }),
      shot_test::act([](ShotGame&) { key_tap(SDLK_ESCAPE); }), settle(),
      shot_test::act([&](ShotGame&) { note("Escape again resumes", resumed()); }),
      shot_test::act([](ShotGame&) { pad_tap(SDL_CONTROLLER_BUTTON_START); }), settle(),
      shot_test::act([&](ShotGame&) { note("the pad's start button pauses", paused()); }),
      shot_test::act([](ShotGame&) { pad_tap(SDL_CONTROLLER_BUTTON_START); }), settle(),
      shot_test::act([&](ShotGame&) { note("the start button again resumes", resumed()); }),
      // While the window holds the mouse its cursor is hidden and a click lands under the
      // crosshair, wherever the hidden cursor has drifted: it fires.
      shot_test::act([&](ShotGame& g) {
        captured = SDL_GetRelativeMouseMode() == SDL_TRUE;
        rounds_before_click = pulls(g);
        if (!captured) return;
        const auto at = window_point_of(g, scenes::kPauseButtonName);
        note("the pause button is on screen", at.has_value());
        mouse(true, at.value_or(glm::ivec2(0)));
        mouse(false, at.value_or(glm::ivec2(0)));
      }),
      settle(),
      shot_test::act([&](ShotGame& g) {
        captured_click_fired = pulls(g) > rounds_before_click && !paused();
        // A free pointer: a desktop that refuses to hold the mouse leaves it so.
        SDL_SetRelativeMouseMode(SDL_FALSE);
      }),
      settle(),
      shot_test::act([&](ShotGame& g) {
        rounds_before_click = pulls(g);
        magazine_before_click = current(g)->bulletsLeft;
        const auto at = window_point_of(g, scenes::kPauseButtonName);
        note("the pause button is on screen", at.has_value());
        mouse(true, at.value_or(glm::ivec2(0)));
        mouse(false, at.value_or(glm::ivec2(0)));
      }),
      settle(),
      shot_test::wait_seconds(0.8),  // the pause panel's buttons unfold before they can be clicked
      shot_test::act([&](ShotGame& g) {
        note("a click on the pause button pauses", paused());
        note("a click on the pause button fires nothing",
             pulls(g) == rounds_before_click && current(g)->bulletsLeft == magazine_before_click);
        const auto at = window_point_of(g, scenes::kResumeButtonName);
        note("the resume button is on screen", at.has_value());
        mouse(true, at.value_or(glm::ivec2(0)));
        mouse(false, at.value_or(glm::ivec2(0)));
      }),
      settle(),
      shot_test::act([&](ShotGame& g) {
        note("a click on the resume button resumes", resumed());
        note("and fires nothing", pulls(g) == rounds_before_click);
      }),
  });
  const RunResult result = run(game, script);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  for (const auto& what : seen) ADD_FAILURE() << "expected: " << what;
  if (captured) {
    EXPECT_TRUE(captured_click_fired) << "a click with the mouse held lands under the crosshair and fires";
  }
}

}  // namespace
