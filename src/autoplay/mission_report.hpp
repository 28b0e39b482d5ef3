#pragma once
// What one autoplayed mission came to, and the line the command prints for it. The recorder is
// the harness's bookkeeping, not the player's eyes: it reads the mission controller's figures at
// the moment the mission is paid.
#include "engine/object.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace autoplay {

struct MissionReport {
  int slot = -1;
  /// "completed" or "failed".
  std::string outcome;
  int kills = 0;
  int headshots = 0;
  /// Played seconds as the score used them.
  double seconds = 0.0;
  /// Game seconds into the mission at which it was decided: the last kill, or the fail label.
  double decided_at = 0.0;
  int score = 0;
  /// Gold the mission paid.
  int gold = 0;
  /// The saved total of experience and the player level after the mission.
  int experience = 0;
  int level = 0;
};

/// One JSON object on one line: slot, outcome, kills, headshots, seconds, score, gold, experience,
/// level, decided_at.
std::string to_json_line(const MissionReport& report);

class MissionRecorder {
 public:
  /// Called after every frame: notes a mission the moment it is paid.
  void observe(engine::Engine& engine);
  /// Experience and level as saved now go into every report (after the result screens).
  void note_progress(engine::Engine& engine);
  const std::vector<MissionReport>& reports() const { return reports_; }
  /// The mission controller seen last, so a new mission (even of the same scene) is told apart.
  engine::ObjectId mission_id() const { return mission_id_; }

 private:
  std::vector<MissionReport> reports_;
  engine::ObjectId mission_id_ = 0;
  bool recorded_ = false;
  double decided_at_ = 0.0;
  bool decided_ = false;
  bool completed_ = false;
};

}  // namespace autoplay
