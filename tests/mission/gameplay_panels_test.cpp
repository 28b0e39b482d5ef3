// The mission's overlay panels: pause and focus, settings, fire mode and quality, and the buttons
// that leave the mission.
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/fake_device.hpp"
#include "engine/quality.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/radio_group.hpp"
#include "gameplay_bench.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_hud_marker.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

// The camera, health bar root and marker are extra objects the test hangs on a running controller,
// followed by one step before the pause. Pausing hides the root and the marker and pulls the
// camera's far plane in to 30; resuming must undo all three and bring the plane back to 1000.
TEST(MissionPause, PauseFreezesTimeAndResumeRestoresIt) {
  Bench bench;
  GameplayController& c = bench.start(0);
  engine::Entity& camera_object = bench.engine.create_entity("Camera");
  camera_object.tag = "MainCamera";
  c.mainCamera = &camera_object.add<engine::Camera>();
  engine::Entity& root = bench.engine.create_entity("HealthbarRoot");
  c.healthBarObject = &root;
  engine::Entity& marker_object = bench.engine.create_entity("Marker");
  auto& marker = marker_object.add<kit::kv_HudMarker>();
  bench.runner.step();

  c._PauseButton();
  EXPECT_EQ(bench.speed(), 0.0f);
  EXPECT_TRUE(c.levelPausePanel->active());
  EXPECT_FALSE(root.active());
  EXPECT_FALSE(marker.is_on());
  EXPECT_FLOAT_EQ(c.mainCamera->far_clip_plane(), 30.0f);
  // The exact comparison of doubles holds because at speed 0 the thirty steps add nothing at all
  // to game time.
  const double frozen = bench.engine.clock().game_seconds();
  bench.runner.step(30);
  EXPECT_EQ(bench.engine.clock().game_seconds(), frozen);

  c._ResumeButton();
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_TRUE(c.gameplayPanel->active());
  EXPECT_FALSE(c.levelPausePanel->active());
  EXPECT_TRUE(root.active());
  EXPECT_TRUE(marker.is_on());
  EXPECT_FLOAT_EQ(c.mainCamera->far_clip_plane(), 1000.0f);
}

// Each row gets its own bench, so no panel or time scale carries over. The ShopPanel row shows
// that an open panel does not hold back the pause by itself; only particular ones do.
TEST(MissionPause, LosingFocusPausesOnlyWhileNoResultOrLoadingPanelIsUp) {
  struct Case {
    const char* open;  // the panel up when focus goes, or empty
    bool pauses;
  };
  for (const Case& p : {Case{"", true}, Case{"LoadingPanel", false}, Case{"LevelCompletePanel", false},
                        Case{"LevelFailPanel", false}, Case{"SettingPanel", false}, Case{"LevelFailLabel", false},
                        Case{"LevelCompleteLabel", false}, Case{"ShopPanel", true}}) {
    Bench bench;
    GameplayController& c = bench.start(0);
    // The loading panel is closed first because it blocks the pause, as its own row shows. Left
    // open, it would spoil the rows that expect one.
    c.loadingPanel->set_active(false);
    // Panels are found by entity name, so a renamed panel would open nothing here and its "false"
    // row would fail with an unexpected pause.
    for (engine::Entity* o : bench.engine.entities())
      if (*p.open && o->name == p.open) o->set_active(true);
    bench.engine.send_focus_lost();
    EXPECT_EQ(c.levelPausePanel->active(), p.pauses) << p.open;
    EXPECT_EQ(bench.speed() == 0.0f, p.pauses) << p.open;
  }
}

