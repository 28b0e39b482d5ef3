/*
 * Turns the mission controller's figures into one report per mission and prints a report as a line
 * of JSON. observe runs after each frame: a new controller id clears its flags, then it notes when
 * the mission was decided, and files the report once the controller is shown. note_progress adds
 * the saved experience and level to that report.
 */
#include "autoplay/mission_report.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "mission/gameplay_controller.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace autoplay {

std::string to_json_line(const MissionReport& report) {
  // ordered_json keeps the keys in the order they are set here; the plain json type would sort
  // them by name.
  nlohmann::ordered_json line;
  line["slot"] = report.slot;
  line["outcome"] = report.outcome;
  line["kills"] = report.kills;
  line["headshots"] = report.headshots;
  // Hundredths are plenty and keep the line stable across builds.
  line["seconds"] = std::round(report.seconds * 100.0) / 100.0;
  line["score"] = report.score;
  line["gold"] = report.gold;
  line["experience"] = report.experience;
  line["level"] = report.level;
  line["decided_at"] = std::round(report.decided_at * 100.0) / 100.0;
  return line.dump();
}

void MissionRecorder::observe(engine::Engine& engine) {
  mission::GameplayController* controller = mission::GameplayController::Instance.get();
  if (!controller) return;
  if (controller->id() != mission_id_) {
    mission_id_ = controller->id();
    recorded_ = false;
    decided_ = false;
    completed_ = false;
  }
  // A mission won after a revive was decided by its last kill, not by the fail label before.
  if (!completed_ && controller->isLevelCompleted) {
    // Setting decided_ too keeps the branch below from overwriting the time. With a fail label at
    // 80 s and the last kill at 120 s, decided_at_ goes from 80 to 120.
    completed_ = decided_ = true;
    decided_at_ = controller->PlayedTime();
  } else if (!decided_ && controller->isLevelFailed) {
    decided_ = true;
    decided_at_ = controller->PlayedTime();
  }
  // recorded_ limits this to one report per controller id, however many frames isShown holds.
  if (recorded_ || !controller->isShown) return;
  recorded_ = true;
  MissionReport report;
  report.slot = controller->currentLevel;
  report.outcome = controller->isLevelCompleted ? "completed" : "failed";
  report.kills = controller->enemyKilled;
  report.headshots = core::keys::kTempHeadShots.read(engine.prefs());
  report.seconds = controller->PlayedTime();
  report.decided_at = decided_ ? decided_at_ : report.seconds;
  report.score = controller->totalScore;
  report.gold = controller->gold;
  reports_.push_back(report);
  note_progress(engine);
}

void MissionRecorder::note_progress(engine::Engine& engine) {
  if (reports_.empty()) return;
  // Only the newest report is updated; earlier ones keep the totals they had.
  reports_.back().experience = core::keys::kExperience.read(engine.prefs());
  reports_.back().level = core::keys::kLastLevel.read(engine.prefs());
}

}  // namespace autoplay
