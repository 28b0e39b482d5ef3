// The workbench, the developer's scene with the second menu: opened only by --scene, it fills the
// purse and resets the settings; its drawer, bars and buttons as a player uses them.
#include "menu_fixture.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/quality.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/drawer_motion.hpp"
#include "frontend/main_menu_ui.hpp"
#include "frontend/main_ui_controller.hpp"
#include "scenes/workbench_scene.hpp"

#include <set>

namespace {

using namespace menu_test;
namespace names = scenes::workbench_names;
using frontend::MainMenuUI;

class WorkbenchTest : public MenuFixture {
 protected:
  // Start-up, then the workbench, as `graylock --scene Workbench` does.
  void open_workbench() {
    scenes::open_at_start(engine(), scenes::kWorkbench);
    ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kWorkbench; }, 200));
    step();
  }
  MainMenuUI& bench() {
    auto* ui = engine().find_first<MainMenuUI>(true);
    if (!ui) throw std::runtime_error("no second menu");
    return *ui;
  }
  engine::Animator& drawer() { return *bench().settingAnimator.get(); }
  bool drawer_state() { return drawer().get_bool(MainMenuUI::kDrawerState); }
  bool workbench_met() const {
    return engine_->active_scene().name() == scenes::kWorkbench ||
           engine_->find_first<frontend::MainUIController>(true) != nullptr ||
           engine_->find_first<MainMenuUI>(true) != nullptr;
  }
};

TEST_F(WorkbenchTest, OpensByNameFillsThePurseAndResetsTheSettingsOnce) {
  open_workbench();
  EXPECT_EQ(keys::kGold.read(prefs()), 200000);
  EXPECT_EQ(keys::kCashLowercase.read(prefs()), 200000);
  for (const auto& key : {keys::kGrenade, keys::kHealth, keys::kInjection, keys::kSecondChance})
    EXPECT_EQ(key.read(prefs()), 50) << key.name();
  EXPECT_EQ(keys::kAw.read(prefs()), -1);
  EXPECT_EQ(keys::kQualitySetting.read(prefs()), 1);
  EXPECT_EQ(keys::kFireMode.read(prefs()), 1);
  EXPECT_FLOAT_EQ(keys::kMouseSensitivity.read(prefs()), 0.6f);
  EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), 0.1f);
  EXPECT_FLOAT_EQ(keys::kMusic.read(prefs()), 0.1f);
  // The menu shows what the controller wrote: its start runs first.
  EXPECT_EQ(bench().cashText->text, "200000");
  EXPECT_EQ(bench().goldText->text, "200000");
  EXPECT_TRUE(bench().ultra->is_on());
  EXPECT_TRUE(bench().autoShootOn->is_on());
  EXPECT_EQ(engine::Quality::of(engine()).level(), 3);
  EXPECT_FLOAT_EQ(engine::Audio::of(engine()).listener_volume(), 0.1f);
  EXPECT_TRUE(active(names::kMainMenu));
  EXPECT_FALSE(active(names::kLevelSelection));

  // A second visit keeps the player's own settings ("aw" is -1 by now), but fills the purse again.
  keys::kSound.write(prefs(), 0.8f);
  keys::kQualitySetting.write(prefs(), 4);
  keys::kGold.write(prefs(), 5);
  ASSERT_TRUE(engine().load_scene(scenes::kWorkbench));
  step();
  EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), 0.8f);
  EXPECT_EQ(keys::kQualitySetting.read(prefs()), 4);
  EXPECT_TRUE(bench().low->is_on());
  EXPECT_EQ(keys::kGold.read(prefs()), 200000);
}

TEST_F(WorkbenchTest, AWonMissionLandsOnTheLevelSelection) {
  keys::kGameWin.write(prefs(), 1);
  open_workbench();
  EXPECT_EQ(keys::kGameWin.read(prefs()), 0);
  EXPECT_TRUE(active(names::kLevelSelection));
  EXPECT_FALSE(active(names::kMainMenu));
}

