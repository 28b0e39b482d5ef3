// Screenshots of the game's screens and places through the real client, each checked for what it
// should show: not blank, the screen's own colours where they belong, text drawn. The pictures
// stay in <build>/screenshots for people to look at.
//
// A new screen is one row in a table below: how to get there, and what it must show.
#include "agents/soldier_template.hpp"
#include "agents/soldier_settings.hpp"
#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "render/shot_harness.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/level_builder.hpp"
#include "scenes/main_menu_scene.hpp"

#include <SDL2/SDL.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

// The software OpenGL driver keeps a few allocations until the process ends, out of our reach;
// leak reports would only be about it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace shot_test {
namespace {

namespace names = scenes::main_menu_names;

// The menus' palette (kit/menu_style.hpp).
constexpr glm::vec3 kSlate{0.063f, 0.078f, 0.098f};
constexpr glm::vec3 kAmber{1.0f, 0.690f, 0.125f};
constexpr glm::vec3 kWhite{0.949f, 0.957f, 0.969f};

// --- Getting there ---

/// From a fresh install to the home panel: the name entry, the welcome offer and the day's bonus
/// out of the way.
std::vector<Step> reach_home() {
  return {act([](ShotGame& g) { g.engine().load_scene(scenes::kStartup); }), wait_for_scene(scenes::kMainMenu),
          wait_seconds(0.6), tap(names::kConfirmNameButton), wait_seconds(1.2), tap(names::kClaimWelcome1Button),
          tap(names::kClaimWelcome2Button), tap(names::kCloseDailyRewardButton), wait_seconds(1.0)};
}
std::vector<Step> reach_level_list() {
  auto s = reach_home();
  s.insert(s.end(), {tap(names::kCampaignButton), wait_seconds(1.5)});
  return s;
}
std::vector<Step> reach_briefing() {
  auto s = reach_level_list();
  s.insert(s.end(), {tap("1"), wait_seconds(1.0)});
  return s;
}

/// Turns the player's view to the nearest soldier in plain sight (the nearest at all when none is).
void face_nearest_soldier(ShotGame& g) {
  auto* player = g.engine().find_first<kit::kv_PlayerController>();
  if (!player) {
    g.failures.push_back("no player in the mission");
    return;
  }
  const glm::vec3 eye = player->transform().position() + glm::vec3(0.0f, 1.6f, 0.0f);
  engine::Physics& physics = engine::Physics::of(g.engine());
  const engine::Entity* best = nullptr;
  float best_score = 1e9f;
  for (engine::Entity* s : g.engine().find_all_tagged(agents::kSoldierTag)) {
    const glm::vec3 chest = s->transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    const float d = glm::distance(chest, eye);
    const auto hit = physics.cast_segment(eye, chest, kit::kAimRayLayers);
    const bool seen = !hit || (hit->object && (hit->object == s || hit->object->is_child_of(*s)));
    const float score = d + (seen ? 0.0f : 1000.0f);
    if (score < best_score) {
      best_score = score;
      best = s;
    }
  }
  if (!best) {
    g.failures.push_back("no soldier in the mission");
    return;
  }
  const glm::vec3 to = best->transform().position() + glm::vec3(0.0f, 1.2f, 0.0f) - eye;
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  const float pitch = -glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
  player->SetLook(yaw, pitch);
}

std::vector<Step> reach_mission() {
  auto s = reach_briefing();
  s.insert(s.end(), {tap(names::kStartMissionButton), wait_for_scene(scenes::kGamePlay), wait_seconds(2.5),
                     act(face_nearest_soldier), wait_seconds(0.2)});
  return s;
}

std::vector<Step> reach_completion() {
  auto s = reach_mission();
  s.insert(s.end(), {act([](ShotGame& g) {
                       auto* mission = mission::GameplayController::Instance.get();
                       if (!mission) {
                         g.failures.push_back("no mission controller");
                         return;
                       }
                       while (mission->enemyKilled < mission->totalEnemies) mission->OnEnemyKilled();
                     }),
                     wait_until("the completion panel",
                                [](ShotGame& g) {
                                  auto* mission = mission::GameplayController::Instance.get();
                                  return mission && mission->levelCompletePanel &&
                                         mission->levelCompletePanel->active_in_tree();
                                }),
                     wait_seconds(1.5)});
  return s;
}

/// Hands the window an event, as if the player had pressed a key or touched the screen.
Step push(SDL_Event e) {
  return [e](ShotGame&) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
    return true;
  };
}
SDL_Event key_down(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 5;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

std::vector<Step> reach_controls_screen() {
  auto s = reach_home();
  s.insert(s.end(), {act([](ShotGame& g) { engine::Input::of(g.engine()).tap("Controls"); }), wait_seconds(0.5)});
  return s;
}
std::vector<Step> reach_frame_overlay() {
  auto s = reach_home();
  s.insert(s.end(), {push(key_down(SDLK_F3)), wait_seconds(1.0)});
  return s;
}
/// In the mission with the on-screen controls: a thumb pushing the stick up and to the right.
std::vector<Step> reach_touch_stick() {
  auto s = reach_mission();
  s.insert(s.end(), {push(finger(SDL_FINGERDOWN, 0.12f, 0.72f)), wait_seconds(0.1),
                     push(finger(SDL_FINGERMOTION, 0.16f, 0.65f)), wait_seconds(0.3)});
  return s;
}

/// In the mission with the trigger held: muzzle flash, tracers and casings in the air.
std::vector<Step> reach_firing() {
  auto s = reach_mission();
  s.insert(s.end(), {act([](ShotGame& g) { engine::Input::of(g.engine()).press_button(engine::input_names::kFire); }),
                     wait_seconds(0.4)});
  return s;
}

/// In the mission, just after a heavy hit from the player's right.
std::vector<Step> reach_hit_feedback() {
  auto s = reach_mission();
  s.insert(s.end(), {act([](ShotGame& g) {
                       auto* damage = g.engine().find_first<kit::kv_PlayerDamage>();
                       if (!damage) {
                         g.failures.push_back("no player damage handler");
                         return;
                       }
                       const engine::Transform& t = damage->transform();
                       damage->OnEnemyDamage(70.0f, t.position() + t.right() * 10.0f, -1);
                     }),
                     wait_seconds(0.2)});
  return s;
}

/// The mission's settings over the paused game: sliders and toggles.
std::vector<Step> reach_mission_settings() {
  auto s = reach_mission();
  s.insert(s.end(), {tap(scenes::kPauseButtonName), wait_seconds(0.8), tap(scenes::kSettingsButtonName), wait_seconds(0.8)});
  return s;
}

/// The pause panel: its buttons, and what the mission asks with the controls to do it.
std::vector<Step> reach_mission_pause() {
  auto s = reach_mission();
  s.insert(s.end(), {tap(scenes::kPauseButtonName), wait_seconds(0.8)});
  return s;
}

/// In the mission with only the last soldier left: the arrow to him under the crosshair.
std::vector<Step> reach_enemy_marker() {
  auto s = reach_mission();
  s.insert(s.end(), {act([](ShotGame& g) {
                       auto* mission = mission::GameplayController::Instance.get();
                       if (!mission) {
                         g.failures.push_back("no mission controller");
                         return;
                       }
                       while (mission->enemyKilled < mission->totalEnemies - 1) mission->OnEnemyKilled();
                     }),
                     wait_seconds(0.5)});
  return s;
}

/// The home panel with the mouse resting on the campaign button.
std::vector<Step> reach_menu_hover() {
  auto s = reach_home();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 1040;
  move.motion.y = 254;
  s.insert(s.end(), {push(move), wait_seconds(0.3)});
  return s;
}

/// The highlight's colour in the yard: the red the player's gun marks its target with.
constexpr glm::vec3 kTargetRed{1.0f, 0.15f, 0.1f};

/// A level with a soldier in his side's uniform standing in front of the camera, outlined as a
/// target under the crosshair is when `target`. Built as a scene of its own, so nothing else of
/// the mission is in the picture.
void build_soldier_yard(engine::Engine& e, const std::string& level, bool target, std::vector<std::string>& failures) {
  const scenes::BuiltLevel built = scenes::build_level(e, level);
  if (!built.root) {
    failures.push_back("level " + level + " not built");
    return;
  }
  built.root->set_active(true);
  const scenes::SlotObjects* slot = nullptr;
  for (const auto& s : built.slots)
    if (!s.soldiers.empty()) {
      slot = &s;
      break;
    }
  if (!slot) {
    failures.push_back("no soldier spawn in " + level);
    return;
  }
  const glm::vec3 at = slot->soldiers.front()->transform().position();
  glm::vec3 facing = slot->soldiers.front()->transform().forward();
  facing = glm::normalize(glm::vec3(facing.x, 0.0f, facing.z));
  auto settings = agents::SoldierSettings::for_slot(0);
  settings.health_bar = false;
  settings.uniform = agents::SoldierUniform::of_environment(level);
  engine::Entity& soldier =
      e.spawn(agents::soldier_template(settings), at, glm::angleAxis(std::atan2(facing.x, facing.z), glm::vec3(0, 1, 0)));
  // The gun's highlight: the outline values on the main mesh's two materials, nothing else.
  if (auto* skinned = soldier.find_below<engine::SkinnedMeshView>(); skinned && target) {
    for (std::size_t i = 0; i < 2 && i < skinned->material_count(); ++i) {
      skinned->material_at(i)->set_float("_Outline", 0.00001f);
      skinned->material_at(i)->set_color("_OutlineColor", glm::vec4(kTargetRed, 1.0f));
    }
  }
  // The camera stands to his front and side at eye height, looking at his chest.
  engine::Entity& cam = e.create_entity("MainCamera");
  cam.tag = std::string(engine::Camera::kMainCameraTag);
  auto& camera = cam.add<engine::Camera>();
  camera.set_field_of_view(60.0f);
  camera.set_near_clip_plane(0.05f);
  const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing);
  cam.transform().set_position(at + facing * 3.2f + side * 3.2f + glm::vec3(0.0f, 1.65f, 0.0f));
  cam.transform().look_at(at + glm::vec3(0.0f, 1.1f, 0.0f));
}

