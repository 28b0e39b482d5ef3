// How a mission ends: completion with its slow motion, the unlock of the next slot, the score and
// level-up, failure and the paid revive.
#include "mission/gameplay_controller.hpp"

#include "mission/detail/controller_widgets.hpp"

#include "core/level_rule.hpp"
#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_hud_marker.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_shop.hpp"
#include "mission/mission_score.hpp"
#include "weapons/kv_gun.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mission {
namespace keys = core::keys;
using namespace detail;

engine::Routine GameplayController::SlowMo() {
  co_await engine::wait_seconds(kSlowMoSeconds);
  engine().clock().set_speed(1.0f);
  engine().clock().set_physics_step_seconds(kPhysicsStep);
}

void GameplayController::UnlockNextLevel() {
  engine::Prefs& prefs = engine().prefs();
  // The saved slot, not the substituted one: a replay past the campaign's end unlocks nothing real.
  const int saved = keys::kCurrentLevel.read(prefs);
  const auto unlocked = keys::levelUnlocked(saved + 1);
  if (unlocked.is_set(prefs)) return;
  // Together, so the level list never shows a slot unlocked with the old next level, or the reverse.
  prefs.transaction([&] {
    unlocked.write(prefs, 1);
    keys::kNextLevel.write(prefs, saved + 2);
  });
}

engine::Routine GameplayController::ShowLevelCompleteLabel() {
  co_await engine::wait_seconds(3.0);
  ShowPanel(levelCompleteLabel.get());
  PlayClip(completeClip);
  start_routine(ShowLevelComplete());
}

engine::Routine GameplayController::ShowLevelComplete() {
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  // The shots fired go to the analytics event and are then counted afresh.
  keys::kTotalShots.write(prefs, weapons::kv_Gun::bulletCount.get());
  const kit::kv_PlayerDamage* damage = PlayerDamage();
  e.analytics().log_event("LevelComplete", {{"levelIndex_111", tempLevel},
                                            {"death", keys::kDeath.read(prefs)},
                                            {"health", damage ? damage->health : 0.0f},
                                            {"TimePlayed", PlayedTime()},
                                            {"TotalShots", keys::kTotalShots.read(prefs)}});
  keys::kTotalShots.write(prefs, 0);
  DisableHudIcons();
  keys::kDeath.write(prefs, 0);
  co_await engine::wait_seconds(1.5);
  OnCompleteStats();
  co_await engine::wait_seconds(1.5);
  ShowPanel(levelCompletePanel.get());
  co_await engine::wait_seconds(0.3);
  // Ask for a rating once, after the fifth mission.
  if (!keys::kISRATED.is_set(prefs) && currentLevel == 4) set_active(rateUsPanel, true);
}

// --- Score and level ---

void GameplayController::OnCompleteStats() {
  if (isShown) return;
  isShown = true;
  engine::Prefs& prefs = engine().prefs();
  const int headshots = keys::kTempHeadShots.read(prefs);
  const float played = PlayedTime();
  // The figures of the mission.
  set_text(killsText, std::to_string(enemyKilled));
  set_text(headshotsText, std::to_string(headshots));
  set_text(timePlayedText, std::to_string(round_half_even(played)) + " S");
  // A failed mission wins nothing, for the rest of the scene.
  if (isLevelCompleted) {
    set_text(winScoreText, std::to_string(scoreForWinMatch));
  } else {
    scoreForWinMatch = 0;
    set_text(winScoreText, "0");
  }
  const ScoreWeights weights{scorePerKill, scorePerHeadShot, scoreForWinMatch, scorePerTimePlayed};
  totalScore = mission_total_score(played, enemyKilled, headshots, weights, scoreForWinMatch);
  set_text(totalScoreText, std::to_string(totalScore));
  // The gold is the same expression read again (a fresh game-time reading) over 8.
  gold = mission_gold(mission_total_score(PlayedTime(), enemyKilled, headshots, weights, scoreForWinMatch),
                      kControllerGoldDivisor);
  set_text(goldText, std::to_string(gold));
  // The gold and the experience of one mission are paid in one commit.
  prefs.transaction([&] {
    keys::kGold.add(prefs, gold);
    keys::kExperience.add(prefs, totalScore);
  });
  start_routine(ShowLevelUpLater(false));
}

void GameplayController::AcceptPopupPayment(int popupTotalScore, int popupGold) {
  if (isShown) return;
  isShown = true;
  totalScore = popupTotalScore;
  gold = popupGold;
  start_routine(ShowLevelUpLater(true));
}

engine::Routine GameplayController::ShowLevelUpLater(bool real_time) {
  if (real_time) {
    co_await engine::wait_real_seconds(1.0);
  } else {
    co_await engine::wait_seconds(1.0);
  }
  ShowLevelUp();
}

int GameplayController::MultiPliyer(int n) {
  return static_cast<int>(std::min<std::int64_t>(core::MultiPliyer(n), std::numeric_limits<int>::max()));
}

std::int64_t GameplayController::LevelThreshold(int level) { return core::level_threshold(level); }

void GameplayController::ShowLevelUp() {
  // The shared level rule reads and writes the keys; the controller only shows its screen.
  const core::LevelUpdate update = core::apply_level_update(engine().prefs());
  if (update.rose) set_active(levelUp, true);
}

// --- Failure and revive ---

void GameplayController::OnLevelFailed() {
  // A mission already won cannot be lost by a stray hit during the completion sequence.
  if (isLevelCompleted || isLevelFailed) return;
  SetHealthBarShown(false);
  ShowPanel(levelFailLabel.get());
  PlayClip(completeClip);
  DisableHudIcons();
  isLevelFailed = true;
  engine().clock().set_speed(0.0f);
}

engine::Routine GameplayController::ShowLevelFail() {
  // The sequence counts one death per mission, whether the player died or ended the mission.
  if (failSequenceStarted_ || isLevelCompleted) co_return;
  failSequenceStarted_ = true;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  e.analytics().log_event("LevelFail",
                          {{"levelIndex_111", tempLevel}, {"EnemyKilled", enemyKilled}, {"TimePlayed", PlayedTime()}});
  keys::kDeath.add(prefs, 1);
  DisableHudIcons();
  // The weapon offer shows after the first two failures of a run of the game.
  if (keys::kWeaponPopCount.add(prefs, 1) <= 2) {
    e.analytics().log_event("OffersPopUpFail", {{"count", keys::kOffersPopUpFail.read(prefs) + 1}});
    set_active(weaponBuyPopUp, true);
  }
  co_await engine::wait_real_seconds(1.5);
  // The world stops behind the failure panel.
  e.clock().set_speed(0.0f);
  ShowPanel(levelFailPanel.get());
}

void GameplayController::_ReviveButton() {
  kit::kv_PlayerDamage* damage = PlayerDamage();
  if (failSequenceStarted_ || (damage && damage->isDead())) {
    engine::log::warn("GameplayController: revive ignored: the mission has already failed");
    return;
  }
  engine::Engine& e = engine();
  e.clock().set_speed(1.0f);
  e.analytics().log_event("LevelFail", {{"levelIndex_111", tempLevel}, {"Revive", 1}});
  UpdateText();
  HealPlayerComplete();
  ShowPanel(gameplayPanel.get());
  EnableHudIcons();
  SetHealthBarShown(true);
}

void GameplayController::_EndMissionButton() {
  PlayClip(otherClip);
  start_routine(ShowLevelFail());
}

}  // namespace mission