// The shipped flow: start-up, the main menu and everything its buttons open, pressed as a player
// presses them, never meets the workbench or its controller.
TEST_F(WorkbenchTest, TheShippedFlowNeverReachesIt) {
  start_up();
  EXPECT_FALSE(workbench_met());
  std::set<std::string> pressed;
  for (int round = 0; round < 40; ++round) {
    bool any = false;
    for (const auto& info : ui().interactives()) {
      if (!info.reachable || !info.object || pressed.count(info.name)) continue;
      pressed.insert(info.name);
      any = true;
      ui().click(*info.object);
      run_seconds(0.3);
      ASSERT_FALSE(workbench_met()) << "after pressing " << info.name << " in " << scene();
      break;  // the screen changed: list its widgets again
    }
    if (!any) break;
    // Back home, so the next round presses something new.
    if (scene() != scenes::kMainMenu) open_main_menu();
    else open_panel(frontend::MainMenuManager::kHomePanel);
    ASSERT_FALSE(workbench_met());
  }
  EXPECT_GT(pressed.size(), 10u) << "the walk pressed the menu's buttons";
  EXPECT_NE(keys::kGold.read(prefs()), 200000);
  // No scene of the game's own builds it either.
  for (const char* name : {scenes::kStartup, scenes::kMainMenu, scenes::kGamePlay}) {
    ASSERT_TRUE(engine().load_scene(name));
    step();
    EXPECT_FALSE(workbench_met()) << name;
  }
  EXPECT_FALSE(scenes::is_developer_scene(scenes::kMainMenu));
  EXPECT_TRUE(scenes::is_developer_scene(scenes::kWorkbench));
}

TEST_F(WorkbenchTest, TheDrawerSlidesOutAndHidesHalfASecondAfterClosing) {
  open_workbench();
  EXPECT_FALSE(active(names::kSettingPanel));
  ASSERT_TRUE(tap(names::kSettingButton));
  EXPECT_TRUE(active(names::kSettingPanel));
  EXPECT_TRUE(drawer_state());
  run_seconds(0.5);
  EXPECT_FLOAT_EQ(object(names::kSettingPanel).find<frontend::DrawerMotion>()->openness(), 1.0f);

  ASSERT_TRUE(tap(names::kSettingButton));
  EXPECT_FALSE(drawer_state());
  run_seconds(0.4);
  EXPECT_TRUE(active(names::kSettingPanel)) << "still sliding away";
  run_seconds(0.2);
  EXPECT_FALSE(active(names::kSettingPanel));
}

// Reopening within the half second does not cancel the pending hide: the panel goes when the
// half second is up, with the drawer's state still true; the next press closes, the one after opens.
TEST_F(WorkbenchTest, ReopeningWithinHalfASecondKeepsThePendingHide) {
  open_workbench();
  ASSERT_TRUE(tap(names::kSettingButton));
  run_seconds(0.5);
  ASSERT_TRUE(tap(names::kSettingButton));
  run_seconds(0.2);
  ASSERT_TRUE(tap(names::kSettingButton));
  EXPECT_TRUE(drawer_state());
  EXPECT_TRUE(active(names::kSettingPanel));
  run_seconds(0.4);
  EXPECT_FALSE(active(names::kSettingPanel));
  EXPECT_TRUE(drawer_state());
  EXPECT_TRUE(bench().settingOn);
  bench().OnSetting();
  EXPECT_FALSE(bench().settingOn);
  ASSERT_TRUE(tap(names::kSettingButton));
  EXPECT_TRUE(active(names::kSettingPanel));
}

TEST_F(WorkbenchTest, TheCloseButtonHidesAtOnceSavesTheAudioAndTheNextPressOpens) {
  open_workbench();
  ASSERT_TRUE(tap(names::kSettingButton));
  run_seconds(0.5);
  bench().soundBar->scrollbar->set_value(0.7f);
  ASSERT_TRUE(tap(names::kCrossSetting));
  EXPECT_FALSE(active(names::kSettingPanel));
  EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), 0.7f);
  ASSERT_TRUE(tap(names::kSettingButton));
  EXPECT_TRUE(active(names::kSettingPanel)) << "one press opens the drawer again";
}