std::vector<Step> soldier_in(std::string level, bool target = false) {
  return {act([level, target](ShotGame& g) {
            const std::string scene = "Yard " + level;
            g.engine().add_scene(scene, [&g, level, target](engine::Engine& e) { build_soldier_yard(e, level, target, g.failures); });
            g.engine().load_scene(scene);
          }),
          wait_seconds(1.0)};
}

// --- The table ---

struct ShotCase {
  const char* name;
  std::function<std::vector<Step>()> script;
  std::vector<Region> expect;
  /// Glyphs the frame should draw at least (0: none needed).
  int min_glyphs = 0;
  /// The on-screen controls, as on a touch screen.
  bool touch = false;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

const ShotCase kCases[] = {
    {"main_menu",
     reach_home,
     {{"slate backdrop in the corner", {0.0f, 0.85f, 0.06f, 1.0f}, kSlate, 0.05f, 0.5f},
      {"the amber campaign button on the right", {0.6f, 0.3f, 1.0f, 0.42f}, kAmber, 0.1f, 0.1f},
      {"white title type on the left", {0.03f, 0.25f, 0.5f, 0.55f}, kWhite, 0.08f, 0.03f}},
     40},
    {"level_list",
     reach_level_list,
     {{"slate backdrop", {0.0f, 0.9f, 0.04f, 1.0f}, kSlate, 0.06f, 0.4f},
      {"an amber accent", {0.0f, 0.0f, 1.0f, 1.0f}, kAmber, 0.1f, 0.005f},
      {"white type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.003f}},
     20},
    {"briefing",
     reach_briefing,
     {{"an amber start button", {0.0f, 0.0f, 1.0f, 1.0f}, kAmber, 0.1f, 0.01f},
      {"white type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.003f}},
     60},
    {"mission_hud",
     reach_mission,
     {{"the enemy's red round the crosshair", {0.42f, 0.36f, 0.58f, 0.64f}, {0.75f, 0.12f, 0.1f}, 0.22f, 0.004f},
      {"white HUD type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.1f, 0.0005f}},
     10},
    {"completion_panel",
     reach_completion,
     {{"an amber accent", {0.0f, 0.0f, 1.0f, 1.0f}, kAmber, 0.1f, 0.005f},
      {"white type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.002f}},
     20},
    {"controls_screen",
     reach_controls_screen,
     {{"the amber close button at the bottom right", {0.6f, 0.75f, 0.9f, 0.92f}, kAmber, 0.1f, 0.1f},
      {"white action names", {0.15f, 0.2f, 0.85f, 0.75f}, kWhite, 0.1f, 0.005f}},
     200},
    {"frame_overlay",
     reach_frame_overlay,
     // The home panel's links take the bottom-left corner: the overlay goes to the bottom-right.
     {{"the logic colour key in the overlay", {0.75f, 0.75f, 1.0f, 1.0f}, {0.35f, 0.7f, 1.0f}, 0.1f, 0.0005f},
      {"the render colour key in the overlay", {0.75f, 0.75f, 1.0f, 1.0f}, {0.4f, 0.85f, 0.45f}, 0.1f, 0.0005f}},
     40},
    {"touch_stick",
     reach_touch_stick,
     {{"the stick's amber knob under the thumb", {0.1f, 0.55f, 0.22f, 0.8f}, kAmber, 0.2f, 0.03f}},
     10,
     true},
    {"touch_hud",
     reach_mission,
     {{"the resting stick's amber knob low on the left", {0.13f, 0.74f, 0.2f, 0.84f}, kAmber, 0.2f, 0.2f},
      {"the red fire button under the right thumb", {0.86f, 0.64f, 0.95f, 0.81f}, {0.86f, 0.24f, 0.2f}, 0.12f, 0.3f}},
     10,
     true},
    {"firing",
     reach_firing,
     {{"the warm muzzle flash and tracers ahead of the gun", {0.45f, 0.35f, 0.95f, 0.95f}, {1.0f, 0.85f, 0.5f}, 0.2f, 0.0005f}},
     10},
    {"hit_feedback",
     reach_hit_feedback,
     {{"the red pointer to the right of the crosshair", {0.6f, 0.4f, 0.7f, 0.6f}, {0.95f, 0.12f, 0.1f}, 0.2f, 0.01f},
      {"the hurt player's red edge", {0.0f, 0.3f, 0.02f, 0.7f}, {0.55f, 0.08f, 0.08f}, 0.2f, 0.5f}},
     10},
    {"mission_settings",
     reach_mission_settings,
     {{"an amber accent", {0.0f, 0.0f, 1.0f, 1.0f}, kAmber, 0.1f, 0.002f},
      {"white type", {0.0f, 0.0f, 1.0f, 1.0f}, kWhite, 0.08f, 0.002f}},
     20},
    {"mission_pause",
     reach_mission_pause,
     {{"the amber resume button on the left", {0.16f, 0.3f, 0.45f, 0.45f}, kAmber, 0.1f, 0.3f},
      {"white type of the objective and the controls on the right", {0.52f, 0.25f, 0.85f, 0.8f}, kWhite, 0.1f,
       0.01f}},
     120},
    {"enemy_marker",
     reach_enemy_marker,
     {{"the amber arrow under the crosshair", {0.452f, 0.64f, 0.478f, 0.70f}, kAmber, 0.12f, 0.025f},
      {"its white distance beside it", {0.48f, 0.64f, 0.54f, 0.70f}, kWhite, 0.1f, 0.03f}},
     10},
    {"menu_hover",
     reach_menu_hover,
     {{"the campaign button lit up under the mouse", {0.68f, 0.31f, 0.94f, 0.39f}, {1.0f, 0.727f, 0.23f}, 0.045f, 0.3f}},
     40},
    {"env1_soldier",
     [] { return soldier_in("env1"); },
     {{"the navy jacket in the middle", {0.45f, 0.35f, 0.6f, 0.55f}, {0.10f, 0.19f, 0.52f}, 0.14f, 0.05f},
      {"the grey trousers below it", {0.45f, 0.52f, 0.56f, 0.7f}, {0.18f, 0.23f, 0.33f}, 0.08f, 0.1f},
      {"no red on him untargeted", {0.4f, 0.3f, 0.65f, 0.75f}, kTargetRed, 0.2f, 0.0f, 0.0005f}},
     0},
    {"env2_soldier",
     [] { return soldier_in("env2"); },
     {{"the sand jacket in the middle", {0.45f, 0.35f, 0.6f, 0.55f}, {0.80f, 0.58f, 0.28f}, 0.16f, 0.05f},
      {"the olive trousers below it", {0.45f, 0.52f, 0.56f, 0.7f}, {0.20f, 0.25f, 0.05f}, 0.08f, 0.1f}},
     0},
    // The target under the crosshair keeps his uniform and has a red ring round him.
    {"env1_soldier_target",
     [] { return soldier_in("env1", true); },
     {{"the navy jacket in the middle", {0.45f, 0.35f, 0.6f, 0.55f}, {0.10f, 0.19f, 0.52f}, 0.14f, 0.05f},
      {"the grey trousers below it", {0.45f, 0.52f, 0.56f, 0.7f}, {0.18f, 0.23f, 0.33f}, 0.08f, 0.1f},
      {"the red outline round him", {0.4f, 0.3f, 0.65f, 0.75f}, kTargetRed, 0.2f, 0.01f},
      {"but not over his jacket", {0.48f, 0.44f, 0.52f, 0.52f}, kTargetRed, 0.2f, 0.0f, 0.02f}},
     0},
};

class Screenshot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Screenshot, ShowsWhatTheScreenShouldShow) {
  const ShotCase& c = GetParam();
  ShotGame game;
  const ShotResult shot = take_shot(game, c.name, c.script(), 2, c.touch);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(shot.exit_code, 0);
  ASSERT_GT(shot.image.width, 0) << "no picture in " << shot.file;
  EXPECT_EQ(shot.image.width, 1280);
  EXPECT_EQ(shot.image.height, 720);
  const Variety v = variety(shot.image);
  EXPECT_GT(v.brightness_spread, 0.02f) << "the picture is blank";
  EXPECT_GT(v.colours, 40u) << "the picture is nearly blank";
  for (const Region& r : c.expect) {
    const float share = share_near(shot.image, r);
    EXPECT_GE(share, r.min_share) << r.what << " (" << shot.file.string() << ")";
    EXPECT_LE(share, r.max_share) << r.what << " (" << shot.file.string() << ")";
  }
  EXPECT_GE(shot.last_frame.glyphs, c.min_glyphs) << "text drawn";
}

INSTANTIATE_TEST_SUITE_P(Screens, Screenshot, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shot_test
