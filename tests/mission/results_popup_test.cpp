// The results popup and the rule that one mission pays exactly once, whichever sheet shows first.
#include "engine/ui/text.hpp"
#include "gameplay_bench.hpp"
#include "mission/complete_controller.hpp"
#include "mission/complete_popup.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using mission::CompletePopup;
using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

/// A popup object with its six texts, inactive until shown.
CompletePopup& make_popup(Bench& bench) {
  engine::Entity& object = bench.engine.create_entity("ResultsPopup");
  // Switched off before the popup is added, so that its scoring waits until a test has set kills,
  // headshots and time and activates it.
  object.set_active(false);
  auto& popup = object.add<CompletePopup>();
  auto text = [&](const char* name) { return &bench.engine.create_entity(name, &object).add<engine::Text>(); };
  popup.killsText = text("Kills");
  popup.headshotsText = text("Headshots");
  popup.timePlayedText = text("TimePlayed");
  popup.winScoreText = text("WinScore");
  popup.goldText = text("Gold");
  popup.totalScoreText = text("TotalScore");
  return popup;
}

void played_for(GameplayController& c, Bench& bench, float seconds) {
  // Moves the start back instead of running the clock: at 2 s of game time, 120 s played means a
  // start of -118. It must be called after the mission has started.
  c.startPlayTime = static_cast<float>(bench.engine.clock().game_seconds()) - seconds;
}

// One finished mission and the figures its sheet must show. The win score is text because it is
// compared with the label as written, while total and gold are also checked against the saved
// balances.
struct PopupCase {
  const char* name;
  int kills;
  int headshots;
  float seconds;
  bool completed;
  const char* win;
  int total;
  int gold;
};

class PopupSheet : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupSheet, ScoresTheMissionPaysOnceAndHandsItsFiguresToTheController) {
  const PopupCase& p = GetParam();
  Bench bench;
  // A balance other than zero shows that the reward is added to the saved gold and does not
  // replace it.
  keys::kGold.write(bench.prefs(), 10);
  keys::kExperience.write(bench.prefs(), 0);
  GameplayController& c = bench.start(2);
  bench.kill(p.kills);
  // Tops the kills up to the 5 that complete this mission. The completed row already has 5, so
  // nothing is added there.
  if (p.completed) bench.kill(5 - p.kills);
  keys::kTempHeadShots.write(bench.prefs(), p.headshots);
  played_for(c, bench, p.seconds);
  CompletePopup& popup = make_popup(bench);
  // Activation does the scoring and the paying. The checks below follow without a step, so it all
  // has to happen inside this call.
  popup.entity().set_active(true);

  EXPECT_EQ(popup.killsText->text, std::to_string(p.completed ? 5 : p.kills));
  EXPECT_EQ(popup.headshotsText->text, std::to_string(p.headshots));
  EXPECT_EQ(popup.timePlayedText->text, std::to_string(static_cast<int>(p.seconds)) + " S");
  EXPECT_EQ(popup.winScoreText->text, p.win);
  EXPECT_EQ(popup.totalScoreText->text, std::to_string(p.total));
  EXPECT_EQ(popup.goldText->text, std::to_string(p.gold));
  EXPECT_TRUE(popup.PaidHere());
  EXPECT_EQ(bench.key(keys::kGold), 10 + p.gold);
  EXPECT_EQ(bench.key(keys::kExperience), p.total);
  EXPECT_TRUE(c.isShown);
  // The controller takes over the popup's gold figure, and its isShown flag marks the mission as
  // paid.
  EXPECT_EQ(c.gold, p.gold);

  // Neither the controller's sheet nor a second showing pays again.
  c.OnCompleteStats();
  popup.entity().set_active(false);
  popup.entity().set_active(true);
  EXPECT_EQ(bench.key(keys::kGold), 10 + p.gold);
  EXPECT_EQ(bench.key(keys::kExperience), p.total);
}

