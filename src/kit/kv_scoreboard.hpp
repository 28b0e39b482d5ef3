#pragma once
// The kit's scoreboard: kills, deaths and score of every player and bot, best first, and the two
// teams' totals in the team modes. Shown while the scoreboard key (Tab) is held, refreshed twice a
// second while it shows; `Rows()` answers the same figures for the tests and the match report.
#include "engine/component.hpp"
#include "engine/input/input_names.hpp"
#include "engine/object.hpp"
#include "core/kv_team.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace kit {

struct ScoreRow {
  std::string Name;
  Team team = Team::None;
  int Kills = 0;
  int Deaths = 0;
  int Score = 0;
  bool Bot = false;
  bool Local = false;
};

class kv_Scoreboard : public engine::Component {
 public:
  /// The virtual button that shows the board while held (Tab on a keyboard).
  static constexpr std::string_view kScoreboardButton = engine::input_names::kScoreboard;

  engine::WeakRef<engine::Entity> Panel;
  /// Delta's column (everyone in free-for-all) and Recon's; the header with the totals.
  engine::WeakRef<engine::Text> Team1Text;
  engine::WeakRef<engine::Text> Team2Text;
  engine::WeakRef<engine::Text> HeaderText;
  /// Keeps the board up whatever the key (the finish screen).
  bool ShowAlways = false;

  /// Players (room order) and bots (roster order), sorted by score, then kills, best first.
  std::vector<ScoreRow> Rows() const;
  /// The room's score of a team (0 for any other team).
  int TeamScore(Team team) const;
  /// The kills of a team's fighters added up.
  int TeamKills(Team team) const;
  void Refresh();

  void on_frame() override;

 private:
  double next_refresh_ = 0.0;
};

/// `text` with the characters of interface markup written as entities, so that a name cannot
/// carry markup of its own.
std::string escape_markup(const std::string& text);

}  // namespace kit
