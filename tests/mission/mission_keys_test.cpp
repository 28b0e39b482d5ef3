// The mission's keys: the back key (Escape, a pad's start button) pauses, resumes from the pause
// panel and closes the settings, and does nothing over loading, the shop or a result; the
// injection key heals as the HUD's heal button does, only in play.
#include "engine/input/input.hpp"
#include "gameplay_bench.hpp"
#include "mission/mission_keys.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;
namespace n = engine::input_names;

/// A started mission in play (past its loading overlay) with the keys component on it.
GameplayController& in_play(Bench& bench) {
  GameplayController& c = bench.build(0);
  c.entity().add<mission::MissionKeys>().controller = &c;
  bench.runner.step();
  c.loadingPanel->set_active(false);
  return c;
}

void press_back(Bench& bench) {
  engine::Input::of(bench.engine).tap(n::kBack);
  bench.runner.step();
}

struct BackCase {
  const char* name;
  std::function<void(GameplayController&)> before;  ///< what is open when the key goes down
  bool pause_after, settings_after;
  float speed_after;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

const BackCase kBackCases[] = {
    {"InPlayItPauses", [](GameplayController&) {}, true, false, 0.0f},
    {"OnThePausePanelItResumes", [](GameplayController& c) { c._PauseButton(); }, false, false, 1.0f},
    {"SettingsOverThePauseCloseBackToIt",
     [](GameplayController& c) {
       c._PauseButton();
       c._SettingButton();
     },
     true, false, 0.0f},
    {"SettingsInPlayCloseBackToPlay", [](GameplayController& c) { c._SettingButton(); }, false, false, 1.0f},
    {"LoadingLeavesAllAsItIs", [](GameplayController& c) { c.loadingPanel->set_active(true); }, false, false, 1.0f},
    {"TheShopLeavesAllAsItIs", [](GameplayController& c) { c.shopPanel->set_active(true); }, false, false, 1.0f},
    {"ACompletedMissionLeavesAllAsItIs", [](GameplayController& c) { c.isLevelCompleted = true; }, false, false, 1.0f},
    {"AFailedMissionLeavesAllAsItIs", [](GameplayController& c) { c.isLevelFailed = true; }, false, false, 1.0f},
};

class BackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKey, PausesResumesOrClosesAsTheOpenPanelSays) {
  const BackCase& p = GetParam();
  Bench bench;
  GameplayController& c = in_play(bench);
  p.before(c);
  press_back(bench);
  EXPECT_EQ(c.levelPausePanel->active(), p.pause_after);
  EXPECT_EQ(c.settingPanel->active(), p.settings_after);
  EXPECT_EQ(bench.speed(), p.speed_after);
}

INSTANTIATE_TEST_SUITE_P(Panels, BackKey, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackKey, OnePressActsOnceAndTheNextUndoesIt) {
  Bench bench;
  GameplayController& c = in_play(bench);
  engine::Input::of(bench.engine).press_button(n::kBack);
  bench.runner.step(5);  // held down: still one pause
  EXPECT_TRUE(c.levelPausePanel->active());
  engine::Input::of(bench.engine).release_button(n::kBack);
  bench.runner.step();
  press_back(bench);
  EXPECT_FALSE(c.levelPausePanel->active());
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_TRUE(c.gameplayPanel->active());
}

TEST(InjectionKey, HealsAsTheHealButtonDoesOnlyInPlay) {
  Bench bench;
  keys::kInjection.write(bench.prefs(), 2);
  GameplayController& c = in_play(bench);
  kit::kv_PlayerDamage& damage = bench.add_player(40.0f);
  engine::Input::of(bench.engine).tap(n::kInjection);
  bench.runner.step();
  EXPECT_FLOAT_EQ(damage.health, 65.0f);
  EXPECT_EQ(bench.key(keys::kInjection), 1);

  bench.runner.run_game_seconds(3.05);  // past the button's cool-down
  c._PauseButton();
  engine::Input::of(bench.engine).tap(n::kInjection);
  bench.runner.step();
  EXPECT_EQ(bench.key(keys::kInjection), 1) << "nothing while paused";
  EXPECT_FLOAT_EQ(damage.health, 65.0f);
}

}  // namespace
