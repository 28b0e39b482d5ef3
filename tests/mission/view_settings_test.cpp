// The mission's settings carry the view's settings of the main menu: field of view, render scale
// and invert look, under the same saved keys, shown from them and applied the moment they change.
#include "core/look_settings.hpp"
#include "core/saved_keys.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/kv_player_controller.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/view_settings.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/widget_names.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace keys = core::keys;

// Loads the real gameplay scene with its saved keys in a temporary folder, opens the settings
// through the pause menu and works the view controls by pointer. Each test then compares up to
// three places: the widget, the saved key and the live object that uses the value, such as the
// camera, the quality settings or the player. Keys that a test wants shown must be written before
// load(), which builds the scene; open_settings() comes after it.
class MissionViewSettings : public ::testing::Test {
 protected:
  // The folder is set here, ahead of any use of prefs, because some tests write keys before they
  // call load().
  MissionViewSettings() : runner(engine, 7) { engine.set_data_directory(data_dir); }

  // Writes the keys for the level first, then registers and loads the scenes and steps three
  // frames before handing back the controller. Field of view, render scale and invert look are
  // left alone, so a test's own values or their absence survive.
  mission::GameplayController& load() {
    engine::Prefs& prefs = engine.prefs();
    keys::kCurrentLevel.write(prefs, 0);
    keys::kTempLevel.write(prefs, 1);
    keys::kFireMode.write(prefs, 2);
    keys::kQualitySetting.write(prefs, 1);
    keys::kOnceRam.write(prefs, 1);
    engine.add_scene("MainMenu", [](engine::Engine& e) { e.create_entity("MainMenu"); });
    engine.add_scene("GamePlay 1", scenes::build_gameplay_scene);
    engine.load_scene("GamePlay 1");
    runner.step(3);
    return *mission::GameplayController::Instance.get();
  }
  // Opens the settings as a player does: pause, then settings.
  void open_settings() {
    // A failed ASSERT leaves only this helper, not the calling test. The step after each click
    // lets the newly opened panel take effect before the next one.
    ASSERT_TRUE(ui().click(scenes::kPauseButtonName));
    runner.step();
    ASSERT_TRUE(ui().click(scenes::kSettingsButtonName));
    runner.step();
  }
  // A press `share` of the way along the slider, through the routing.
  void press_along(engine::Slider& slider, float share) {
    // Share 0 is the left edge and 1 the right: on a slider from x 100 to 300, a share of 0.95
    // presses at 290.
    const engine::Rect r = engine::UiRect::of(slider.entity()).screen_rect();
    const glm::vec2 at{r.min.x + r.width() * share, r.center().y};
    ui().pointer_down(at);
    ui().pointer_up(at);
    runner.step();
  }
  mission::ViewSettings& view() { return *engine.find_first<mission::ViewSettings>(true); }
  engine::UiSystem& ui() { return engine::UiSystem::of(engine); }

  // Members are destroyed in reverse order, so the engine is gone before its folder is removed.
  // data_dir is read from temp and must follow it.
  test_support::TempDir temp{"graylock-view-settings"};
  std::filesystem::path data_dir = temp.path();
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

TEST_F(MissionViewSettings, ShowTheSavedValues) {
  keys::kFieldOfView.write(engine.prefs(), 92.0f);
  keys::kRenderScale.write(engine.prefs(), 0.7f);
  keys::kInvertLook.write(engine.prefs(), 1);
  load();
  open_settings();
  EXPECT_FLOAT_EQ(view().fieldOfViewSlider->value(), 92.0f);
  // The key holds a fraction and the slider shows a percentage: 0.7 is shown as 70.
  EXPECT_FLOAT_EQ(view().renderScaleSlider->value(), 70.0f);
  EXPECT_TRUE(view().invertLook->is_on());
}

TEST_F(MissionViewSettings, AFreshPlayerSeesTheDefaults) {
  load();
  open_settings();
  EXPECT_FLOAT_EQ(view().fieldOfViewSlider->value(), mission::ViewSettings::kDefaultFieldOfView);
  EXPECT_FLOAT_EQ(view().renderScaleSlider->value(), 100.0f);
  EXPECT_FALSE(view().invertLook->is_on());
  EXPECT_FALSE(keys::kFieldOfView.exists(engine.prefs())) << "showing a default writes nothing";
}

TEST_F(MissionViewSettings, FieldOfViewAppliesToTheCameraAtOnce) {
  load();
  open_settings();
  const float before = engine::Camera::main(engine)->field_of_view();
  press_along(*view().fieldOfViewSlider, 0.95f);
  const float chosen = keys::kFieldOfView.read(engine.prefs());
  EXPECT_GT(chosen, 95.0f);
  EXPECT_LE(chosen, kit::kMaxFieldOfView);
  // The key is written by the press itself; the camera is given one more frame to follow.
  runner.step();
  EXPECT_GT(engine::Camera::main(engine)->field_of_view(), before) << "a wider view while still in the settings";
  press_along(*view().fieldOfViewSlider, 0.0f);
  EXPECT_FLOAT_EQ(keys::kFieldOfView.read(engine.prefs()), kit::kMinFieldOfView);
}

TEST_F(MissionViewSettings, RenderScaleAppliesAndIsKeptWithinItsRange) {
  load();
  open_settings();
  press_along(*view().renderScaleSlider, 0.0f);
  // The left end of the slider is 50 percent, saved as 0.5 and applied to the quality settings as
  // well.
  EXPECT_FLOAT_EQ(keys::kRenderScale.read(engine.prefs()), 0.5f);
  EXPECT_FLOAT_EQ(engine::Quality::of(engine).render_scale(), 0.5f);
  // Values from elsewhere (a script, a damaged key) are held to the range.
  view()._RenderScaleSlider(400.0f);
  EXPECT_FLOAT_EQ(engine::Quality::of(engine).render_scale(), 1.0f);
  // NaN fails every comparison, so a plain range check can let it through. The saved scale must
  // still be 1, as the call before left it.
  view()._RenderScaleSlider(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(keys::kRenderScale.read(engine.prefs()), 1.0f);
}

TEST_F(MissionViewSettings, InvertLookTurnsThePlayersLookNow) {
  mission::GameplayController& c = load();
  open_settings();
  auto* player = c.player->find<kit::kv_PlayerController>();
  // The controller may not be found from the player's entity, so the whole scene is searched next.
  if (!player) player = engine.find_first<kit::kv_PlayerController>(true);
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->invertLook);
  // The toggle is clicked twice, on and off, and each time both the saved key and the running
  // player must agree.
  ASSERT_TRUE(ui().click(view().invertLook->entity()));
  EXPECT_EQ(keys::kInvertLook.read(engine.prefs()), 1);
  EXPECT_TRUE(player->invertLook) << "without waiting for the next mission";
  ASSERT_TRUE(ui().click(view().invertLook->entity()));
  EXPECT_EQ(keys::kInvertLook.read(engine.prefs()), 0);
  EXPECT_FALSE(player->invertLook);
}

}  // namespace
