// The loading displays: the mission loading panel with and without a request, the looping bar,
// the timed start-up bar, the scene loader, and the panels' opening and closing motion.
#include "frontend/menu_fixture.hpp"

#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/loading_controller.hpp"
#include "frontend/loading_manager.hpp"
#include "frontend/play_manager.hpp"
#include "kit/popup.hpp"
#include "kit/widget_factory.hpp"
#include "scenes/main_menu_scene.hpp"

#include <vector>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
namespace w = kit::widgets;
using engine::Entity;

// Drives the loading displays through the runner and reads the outcome from entities, saved keys
// and the active scene. The tests on this fixture use the real menu scene or bare entities, while
// the bar and popup fixtures further down build a small canvas of their own, so their numbers do
// not depend on the menu's layout. Waits are placed just before and just after a limit, so a
// change of timing in either direction fails a test.
class LoadingTest : public MenuFixture {
 protected:
  // The panel belongs to the menu scene, so a test opens the menu before it calls this.
  Entity& loading_panel() { return object(names::kLoadingPanel); }
};

// The limit is bracketed: the panel is still up at 1.9 seconds and gone at 2.1.
TEST_F(LoadingTest, WithoutARequestThePanelClosesAfterTwoSecondsAndLoadsNothing) {
  write_returning_player();
  open_main_menu();
  loading_panel().set_active(true);
  run_seconds(1.9);
  EXPECT_TRUE(loading_panel().active());
  run_seconds(0.2);
  EXPECT_FALSE(loading_panel().active());
  // Extra frames give a scene load queued by the closing panel time to show before the scene is
  // checked.
  step(10);
  EXPECT_EQ(scene(), scenes::kMainMenu);
}

TEST_F(LoadingTest, ARequestLoadsTheMissionAndThePanelLeavesWithTheMenu) {
  write_returning_player();
  // Level 0 is stored while the menu is built and 6 just before the panel opens, so a levelNumber
  // of 6 proves that the key is read at activation.
  keys::kCurrentLevel.write(prefs(), 0);
  open_main_menu();
  // The request is a static flag that has to be up before the panel is activated. Activation takes
  // it down within the same call, as the check without a step in between shows.
  frontend::LoadingManager::loading = true;
  Entity& panel = loading_panel();
  // A weak reference turns null when the entity is destroyed, so the end of the test can ask about
  // the panel without touching a dead object.
  const engine::WeakRef<Entity> ref = &panel;
  auto* manager = panel.find<frontend::LoadingManager>();
  keys::kCurrentLevel.write(prefs(), 6);
  panel.set_active(true);
  EXPECT_FALSE(frontend::LoadingManager::loading);
  EXPECT_EQ(manager->levelNumber, 6);
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 300));
  EXPECT_NE(ref.get(), nullptr) << "kept across the scene change";
  // The panel outlives the frame in which the new scene becomes active and has to be gone two
  // frames later.
  step(2);
  EXPECT_EQ(ref.get(), nullptr);
}

class LoadingBarTest : public MenuFixture {
 protected:
  // The bar is never handed its slider or label, so it has to find them itself: the slider on its
  // own entity and the label below it under kTextName. Both are therefore in place before the bar
  // is added.
  void SetUp() override {
    MenuFixture::SetUp();
    Entity& canvas = w::canvas(engine(), "Canvas");
    Entity& bar = w::panel(engine(), canvas, "Bar", {{0.5f, 0.5f}, {0, 0}, {400, 10}}, {1, 1, 1, 1});
    slider = &bar.add<engine::Slider>();
    slider->set_max_value(100.0f);
    slider->set_whole_numbers(true);
    text = &w::label(engine(), bar, frontend::LoadingBar::kTextName, {{0.5f, 0.5f}, {0, -20}, {400, 30}}, "", 16);
    loading_bar = &bar.add<frontend::LoadingBar>();
  }
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  frontend::LoadingBar* loading_bar = nullptr;
};

