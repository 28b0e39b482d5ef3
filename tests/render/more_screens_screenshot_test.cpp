// More of the game photographed through the real client at 800x600, 1280x720 and 1920x1080 and
// checked with engine::check_layout against the real font's glyphs: the store, the offers popup
// over it, the quit dialog, a gate in a mission, and the arena's kill camera. The store is shot
// once more with a button held down and the quit dialog with its button disabled, and each of
// those looks different from the button at rest.
#include "core/saved_keys.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/layout_check.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/kv_player_controller.hpp"
#include "mission/door_manager.hpp"
#include "mission/door_press.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/terminal_tap.hpp"
#include "render/layout_shots.hpp"
#include "render/shot_harness.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/main_menu_scene.hpp"

#include <SDL2/SDL.h>

#include <memory>
#include <sstream>

namespace shot_test {
namespace {

namespace names = scenes::main_menu_names;

class MoreScreenSizes : public LayoutShots {
 protected:
  void check(const ShotResult& result, ShotGame& game, std::size_t pictures) {
    for (const auto& f : game.failures) ADD_FAILURE() << f;
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems at " << GetParam().name << ":"
                                  << problem_list();
    ASSERT_EQ(shots.saved->size(), pictures);
    for (const fs::path& file : *shots.saved) {
      const Image image = load_png(file);
      ASSERT_GT(image.width, 0) << file;
      EXPECT_EQ(image.width, GetParam().size.x) << file;
      EXPECT_EQ(image.height, GetParam().size.y) << file;
      EXPECT_GT(variety(image).brightness_spread, 0.02f) << file << " is blank";
    }
  }
};

// The share of the screen a widget covers, as a box of mean_colour (left, top, right, bottom, 0..1
// from the top-left corner).
glm::vec4 box_of(ShotGame& g, const char* name) {
  engine::Entity* o = g.find_any(name);
  if (!o) return glm::vec4(0.0f);
  const engine::Rect r = engine::UiRect::of(*o).screen_rect();
  const glm::vec2 s = engine::UiSystem::of(g.engine()).screen_size();
  const glm::vec2 inset = r.size() * 0.2f;
  return {(r.min.x + inset.x) / s.x, 1.0f - (r.max.y - inset.y) / s.y, (r.max.x - inset.x) / s.x,
          1.0f - (r.min.y + inset.y) / s.y};
}

// A mouse button held on (or let go over) a widget, as SDL reports it.
Step mouse_on(const char* name, bool down) {
  return [name, down](ShotGame& g) {
    engine::Entity* o = g.find_any(name);
    if (!o) {
      g.failures.push_back(std::string("no ") + name);
      return true;
    }
    const engine::Rect r = engine::UiRect::of(*o).screen_rect();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(r.center().x);
    e.button.y = static_cast<int>(engine::UiSystem::of(g.engine()).screen_size().y - r.center().y);
    SDL_PushEvent(&e);
    return true;
  };
}

Step returning_player_start() {
  return act([](ShotGame& g) {
    auto& prefs = g.engine().prefs();
    core::keys::kLogin.write(prefs, 1);
    core::keys::kName.write(prefs, "Ghost12");
    core::keys::kWelcomeOffer.write(prefs, 1);
    g.engine().load_scene(scenes::kStartup);
  });
}

frontend::MainMenuManager* menu(ShotGame& g) { return g.engine().find_first<frontend::MainMenuManager>(true); }

TEST_P(MoreScreenSizes, TheStoreTheOffersAndTheQuitDialogAreWholeAndShowTheirStates) {
  ShotGame game;
  auto boxes = std::make_shared<std::vector<glm::vec4>>();
  const std::vector<Step> script = {
      returning_player_start(),
      wait_for_scene(scenes::kMainMenu),
      wait_seconds(1.2),
      tap(names::kCloseDailyRewardButton),
      wait_seconds(0.6),
      tap("StoreButton"),
      wait_seconds(1.0),
      look_at("store"),
      shots.saved_all(),
      act([boxes](ShotGame& g) { boxes->push_back(box_of(g, "CloseStoreButton")); }),
      mouse_on("CloseStoreButton", true),
      wait_seconds(0.2),
      look_at("store_pressed"),
      shots.saved_all(),
      act([](ShotGame& g) {
        // Let go beside the button: the press ends without leaving the store.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 2;
        e.button.y = static_cast<int>(engine::UiSystem::of(g.engine()).screen_size().y / 2);
        SDL_PushEvent(&e);
      }),
      wait_seconds(0.2),
      act([](ShotGame& g) {
        // The offers popup, as the loadout button shows it every fourth visit.
        core::keys::kOnceShow.write(g.engine().prefs(), 4);
        if (auto* m = menu(g)) m->_LoadoutButton();
      }),
      wait_seconds(1.0),
      look_at("offers"),
      shots.saved_all(),
      tap(names::kCloseOffersButton),
      wait_seconds(0.6),
      act([](ShotGame& g) {
        // The back key on the home panel asks to quit.
        if (auto* m = menu(g)) {
          m->EnablePanel(frontend::MainMenuManager::kHomePanel);
          m->_QuitButton();
        }
      }),
      wait_seconds(0.8),
      look_at("quit"),
      shots.saved_all(),
      act([boxes](ShotGame& g) {
        boxes->push_back(box_of(g, "QuitNoButton"));
        if (engine::Entity* no = g.find_any("QuitNoButton"))
          if (auto* b = no->find<engine::Interactive>()) b->interactable = false;
      }),
      wait_seconds(0.1),
      look_at("quit_disabled"),
      shots.saved_all(),
  };
  const ShotResult result =
      take_shot(game, std::string("store_road_") + GetParam().name, script, 2, false, GetParam().size, &shots);
  check(result, game, 5);
  if (shots.saved->size() != 5u || boxes->size() != 2u) return;
  const auto brightness = [](const glm::vec3& c) { return c.r + c.g + c.b; };
  const glm::vec3 rest = mean_colour(load_png((*shots.saved)[0]), (*boxes)[0]);
  const glm::vec3 held = mean_colour(load_png((*shots.saved)[1]), (*boxes)[0]);
  EXPECT_GT(std::abs(brightness(rest) - brightness(held)), 0.02f) << "a held button looks held";
  const glm::vec3 enabled = mean_colour(load_png((*shots.saved)[3]), (*boxes)[1]);
  const glm::vec3 disabled = mean_colour(load_png((*shots.saved)[4]), (*boxes)[1]);
  EXPECT_GT(brightness(enabled), brightness(disabled) + 0.02f) << "a disabled button looks disabled";
}

TEST_P(MoreScreenSizes, AGateInTheMissionAndTheKillCameraAreWhole) {
  ShotGame game;
  const std::vector<Step> script = {
      returning_player_start(),
      wait_for_scene(scenes::kMainMenu),
      act([](ShotGame& g) {
        core::keys::kCurrentLevel.write(g.engine().prefs(), 0);
        core::keys::kTempLevel.write(g.engine().prefs(), 1);
        g.engine().load_scene(scenes::kGamePlay);
      }),
      wait_for_scene(scenes::kGamePlay),
      wait_seconds(2.5),
      act([](ShotGame& g) {
        // The player stands seven metres before the loading area's gate, looking at it.
        engine::Entity* player = g.engine().find_tagged("Player");
        if (!player) {
          g.failures.push_back("no player");
          return;
        }
        player->transform().set_position({-34.0f, 0.1f, -14.5f});
        if (auto* look = player->find<kit::kv_PlayerController>()) look->SetLook(180.0f, 5.0f);
      }),
      wait_seconds(0.5),
      look_at("gate"),
      shots.saved_all(),
      act([](ShotGame& g) {
        kit::MatchSettings s;
        s.Mode = kit::GameMode::TDM;
        s.BotCount = 4;
        s.ScoreLimit = 0;
        s.TimeLimit = 300;
        if (!kit::kv_Lobby::StartOfflineMatch(g.engine(), s, "Tester")) g.failures.push_back("no offline match");
        g.engine().load_scene(scenes::kArena);
      }),
      wait_for_scene(scenes::kArena),
      wait_seconds(1.0),
      act([](ShotGame& g) {
        auto* cam = g.engine().find_first<kit::kv_KillCamUI>(true);
        kit::KillReport r;
        r.Killer = "Bot Anvil";
        r.Victim = "Tester";
        r.GunID = 1;
        r.VictimActor = engine::net::service(g.engine()).local_actor();
        if (!cam || !cam->Show(r)) g.failures.push_back("the kill camera did not show");
      }),
      wait_seconds(0.6),
      look_at("kill_camera"),
      shots.saved_all(),
  };
  const ShotResult result =
      take_shot(game, std::string("mission_road_") + GetParam().name, script, 2, false, GetParam().size, &shots);
  check(result, game, 2);
}

// A player taps a terminal in a real window: the mouse's click over it, as SDL reports it, goes
// through the client's input mapping and the interface's routing to the terminal, which releases
// its door. The player first stands three metres from the depot office's terminal, facing it.
TEST(TerminalTapScreenshot, AClickOnTheTerminalInViewUsesIt) {
  ShotGame game;
  auto presses_before = std::make_shared<int>(-1);
  const std::vector<Step> script = {
      returning_player_start(),
      wait_for_scene(scenes::kMainMenu),
      act([](ShotGame& g) {
        core::keys::kCurrentLevel.write(g.engine().prefs(), 0);
        core::keys::kTempLevel.write(g.engine().prefs(), 1);
        g.engine().load_scene(scenes::kGamePlay);
      }),
      wait_for_scene(scenes::kGamePlay),
      wait_seconds(2.5),
      [](ShotGame& g) {
        // Around the terminal, the first place from which it can be tapped with the crosshair on it.
        static int attempt = 0;
        engine::Entity* player = g.engine().find_tagged("Player");
        auto* tap = g.engine().find_first<mission::TerminalTap>();
        if (!player || !tap || !tap->terminal) {
          g.failures.push_back("no player or no terminal");
          return true;
        }
        const glm::vec2 centre = engine::UiSystem::of(g.engine()).screen_size() * 0.5f;
        if (tap->shown() && engine::UiRect::of(tap->entity()).screen_rect().contains(centre)) return true;
        if (attempt >= 16) {
          g.failures.push_back("no place found from which the terminal can be tapped");
          return true;
        }
        const float around = glm::radians(45.0f * static_cast<float>(attempt / 2));
        const glm::vec3 terminal = tap->terminal->transform().position();
        const glm::vec3 at = terminal + 3.0f * glm::vec3(std::sin(around), 0.0f, std::cos(around));
        const glm::vec3 to = terminal - at;
        player->transform().set_position(at + glm::vec3(0.0f, 0.1f, 0.0f));
        if (auto* look = player->find<kit::kv_PlayerController>())
          look->SetLook(glm::degrees(std::atan2(to.x, to.z)), attempt % 2 == 0 ? 11.0f : -11.0f);
        ++attempt;
        return false;
      },
      act([presses_before](ShotGame& g) { *presses_before = g.engine().find_first<mission::TerminalTap>()->terminal->presses(); }),
      act([](ShotGame& g) {
        const glm::vec2 size = engine::UiSystem::of(g.engine()).screen_size();
        for (const bool down : {true, false}) {
          SDL_Event e{};
          e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          e.button.button = SDL_BUTTON_LEFT;
          e.button.x = static_cast<int>(size.x / 2.0f);
          e.button.y = static_cast<int>(size.y / 2.0f);
          SDL_PushEvent(&e);
        }
      }),
      wait_seconds(0.3),
      act([presses_before](ShotGame& g) {
        auto* tap = g.engine().find_first<mission::TerminalTap>();
        if (tap->terminal->presses() != *presses_before + 1) g.failures.push_back("the click did not use the terminal");
        bool released = false;
        for (auto* door : g.engine().find_every<mission::DoorManager>()) released = released || door->unlocked();
        if (!released) g.failures.push_back("no door was released");
      }),
  };
  const ShotResult result = take_shot(game, "terminal_tap", script, 2, false, {1280, 720});
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_GE(*presses_before, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, MoreScreenSizes, window_sizes(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shot_test