// The settings panel freezes time itself, so closing it has to choose the speed: 0 while the pause
// panel is still up beneath it, 1 when it was opened straight from play.
TEST(MissionSettings, ClosingOverThePausePanelKeepsTheGameFrozen) {
  struct Case {
    bool from_pause;
    float scale_after;
  };
  for (const Case& p : {Case{true, 0.0f}, Case{false, 1.0f}}) {
    Bench bench;
    GameplayController& c = bench.start(0);
    if (p.from_pause) c._PauseButton();
    c._SettingButton();
    EXPECT_TRUE(c.settingPanel->active());
    EXPECT_EQ(c.levelPausePanel->active(), p.from_pause);
    EXPECT_EQ(bench.speed(), 0.0f);
    c._CloseSettingButton();
    EXPECT_FALSE(c.settingPanel->active());
    EXPECT_EQ(bench.speed(), p.scale_after) << p.from_pause;
  }
}

TEST(MissionSettings, VolumeSlidersWriteTheirKeysAndSetTheVolumes) {
  Bench bench;
  // Uses build rather than start, so the music source and the saved volumes are in place before
  // the first step runs the controller's start.
  GameplayController& c = bench.build(0);
  engine::Entity& music_object = bench.engine.create_entity("Music");
  c.bgMusic = &music_object.add<engine::SoundSource>();
  keys::kMusic.write(bench.prefs(), 0.4f);
  keys::kSound.write(bench.prefs(), 0.3f);
  bench.runner.step();
  // The start applies the saved volumes.
  EXPECT_FLOAT_EQ(c.bgMusic->volume(), 0.4f);
  // The two settings act on different targets: music on its own source's volume, sound on the
  // listener's volume. The slider values below differ from the saved ones, so a value left over
  // from the start cannot pass.
  EXPECT_FLOAT_EQ(engine::Audio::of(bench.engine).listener_volume(), 0.3f);
  c._MusicSlider(0.8f);
  c._SoundSlider(0.25f);
  EXPECT_FLOAT_EQ(keys::kMusic.read(bench.prefs()), 0.8f);
  EXPECT_FLOAT_EQ(keys::kSound.read(bench.prefs()), 0.25f);
  EXPECT_FLOAT_EQ(c.bgMusic->volume(), 0.8f);
  EXPECT_FLOAT_EQ(engine::Audio::of(bench.engine).listener_volume(), 0.25f);
}

// One saved mode and what it must lead to. In the rows below, buttons_shown and auto_fire are
// opposites: the fire buttons appear just when the player fires by hand.
struct FireModeCase {
  int mode;
  bool buttons_shown;
  bool auto_fire;
  int fire_type;
};

class FireMode : public ::testing::TestWithParam<FireModeCase> {};

// The key, buttons, toggles and sensor must all be wired before the single step, since that step
// runs the start that reads the mode and applies it.
TEST_P(FireMode, TheSavedModeSetsTheButtonsTheTogglesAndTheKitsAutoFire) {
  const FireModeCase& p = GetParam();
  Bench bench;
  keys::kFireMode.write(bench.prefs(), p.mode);
  GameplayController& c = bench.build(0);
  c.fireButton1 = &bench.engine.create_entity("FireButton1");
  c.fireButton2 = &bench.engine.create_entity("FireButton2");
  engine::Entity& toggles = bench.engine.create_entity("FireModeToggles");
  auto& group = toggles.add<engine::RadioGroup>();
  auto& on = bench.engine.create_entity("AutoShootOn", &toggles).add<engine::Toggle>();
  auto& off = bench.engine.create_entity("AutoShootOff", &toggles).add<engine::Toggle>();
  // Both toggles join one group, and the checks below expect exactly one of them to be on,
  // whatever the mode.
  on.set_group(&group);
  off.set_group(&group);
  c.autoShootOn = &on;
  c.autoShootOff = &off;
  auto& sensor = bench.engine.create_entity("AutoFireSensor").add<kit::kv_AutoFire>();
  // Switched off by hand, so that finding it enabled later proves the controller woke it.
  sensor.set_enabled(false);
  c.autoFireScript = &sensor;
  bench.runner.step();

  EXPECT_EQ(c.fireType, p.fire_type);
  EXPECT_EQ(c.fireButton1->active(), p.buttons_shown);
  EXPECT_EQ(c.fireButton2->active(), p.buttons_shown);
  EXPECT_EQ(on.is_on(), p.auto_fire);
  EXPECT_EQ(off.is_on(), !p.auto_fire);
  EXPECT_EQ(kit::kv_GameSettings::Instance().AutoFire, p.auto_fire);
  // The start must not rewrite the key: a saved 0 plays as fire type 2 but stays 0.
  EXPECT_EQ(bench.key(keys::kFireMode), p.mode);
  // The sensor wakes five seconds into an automatic-fire mission.
  bench.runner.run_game_seconds(4.8);
  EXPECT_FALSE(sensor.enabled());
  bench.runner.run_game_seconds(0.4);
  EXPECT_EQ(sensor.enabled(), p.auto_fire);
}