TEST_F(LoadingBarTest, RunsUpHoldsRunsDownAndHolds) {
  // The bar gains one unit a frame: 50 frames give 50, and 50 more give the maximum of 100.
  step(50);
  EXPECT_EQ(slider->value(), 50.0f);
  EXPECT_EQ(text->text, "LOADING...50%");
  step(50);
  EXPECT_EQ(slider->value(), 100.0f);
  EXPECT_TRUE(loading_bar->_isMax);
  run_seconds(0.45);
  EXPECT_EQ(slider->value(), 100.0f) << "holds for half a second";
  run_seconds(0.1);
  // 0.55 seconds have passed, so the hold is over and ten more frames of falling follow. A range
  // is checked because a few frames of the last 0.1 seconds already count towards the fall.
  step(10);
  EXPECT_LT(slider->value(), 100.0f);
  EXPECT_GT(slider->value(), 85.0f);
  runner().run_until([&] { return slider->value() == 0.0f; }, 200);
  EXPECT_FALSE(loading_bar->_isMax);
  EXPECT_EQ(text->text, "LOADING...0%");
}

TEST_F(LoadingBarTest, StandsStillWhileTheGameIsPaused) {
  step(10);
  const float at = slider->value();
  engine().clock().set_speed(0.0f);
  step(30);
  EXPECT_EQ(slider->value(), at);
  engine().clock().set_speed(0.5f);
  step(5);
  // Exact comparison works because the slider holds small whole numbers, which a float stores
  // without rounding.
  EXPECT_EQ(slider->value(), at) << "only a time scale of exactly 1 moves it";
  engine().clock().set_speed(1.0f);
  step(5);
  // Time spent stopped is not made up: the 35 frames at other speeds add nothing, and the five at
  // full speed add five.
  EXPECT_EQ(slider->value(), at + 5.0f);
}

TEST_F(LoadingTest, TheStartUpBarFillsInAboutASecondAndLoadsItsSceneOnce) {
  Entity& holder = engine().create_entity("StartUpBar");
  auto& fill = holder.add<engine::Image>();
  fill.type = engine::ImageType::Filled;
  fill.set_fill_amount(0.0f);
  auto& percent = engine().create_entity("Percent", &holder).add<engine::Text>();
  auto& bar = holder.add<frontend::LoadingController>();
  bar.slider = &fill;
  bar.percent = &percent;
  // The bar loads a scene, and its holder must survive that, because the references to the bar,
  // the fill and the text are read again afterwards.
  engine().keep_across_scenes(holder);
  // Each load of the menu builds a new menu controller: counting them counts the loads.
  int loads = 0;
  const frontend::MainMenuManager* seen = nullptr;
  // Compares the controller found now with the one of the previous call. A frame without a menu
  // sets seen back to null, so the next controller counts as a new load.
  const auto count_loads = [&] {
    const auto* now = engine().find_first<frontend::MainMenuManager>(true);
    if (now && now != seen) ++loads;
    seen = now;
  };
  runner().run_until([&] {
    count_loads();
    return fill.fill_amount() == 1.0f;
  }, 200);
  // The clock is read before the extra frames below, while it still shows how long the filling
  // took.
  EXPECT_NEAR(engine().clock().game_seconds(), 1.0, 0.1);
  EXPECT_EQ(percent.text, "100%");
  EXPECT_EQ(bar.value, 100);
  // Goes on for 120 frames after the bar is full, so that a load repeated on each frame at 100%
  // would push the count above one.
  for (int frame = 0; frame < 120; ++frame) {
    step();
    count_loads();
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(engine().active_scene().build_index(), frontend::LoadingController::kNextBuildIndex);
  EXPECT_FALSE(bar.once);
}

TEST_F(LoadingTest, ThePlayManagerLoadsScenesByNameAndKeepsOneInstance) {
  Entity& first = engine().create_entity("PlayManager");
  auto& manager = first.add<frontend::PlayManager>();
  engine().keep_across_scenes(first);
  Entity& second = engine().create_entity("PlayManager (1)");
  second.add<frontend::PlayManager>();
  // One step is enough for the second manager's entity to be removed, while Instance goes on
  // pointing at the first.
  step();
  EXPECT_EQ(frontend::PlayManager::Instance.get(), &manager);
  EXPECT_EQ(find_any("PlayManager (1)"), nullptr);
  manager.SceneLoad(scenes::kMainMenu);
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kMainMenu; }, 30));
}