// The bars: the player drags the wide scrollbar; the value bar follows and the menu applies it.
TEST_F(WorkbenchTest, DraggingABarMovesItsSliderAndAppliesTheValue) {
  open_workbench();
  ASSERT_TRUE(tap(names::kSettingButton));
  run_seconds(0.5);
  struct Case {
    const char* bar;
    frontend::VolumeBarControl* control;
  };
  for (const Case& c : {Case{names::kSoundBar, bench().soundBar.get()}, Case{names::kMusicBar, bench().musicBar.get()},
                        Case{names::kSensitivityBar, bench().mouseSensitivityBar.get()}}) {
    SCOPED_TRACE(c.bar);
    // A press three quarters along the scrollbar, through the routing.
    const auto rect = engine::UiRect::of(c.control->scrollbar->entity()).screen_rect();
    const glm::vec2 at{rect.min.x + rect.width() * 0.75f, rect.center().y};
    ui().pointer_down(at);
    ui().pointer_up(at);
    step();
    EXPECT_NEAR(c.control->scrollbar->normalized_value(), 0.75f, 0.05f);
    EXPECT_FLOAT_EQ(c.control->slider->value(), c.control->scrollbar->value());
  }
  const MainMenuUI& ui_of = bench();
  EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), ui_of.soundBar->value());
  EXPECT_FLOAT_EQ(engine::Audio::of(engine()).listener_volume(), ui_of.soundBar->value());
  EXPECT_FLOAT_EQ(keys::kMusic.read(prefs()), ui_of.musicBar->value());
  EXPECT_FLOAT_EQ(keys::kMouseSensitivity.read(prefs()), ui_of.mouseSensitivityBar->value());

  // The value bar itself takes no press: only the grip moves it.
  bench().OnSoundSlider(0.25f);
  EXPECT_FLOAT_EQ(bench().soundBar->scrollbar->value(), 0.25f) << "the handler sets its bar";
}

struct NavigationCase {
  friend void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.button; }
  const char* button;
  const char* shows;   ///< shown after the press
  const char* hides;   ///< hidden after the press (or null)
  const char* undo;    ///< the button that takes it back
};

class WorkbenchNavigation : public WorkbenchTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(WorkbenchNavigation, EachButtonOpensItsPanelAndComesBack) {
  const NavigationCase& c = GetParam();
  open_workbench();
  ASSERT_TRUE(tap(c.button));
  step();
  EXPECT_TRUE(active(c.shows));
  if (c.hides) {
    EXPECT_FALSE(active(c.hides));
  }
  ASSERT_TRUE(tap(c.undo));
  step();
  EXPECT_FALSE(active(c.shows));
  EXPECT_TRUE(active(names::kMainMenu));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WorkbenchNavigation,
    ::testing::Values(NavigationCase{"StoryModeButton", names::kLevelSelection, names::kMainMenu, "LevelSelectionBack"},
                      NavigationCase{"WeaponBuyButton", names::kWeaponBuy, names::kMainMenu, "WeaponBuyBack"},
                      NavigationCase{"ShopButton", names::kShop, nullptr, "CloseShopButton"},
                      NavigationCase{"QuitButton", names::kQuit, nullptr, "NoButton"},
                      NavigationCase{"SettingPanelButton", names::kSettingPanelLarge, nullptr, "CrossSettingPanelButton"}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(WorkbenchTest, YesQuitsAndTheLinksOpenTheirPages) {
  open_workbench();
  ASSERT_TRUE(tap("QuitButton"));
  step();
  ASSERT_TRUE(tap("YesButton"));
  EXPECT_TRUE(frontend::MainMenuManager::quitRequested.get());
  frontend::MainMenuManager::quitRequested = false;
  ASSERT_TRUE(tap("NoButton"));
  step();
  const std::size_t before = device().opened_urls().size();
  for (const char* link : {"PrivacyButton", "RateUsButton", "MoreGamesButton"}) ASSERT_TRUE(tap(link)) << link;
  EXPECT_EQ(device().opened_urls().size(), before + 3);
}

}  // namespace

namespace {

struct SwitchCase {
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.toggle; }
  const char* toggle;
  int quality;    ///< "QualitySetting" afterwards
  int fire_mode;  ///< "FireMode" afterwards
};

class WorkbenchSwitches : public WorkbenchTest, public ::testing::WithParamInterface<SwitchCase> {};

// The drawer's toggles, tapped: each writes its key and the engine's quality follows (4 - setting).
TEST_P(WorkbenchSwitches, ATapOnAToggleAppliesItsSetting) {
  const SwitchCase& c = GetParam();
  open_workbench();
  ASSERT_TRUE(tap(names::kSettingButton));
  run_seconds(0.5);
  ASSERT_TRUE(tap(c.toggle));
  EXPECT_EQ(keys::kQualitySetting.read(prefs()), c.quality);
  EXPECT_EQ(keys::kFireMode.read(prefs()), c.fire_mode);
  EXPECT_EQ(engine::Quality::of(engine()).level(), 4 - c.quality);
}

INSTANTIATE_TEST_SUITE_P(Toggles, WorkbenchSwitches,
                         ::testing::Values(SwitchCase{"QualityLow", 4, 1}, SwitchCase{"QualityMedium", 3, 1},
                                           SwitchCase{"QualityHigh", 2, 1}, SwitchCase{"AutoShootOff", 1, 2}),
                         [](const auto& info) { return std::string(info.param.toggle); });

}  // namespace