// Mode 0 shares the manual results of mode 2, so a value other than 1 or 2 is covered too.
INSTANTIATE_TEST_SUITE_P(Modes, FireMode,
                         ::testing::Values(FireModeCase{1, false, true, 1}, FireModeCase{2, true, false, 2},
                                           FireModeCase{0, true, false, 2}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// Saved levels run opposite to the engine's: for 1 to 4 the engine level is 4 minus the saved one,
// so 4 gives 0 and 1 gives 3. The unknown level 7 gives engine level 0 and moves no toggle.
TEST(MissionSettings, QualityLevelsMapToTheEngineAndTheirToggle) {
  struct Case {
    int level;
    int engine_level;
    int toggle;  // 0 low .. 3 ultra, -1 none changes
  };
  for (const Case& p : {Case{4, 0, 0}, Case{3, 1, 1}, Case{2, 2, 2}, Case{1, 3, 3}, Case{7, 0, -1}}) {
    Bench bench;
    GameplayController& c = bench.build(0);
    engine::Entity& row = bench.engine.create_entity("QualityToggles");
    auto& group = row.add<engine::RadioGroup>();
    engine::Toggle* toggles[4];
    // The order low, med, high, ultra must match the toggle indices in the table, because one loop
    // index serves both arrays.
    engine::WeakRef<engine::Toggle>* fields[4] = {&c.low, &c.med, &c.high, &c.ultra};
    for (int i = 0; i < 4; ++i) {
      toggles[i] = &bench.engine.create_entity("Quality" + std::to_string(i), &row).add<engine::Toggle>();
      toggles[i]->set_group(&group);
      *fields[i] = toggles[i];
    }
    bench.runner.step();  // the saved quality 1 (ultra) is applied at start
    c.UpdateQuality(p.level);
    // The level is stored as given, even the unknown 7.
    EXPECT_EQ(bench.key(keys::kQualitySetting), p.level);
    EXPECT_EQ(engine::Quality::of(bench.engine).level(), p.engine_level) << p.level;
    const int expected_on = p.toggle >= 0 ? p.toggle : 3;  // an unknown level leaves ultra on
    for (int i = 0; i < 4; ++i) EXPECT_EQ(toggles[i]->is_on(), i == expected_on) << p.level << " toggle " << i;
    // Pressing a toggle goes through the handler to the same rule.
    toggles[1]->set_is_on(true);
    // Toggle 1 is medium, which the table pairs with saved level 3.
    c._ToggleQualityButton();
    EXPECT_EQ(bench.key(keys::kQualitySetting), 3);
  }
}

// Slot 3 keeps its saved level index, while slots 19 and 24 draw a new one between 6 and 19.
TEST(MissionLeaving, NextMovesToTheFollowingSlotAndLoadsTheMissionTwoSecondsLater) {
  struct Case {
    int current_level;
    bool draws_index;
  };
  for (const Case& p : {Case{3, false}, Case{19, true}, Case{24, true}}) {
    Bench bench;
    bool loaded = false;
    bench.engine.add_scene("GamePlay 1", [&loaded](engine::Engine& e) {
      loaded = true;
      e.create_entity("Next");
    });
    // 7 also lies inside the drawn range, so a draw may return it again. The drawing rows
    // therefore check the range and not that the value changed.
    keys::kLevelIndex.write(bench.prefs(), 7);
    GameplayController& c = bench.start(p.current_level);
    bench.kill(c.totalEnemies);
    c._NextButton();
    EXPECT_EQ(bench.key(keys::kCurrentLevel), p.current_level + 1);
    // The temp key stays one above the current one: from slot 3, the current level becomes 4 and
    // the temp level 5.
    EXPECT_EQ(bench.key(keys::kTempLevel), p.current_level + 2);
    EXPECT_EQ(bench.key(keys::kNextButtonPressed), 1);
    // The wait below is run in game seconds, so the clock must be moving for the load to be
    // reached.
    EXPECT_EQ(bench.speed(), 1.0f);
    EXPECT_FLOAT_EQ(bench.engine.clock().physics_step_seconds(), 0.0334f);
    EXPECT_TRUE(c.loadingPanel->active());
    const int index = bench.key(keys::kLevelIndex);
    if (p.draws_index) {
      EXPECT_GE(index, 6);
      EXPECT_LE(index, 19);
    } else {
      EXPECT_EQ(index, 7);
    }
    // 1.9 s and then 0.2 s more bracket the two-second delay.
    bench.runner.run_game_seconds(1.9);
    EXPECT_FALSE(loaded);
    bench.runner.run_game_seconds(0.2);
    EXPECT_TRUE(loaded) << p.current_level;
  }
}

// Both ways out share the counter, the cleared next-button key and the load; only the store route
// sets kOpenStore to 1.
TEST(MissionLeaving, MainMenuAndStoreWriteTheirKeysAndLoadTheMenu) {
  struct Case {
    bool store;
  };
  for (const Case& p : {Case{false}, Case{true}}) {
    Bench bench;
    bool menu = false;
    bench.engine.add_scene("MainMenu", [&menu](engine::Engine& e) {
      menu = true;
      e.create_entity("Menu");
    });
    // Both keys start away from their expected results, so the count from 2 to 3 and the reset
    // from 1 to 0 are real changes.
    keys::kOnceShow.write(bench.prefs(), 2);
    keys::kNextButtonPressed.write(bench.prefs(), 1);
    GameplayController& c = bench.start(0);
    // Leaving from a paused mission makes the speed check below meaningful: time must be running
    // again before the menu loads.
    c._PauseButton();
    if (p.store) {
      c.OnGoToStore();
    } else {
      c._MainMenuButton();
    }
    EXPECT_EQ(bench.speed(), 1.0f);
    EXPECT_EQ(bench.key(keys::kOnceShow), 3);
    EXPECT_EQ(bench.key(keys::kNextButtonPressed), 0);
    EXPECT_EQ(bench.key(keys::kOpenStore), p.store ? 1 : 0);
    // One step is enough, as this load has no delay like the one after the next button.
    bench.runner.step();
    EXPECT_TRUE(menu);
  }
}

// The page's address is the store address with the application identifier appended directly, so
// the address has to bring its own trailing slash.
TEST(MissionLeaving, RateOpensTheStorePageOnce) {
  Bench bench;
  GameplayController& c = bench.start(4);
  c.storeAddress = "https://store.example/app/";
  c.applicationIdentifier = "graylock";
  c._RateButton();
  EXPECT_EQ(bench.key(keys::kISRATED), 1);
  // The cast is unchecked and relies on the bench running its engine on a FakeDevice.
  const auto& opened = static_cast<engine::FakeDevice&>(bench.engine.device()).opened_urls();
  // ASSERT stops the test here, because front() on an empty list would be undefined behaviour.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front(), "https://store.example/app/graylock");
  // The zoom button flips a flag, so two presses end where they began.
  c._ZoomButton();
  EXPECT_TRUE(c.isZoom);
  c._ZoomButton();
  EXPECT_FALSE(c.isZoom);
}

}  // namespace