class PopupTest : public MenuFixture {
 protected:
  // The panel and the fade are switched off before the first step, so each test starts closed and
  // opens the popup with set_active(true).
  void SetUp() override {
    MenuFixture::SetUp();
    Entity& canvas = w::canvas(engine(), "Canvas");
    panel = &w::panel(engine(), canvas, "Panel", {{0.5f, 0.5f}, {0, 0}, {300, 200}}, {1, 1, 1, 1});
    fade = &w::panel(engine(), canvas, "Fade", {{0.5f, 0.5f}, {0, 0}, {1280, 720}}, {0, 0, 0, 1});
    popup = &panel->add<kit::Popup>();
    // With doScaleX the panel folds along x alone, which is why the collapsed scale is (0, 1, 1).
    popup->doScaleX = true;
    popup->dropAnimation = true;
    popup->fadeImage = fade->find<engine::Image>();
    panel->set_active(false);
    fade->set_active(false);
    step();
  }
  Entity* panel = nullptr;
  Entity* fade = nullptr;
  kit::Popup* popup = nullptr;
};

TEST_F(PopupTest, OpeningCollapsesThePanelThenUnfoldsItAfterTheDelay) {
  panel->set_active(true);
  // Checked without a step: the collapse happens inside set_active, so no frame can draw the panel
  // at full size before it unfolds.
  EXPECT_EQ(panel->transform().local_scale, glm::vec3(0.0f, 1.0f, 1.0f));
  EXPECT_TRUE(fade->active());
  EXPECT_EQ(fade->find<engine::Image>()->alpha(), 0.0f);
  run_seconds(0.25);
  EXPECT_EQ(panel->transform().local_scale.x, 0.0f);
  run_seconds(0.3);
  EXPECT_EQ(panel->transform().local_scale, glm::vec3(1.0f));
}

TEST_F(PopupTest, ClosingFoldsThePanelAndDeactivatesIt) {
  panel->set_active(true);
  run_seconds(0.6);
  // Closing starts by disabling the component, not the entity. The entity stays active for the
  // motion and is switched off at its end: folded at 0.25 seconds, inactive by 0.35.
  popup->set_enabled(false);
  run_seconds(0.25);
  EXPECT_EQ(panel->transform().local_scale.x, 0.0f);
  EXPECT_TRUE(panel->active());
  run_seconds(0.1);
  EXPECT_FALSE(panel->active());
  EXPECT_FALSE(fade->active());
}

TEST_F(PopupTest, ReopeningBeforeTheCloseEndsKeepsThePanelOpen) {
  panel->set_active(true);
  run_seconds(0.6);
  popup->set_enabled(false);
  run_seconds(0.1);
  popup->set_enabled(true);
  // The first close would have ended about 0.35 seconds after it began. Waiting a full second
  // shows that its pending deactivation does not hit the reopened panel.
  run_seconds(1.0);
  EXPECT_TRUE(panel->active());
  EXPECT_EQ(panel->transform().local_scale, glm::vec3(1.0f));
}

TEST_F(PopupTest, WithoutTheDropAnimationDisablingLeavesThePanelVisible) {
  popup->dropAnimation = false;
  panel->set_active(true);
  run_seconds(0.6);
  popup->set_enabled(false);
  run_seconds(1.0);
  EXPECT_TRUE(panel->active());
  EXPECT_EQ(panel->transform().local_scale, glm::vec3(1.0f));
}

TEST_F(PopupTest, TheMotionsRunWhileTheGameIsPaused) {
  // The game clock stands still here, so the unfolding has to be timed by something other than
  // game time.
  engine().clock().set_speed(0.0f);
  panel->set_active(true);
  run_seconds(0.6);
  EXPECT_EQ(panel->transform().local_scale, glm::vec3(1.0f));
}

}  // namespace
}  // namespace menu_test
