/*
 * Builds the score table afresh from the room's players and the bot roster, and formats it as
 * fixed-width text for up to two columns. The frame step decides whether the panel shows and
 * limits how often the text is rebuilt. Row figures come from each fighter, while the header's
 * team totals come from the room's own properties, so the two are read separately.
 */
#include "kit/kv_scoreboard.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/text.hpp"
#include "kit/bot_roster.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_networked_part.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace kit {
namespace {

int int_of(const engine::net::Properties& p, const char* key) {
  const engine::net::NetValue* v = engine::net::find_property(p, key);
  return v ? engine::net::as_int(*v).value_or(0) : 0;
}

// A missing or non-text property gives Team::None, but a text that names no known team gives the
// team whose value is 0.
Team team_of(const engine::net::Properties& p) {
  const engine::net::NetValue* v = engine::net::find_property(p, room_keys::kTeam);
  const auto text = v ? engine::net::as_string(*v) : std::nullopt;
  return text ? static_cast<Team>(team_from_name(*text).value_or(0)) : Team::None;
}

std::string line_of(const ScoreRow& r) {
  // The column widths 18, 5, 6 and 6 must match those of the heading in Refresh, or the figures no
  // longer line up under their titles.
  return fmt::format("{:<18} {:>5} {:>6} {:>6}{}", escape_markup(r.Name).substr(0, 18), r.Kills, r.Deaths, r.Score,
                     r.Bot ? "" : (r.Local ? "  (you)" : ""));
}

}  // namespace

std::string escape_markup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input means the ampersands written as part of a replacement are not escaped
  // again.
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<ScoreRow> kv_Scoreboard::Rows() const {
  std::vector<ScoreRow> rows;
  const engine::net::NetworkService& net = engine::net::service(engine());
  if (const engine::net::RoomState* room = net.room())
    for (const engine::net::RoomPlayer& p : room->players)
      rows.push_back({p.nickname, team_of(p.properties), int_of(p.properties, room_keys::kKills),
                      int_of(p.properties, room_keys::kDeaths), int_of(p.properties, room_keys::kScore), false, p.local});
  if (const BotRoster* roster = BotRoster::Find(engine()))
    for (const BotScore& b : roster->BotScores()) rows.push_back({b.Name, b.team, b.Kills, b.Deaths, b.Score, true, false});
  // Score decides first, then kills: 300 points with 5 kills goes above 300 with 3. Full ties keep
  // insertion order, so players stay ahead of bots and rows don't swap places between refreshes.
  std::stable_sort(rows.begin(), rows.end(), [](const ScoreRow& a, const ScoreRow& b) {
    return a.Score != b.Score ? a.Score > b.Score : a.Kills > b.Kills;
  });
  return rows;
}

int kv_Scoreboard::TeamScore(Team team) const {
  const engine::net::RoomState* room = engine::net::service(engine()).room();
  if (!room) return 0;
  if (team == Team::Delta) return int_of(room->properties, room_keys::kTeam1Score);
  if (team == Team::Recon) return int_of(room->properties, room_keys::kTeam2Score);
  return 0;
}

// Each call rebuilds and sorts all the rows, so it costs more than TeamScore, and its sum can
// differ from the score the room stores.
int kv_Scoreboard::TeamKills(Team team) const {
  int total = 0;
  for (const ScoreRow& r : Rows())
    if (r.team == team) total += r.Kills;
  return total;
}

void kv_Scoreboard::Refresh() {
  const std::vector<ScoreRow> rows = Rows();
  const bool one_team = is_one_team_mode(room_game_mode(engine::net::service(engine())));
  const std::string heading = fmt::format("{:<18} {:>5} {:>6} {:>6}\n", "", "Kills", "Deaths", "Score");
  std::string first = heading;
  std::string second = heading;
  for (const ScoreRow& r : rows) {
    // In team modes only Recon goes to the second column; a fighter without a team is listed in
    // the first.
    if (one_team || r.team != Team::Recon) first += line_of(r) + "\n";
    else second += line_of(r) + "\n";
  }
  if (engine::Text* t = Team1Text.get()) t->text = first;
  // Writing an empty text clears a column left over from a team mode.
  if (engine::Text* t = Team2Text.get()) t->text = one_team ? std::string() : second;
  if (engine::Text* t = HeaderText.get()) {
    const kv_GameData& data = kv_GameData::Instance();
    t->text = one_team ? std::string("Free For All")
                       : fmt::format("{} {}  :  {} {}", data.Team1Name, TeamScore(Team::Delta), TeamScore(Team::Recon),
                                     data.Team2Name);
  }
}

void kv_Scoreboard::on_frame() {
  engine::Entity* panel = Panel.get();
  if (!panel) return;
  const bool show = ShowAlways || engine::Input::of(engine()).is_held(kScoreboardButton);
  if (panel->active() != show) panel->set_active(show);
  if (!show) return;
  const double now = engine().clock().real_seconds();
  // The deadline is kept while the panel is hidden, so reopening it within half a second shows the
  // previous text until the deadline passes.
  if (now < next_refresh_) return;
  next_refresh_ = now + 0.5;
  Refresh();
}

}  // namespace kit
