// A terminal is used by a tap on it in view, through the interface's pointer routing, besides
// walking up to it: only while it is on the screen, within reach and not behind a wall; and the
// mission gives every terminal of its levels a tap target.
#include "core/saved_keys.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/widget_factory.hpp"
#include "mission/door_locking.hpp"
#include "mission/door_press.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/terminal_tap.hpp"
#include "scenes/gameplay_scene.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>

namespace {

namespace w = kit::widgets;

// A camera, a terminal five metres ahead of it, and the tap target on a canvas.
class TerminalTapTest : public ::testing::Test {
 protected:
  TerminalTapTest() : runner(engine, 3) {
    ui().set_screen_size({1280.0f, 720.0f});
    engine::Entity& eye = engine.create_entity("Eye");
    eye.tag = std::string(engine::Camera::kMainCameraTag);
    eye.add<engine::Camera>();
    eye.transform().set_position({0.0f, 1.6f, 0.0f});
    camera = &eye;

    engine::Entity& terminal = engine.create_entity("Terminal");
    terminal.transform().set_position({0.0f, 0.0f, 5.0f});
    engine::Entity& console = engine.create_entity("Console", &terminal);
    console.transform().local_position = {0.0f, 0.6f, 0.0f};
    console.add<engine::BoxCollider>(glm::vec3(0.6f, 1.2f, 0.4f));
    terminal.add<engine::BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f, 1.0f, 0.0f)).set_is_trigger(true);
    press = &terminal.add<mission::DoorPress>();
    press->onDoorPress.push_back([this] { ++released; });

    engine::Entity& canvas = w::canvas(engine, "Hud");
    engine::Entity& target = w::rect(engine, canvas, "TerminalTap", {{0.0f, 0.0f}, {0.0f, 0.0f}, {170.0f, 170.0f}});
    catcher = &w::image(target, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
    tap = &target.add<mission::TerminalTap>();
    tap->terminal = press;
    tap->target = catcher;
    runner.step(2);
  }

  void look_at(const glm::vec3& point) {
    camera->transform().look_at(point);
    runner.step();
  }
  glm::vec2 terminal_on_screen() {
    const glm::vec3 p = engine::Camera::main(engine)->world_to_screen_point(press->transform().position() + tap->offset,
                                                                            ui().screen_size());
    return {p.x, p.y};
  }
  engine::UiSystem& ui() { return engine::UiSystem::of(engine); }

  engine::Engine engine;
  engine::HeadlessRunner runner;
  engine::Entity* camera = nullptr;
  mission::DoorPress* press = nullptr;
  engine::Image* catcher = nullptr;
  mission::TerminalTap* tap = nullptr;
  int released = 0;
};

TEST_F(TerminalTapTest, ATapOnTheTerminalInViewPressesItOnce) {
  look_at({0.0f, 1.0f, 5.0f});
  ASSERT_TRUE(tap->shown());
  EXPECT_TRUE(ui().tap(terminal_on_screen()));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(press->presses(), 1);
  // Beside the terminal the tap goes elsewhere.
  EXPECT_FALSE(ui().tap(terminal_on_screen() + glm::vec2(400.0f, 0.0f)));
  EXPECT_EQ(released, 1);
}

TEST_F(TerminalTapTest, TheTargetFollowsTheTerminalAcrossTheScreen) {
  look_at({-1.5f, 1.0f, 5.0f});  // the terminal to the right of the centre
  ASSERT_TRUE(tap->shown());
  const glm::vec2 at = terminal_on_screen();
  EXPECT_GT(at.x, 700.0f);
  EXPECT_TRUE(ui().tap(at));
  EXPECT_EQ(released, 1);
}

struct HiddenCase {
  friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  glm::vec3 eye;
  glm::vec3 look;
  bool wall;
};

class TerminalOutOfReach : public TerminalTapTest, public ::testing::WithParamInterface<HiddenCase> {};

// Where the terminal cannot be tapped the target takes no press, so the press is the look area's
// or the gun's as before, and the terminal is not used.
TEST_P(TerminalOutOfReach, TakesNoPress) {
  const HiddenCase& c = GetParam();
  if (c.wall) {
    engine::Entity& wall = engine.create_entity("Wall");
    wall.transform().set_position({0.0f, 1.5f, 2.5f});
    wall.add<engine::BoxCollider>(glm::vec3(4.0f, 3.0f, 0.2f));
  }
  camera->transform().set_position(c.eye);
  look_at(c.look);
  runner.step();
  EXPECT_FALSE(tap->shown());
  EXPECT_FALSE(catcher->catches_presses);
  ui().tap({640.0f, 360.0f});
  ui().tap(terminal_on_screen());
  EXPECT_EQ(released, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Views, TerminalOutOfReach,
    ::testing::Values(HiddenCase{"Behind", {0.0f, 1.6f, 0.0f}, {0.0f, 1.6f, -5.0f}, false},
                      HiddenCase{"OffTheSide", {0.0f, 1.6f, 0.0f}, {10.0f, 1.6f, 0.0f}, false},
                      HiddenCase{"TooFar", {0.0f, 1.6f, -6.0f}, {0.0f, 1.0f, 5.0f}, false},
                      HiddenCase{"BehindAWall", {0.0f, 1.6f, 0.0f}, {0.0f, 1.0f, 5.0f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalTapTest, AClickThatWentDownAsTheTerminalVanishedPressesNothing) {
  look_at({0.0f, 1.0f, 5.0f});
  const glm::vec2 at = terminal_on_screen();
  ui().pointer_down(at);
  look_at({0.0f, 1.6f, -5.0f});
  ui().pointer_up(at);
  EXPECT_EQ(released, 0);
}

// The mission itself: each terminal of its levels gets a target, below the HUD's buttons.
TEST(MissionTerminalTaps, EveryTerminalOfTheLevelsHasATapTarget) {
  test_support::TempDir temp{"graylock-terminal-taps"};
  engine::Engine engine;
  engine.set_data_directory(temp.path());
  engine::HeadlessRunner runner(engine, 7);
  core::keys::kCurrentLevel.write(engine.prefs(), 0);
  core::keys::kTempLevel.write(engine.prefs(), 1);
  core::keys::kOnceRam.write(engine.prefs(), 1);
  engine.add_scene("MainMenu", [](engine::Engine& e) { e.create_entity("MainMenu"); });
  engine.add_scene("GamePlay 1", scenes::build_gameplay_scene);
  engine.load_scene("GamePlay 1");
  runner.step(3);
  std::size_t terminals = 0;
  for (const mission::DoorLocking* locking : engine.find_every<mission::DoorLocking>(true)) terminals += locking->Terminals.size();
  ASSERT_GT(terminals, 0u);
  const auto taps = engine.find_every<mission::TerminalTap>(true);
  EXPECT_EQ(taps.size(), terminals);
  for (const mission::TerminalTap* tap : taps) {
    ASSERT_NE(tap->terminal.get(), nullptr);
    EXPECT_EQ(tap->entity().sibling_index(), 0) << "drawn first, under the HUD's buttons";
  }
}

}  // namespace
