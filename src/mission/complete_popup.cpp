/*
 * Fills the results sheet once and settles the mission's reward. The first enable leads to
 * ShowSheet, which takes kills, time and outcome from the mission controller and the headshots
 * from the saved prefs. Either the controller has already shown its own sheet and its totals are
 * copied, or the total and gold are worked out here, committed to the prefs and reported back to
 * the controller.
 */
#include "mission/complete_popup.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/mission_score.hpp"

#include <string>

namespace mission {
namespace keys = core::keys;

namespace {

void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

}  // namespace

void CompletePopup::on_create() { engine::register_single_instance(Instance, *this); }

void CompletePopup::on_start() {
  const engine::Prefs& prefs = engine().prefs();
  levelNumber = keys::kCurrentLevel.read(prefs);
  if (levelNumber >= GameplayController::kSlotCount) levelNumber = keys::kLevelIndex.read(prefs);
}

void CompletePopup::on_enabled() {
  // Only the registered instance scores, and isShown is set before the sheet is built, so hiding
  // and showing the popup again cannot pay twice.
  if (isShown || Instance.get() != this) return;
  isShown = true;
  ShowSheet();
}

void CompletePopup::ShowSheet() {
  engine::Prefs& prefs = engine().prefs();
  GameplayController* controller = GameplayController::Instance.get();
  // Without a controller, kills and time count as 0 and the mission as failed, but the saved
  // headshots still score.
  const int kills = controller ? controller->enemyKilled : 0;
  const int headshots = keys::kTempHeadShots.read(prefs);
  const float played = controller ? controller->PlayedTime() : 0.0f;
  const bool completed = controller && controller->isLevelCompleted;

  // The figures of the mission.
  set_text(killsText, std::to_string(kills));
  set_text(headshotsText, std::to_string(headshots));
  set_text(timePlayedText, std::to_string(round_half_even(played)) + " S");
  // A failed mission wins nothing for winning.
  if (completed) {
    set_text(winScoreText, std::to_string(scoreForWinMatch));
  } else {
    // Must come before the weights are built: they and the separate win score argument both read
    // this field.
    scoreForWinMatch = 0;
    set_text(winScoreText, "0");
  }
  // The mission was paid by the controller's sheet: show what was paid, pay nothing.
  if (controller && controller->isShown) {
    totalScore = controller->totalScore;
    gold = controller->gold;
    set_text(totalScoreText, std::to_string(totalScore));
    set_text(goldText, std::to_string(gold));
    return;
  }
  const ScoreWeights weights{scorePerKill, scorePerHeadShot, scoreForWinMatch, scorePerTimePlayed};
  totalScore = mission_total_score(played, kills, headshots, weights, scoreForWinMatch);
  set_text(totalScoreText, std::to_string(totalScore));
  gold = mission_gold(mission_total_score(controller ? controller->PlayedTime() : 0.0f, kills, headshots, weights,
                                          scoreForWinMatch),
                      kPopupGoldDivisor);
  set_text(goldText, std::to_string(gold));
  // The gold and the experience of one mission are paid in one commit.
  prefs.transaction([&] {
    keys::kGold.add(prefs, gold);
    keys::kExperience.add(prefs, totalScore);
  });
  paidHere_ = true;
  if (controller) controller->AcceptPopupPayment(totalScore, gold);
}

}  // namespace mission