// In both rows the gold is a tenth of the total, rounded down: 181 gives 18 and 353 gives 35.
// Don't carry this over to the controller's own sheet, which in the next test pays 50 gold for
// 405.
INSTANTIATE_TEST_SUITE_P(
    Table, PopupSheet,
    ::testing::Values(PopupCase{"FailedThreeKillsOneHeadshot120s", 3, 1, 120.0f, false, "0", 181, 18},
                      PopupCase{"CompletedFiveKills60s", 5, 0, 60.0f, true, "100", 353, 35}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaysOnce, AfterTheControllersSheetThePopupShowsWhatWasPaid) {
  Bench bench;
  keys::kGold.write(bench.prefs(), 0);
  GameplayController& c = bench.start(2);
  bench.kill(5);
  keys::kTempHeadShots.write(bench.prefs(), 2);
  played_for(c, bench, 100.0f);
  // The controller's sheet pays first here. Both balances started at zero, so they hold exactly
  // what this mission paid.
  c.OnCompleteStats();
  ASSERT_EQ(bench.key(keys::kGold), 50);
  ASSERT_EQ(bench.key(keys::kExperience), 405);

  CompletePopup& popup = make_popup(bench);
  popup.entity().set_active(true);
  EXPECT_FALSE(popup.PaidHere());
  // The popup must repeat the figures that were paid and not work out its own, or the sheet would
  // disagree with the balance.
  EXPECT_EQ(popup.totalScoreText->text, "405");
  EXPECT_EQ(popup.goldText->text, "50");
  EXPECT_EQ(bench.key(keys::kGold), 50);
  EXPECT_EQ(bench.key(keys::kExperience), 405);
}

TEST(PaysOnce, AFailedMissionsPopupRunsTheLevelUpdateWhileTimeIsFrozen) {
  Bench bench;
  keys::kExperience.write(bench.prefs(), 300);
  GameplayController& c = bench.start(2);
  bench.kill(3);
  keys::kTempHeadShots.write(bench.prefs(), 1);
  played_for(c, bench, 120.0f);
  // Game time stands still from here on, so a level update that waited on game seconds would never
  // run. The runner below advances real seconds instead.
  bench.engine.clock().set_speed(0.0f);
  make_popup(bench).entity().set_active(true);  // 181 more: 481, past the first threshold
  bench.runner.run_real_seconds(1.1);
  EXPECT_EQ(bench.key(keys::kLastLevel), 1);
  // 300 + 181 = 481 experience. The first level takes 440, which leaves 41 toward the next.
  EXPECT_EQ(bench.key(keys::kCurrentExp), 41);
  EXPECT_TRUE(c.levelUp->active());
}

TEST(PaysOnce, ASecondPopupRemovesItself) {
  Bench bench;
  bench.start(2);
  CompletePopup& first = make_popup(bench);
  CompletePopup& second = make_popup(bench);
  first.entity().set_active(true);
  second.entity().set_active(true);
  // The second popup is gone after this step. The search then finds a single popup, and Instance
  // still refers to the first.
  bench.runner.step();
  EXPECT_EQ(CompletePopup::Instance.get(), &first);
  EXPECT_EQ(bench.engine.find_every<CompletePopup>(true).size(), 1u);
}

TEST(PopupPlacement, TheControllerPlacesACopySixtyUnitsUp) {
  Bench bench;
  bench.start(2);
  engine::Entity& holder = bench.engine.create_entity("Results");
  auto& placer = holder.add<mission::CompleteController>();
  // The template's popup has no text fields set, so this test looks at placement only.
  placer.completePopup = engine::Template("ResultsPopup", [](engine::Entity& root) { root.add<CompletePopup>(); });
  bench.runner.step();
  // The copy is made during the step above; the test never asks for it.
  engine::Entity* copy = placer.popupInstance.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "ResultsPopup");
  EXPECT_EQ(copy->parent(), &holder);
  // The height is local, so the popup sits 60 units above its holder wherever the holder is.
  EXPECT_FLOAT_EQ(copy->transform().local_position.y, 60.0f);
}

}  // namespace
