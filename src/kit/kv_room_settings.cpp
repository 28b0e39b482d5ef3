/*
 * Copies the room's properties into local match settings and referees the match through those same
 * properties. Creation reads the settings and subscribes to changes; the start step adopts a match
 * start already in the room or, on the master, writes one. The master tests the time limit each
 * frame and the score limit when asked, then writes the winner and the end flag. The ended state
 * is set only in the change handler, which raises the finish event once, so the master also learns
 * of the end through the room.
 */
#include "kit/kv_room_settings.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network_service.hpp"
#include "kit/bot_roster.hpp"
#include "kit/bot_skill.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_network_events.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"

#include <algorithm>

namespace kit {
namespace {

namespace k = room_keys;
using engine::net::find_property;

int team_score(const engine::net::RoomState& room, const char* key) {
  const engine::net::NetValue* v = find_property(room.properties, key);
  return v ? engine::net::as_int(*v).value_or(0) : 0;
}

int player_kills(const engine::net::RoomPlayer& player) {
  const engine::net::NetValue* v = find_property(player.properties, k::kKills);
  return v ? engine::net::as_int(*v).value_or(0) : 0;
}

}  // namespace

engine::net::Properties MatchSettings::ToProperties() const {
  return {{k::kGameMode, static_cast<std::int32_t>(Mode)},
          {k::kLevel, std::int32_t{Level}},
          {k::kScoreLimit, std::int32_t{ScoreLimit}},
          {k::kTimeLimit, std::int32_t{TimeLimit}},
          {k::kBotCount, std::int32_t{BotCount}},
          {k::kBotSkill, std::int32_t{BotSkill}},
          {k::kWithBots, BotCount > 0}};
}

MatchSettings MatchSettings::FromRoom(const engine::net::RoomState& room) {
  MatchSettings s;
  auto read = [&](const char* key, int& field) {
    const engine::net::NetValue* v = find_property(room.properties, key);
    if (!v) return;
    // The dereference below has no check of its own; it relies on values that are not integers
    // being turned away here.
    if (auto problem = room_value_problem(key, *v)) {
      engine::log::warn("room settings: {}; keeping {}", *problem, field);
      return;
    }
    field = *engine::net::as_int(*v);
  };
  // The mode takes a detour through an int because the reader fills int fields; a number that
  // names no mode falls back to TDM.
  int mode = static_cast<int>(s.Mode);
  read(k::kGameMode, mode);
  s.Mode = game_mode_from_int(mode).value_or(GameMode::TDM);
  read(k::kLevel, s.Level);
  read(k::kScoreLimit, s.ScoreLimit);
  read(k::kTimeLimit, s.TimeLimit);
  read(k::kBotCount, s.BotCount);
  read(k::kBotSkill, s.BotSkill);
  s.BotCount = std::clamp(s.BotCount, 0, kMaxRoomFighters);
  return s;
}

kv_RoomSettings* kv_RoomSettings::Find(engine::Engine& engine) { return engine.find_first<kv_RoomSettings>(); }

void kv_RoomSettings::on_create() {
  ReadRoom();
  token_ = kv_NetworkEvents::of(engine()).RoomPropertiesChanged.subscribe(
      [this](const engine::net::Properties& changed, engine::net::ActorNumber) { OnRoomChanged(changed); });
}

// The subscribed handler captures this component, so the subscription must not outlive it.
void kv_RoomSettings::on_destroyed() { kv_NetworkEvents::of(engine()).RoomPropertiesChanged.unsubscribe(token_); }

// Without a room the current settings stay as they are.
void kv_RoomSettings::ReadRoom() {
  if (const engine::net::RoomState* room = Network().room()) Settings = MatchSettings::FromRoom(*room);
}

void kv_RoomSettings::on_start() {
  const engine::net::RoomState* room = Network().room();
  if (!room) return;
  // The room's clock, so that every client (and a master who takes over) counts the same match time.
  const double now = Network().room_seconds();
  // A start time already in the room takes precedence, so a client that joins late counts from the
  // original start instead of from its own arrival.
  if (const engine::net::NetValue* start = find_property(room->properties, k::kMatchStart)) {
    if (auto t = engine::net::as_float(*start)) {
      start_time_ = *t;
      started_ = true;
    }
  }
  if (!started_ && IsMaster()) {
    start_time_ = now;
    started_ = true;
    Network().set_room_properties({{k::kMatchStart, static_cast<float>(now)}});
  }
}

void kv_RoomSettings::OnRoomChanged(const engine::net::Properties& changed) {
  ReadRoom();
  if (const engine::net::NetValue* start = find_property(changed, k::kMatchStart))
    if (auto t = engine::net::as_float(*start)) {
      start_time_ = *t;
      started_ = true;
    }
  const engine::net::NetValue* ended = find_property(changed, k::kMatchEnded);
  // The flag must be present in this change and true; once the end is recorded, further changes
  // that carry it raise no second event.
  if (!ended || !engine::net::as_bool(*ended).value_or(false) || ended_) return;
  ended_ = true;
  const engine::net::RoomState* room = Network().room();
  // The winner is looked up in the room's full properties, not in the change, so it is found even
  // if this change doesn't list it.
  const engine::net::NetValue* winner = room ? find_property(room->properties, k::kWinner) : nullptr;
  winner_ = winner ? engine::net::as_string(*winner).value_or(kNoOne) : kNoOne;
  kv_ArenaEvents::of(engine()).MatchFinished.raise(winner_);
}

double kv_RoomSettings::ElapsedSeconds() const {
  if (!started_) return 0.0;
  // A start time slightly ahead of the room clock counts as 0, not as negative time.
  return std::max(0.0, Network().room_seconds() - start_time_);
}

// With a limit of 300 and 120 seconds elapsed this gives 180. It returns 0 both when time is up
// and when there is no limit, so a caller has to look at TimeLimit to tell them apart.
double kv_RoomSettings::RemainingSeconds() const {
  if (Settings.TimeLimit <= 0) return 0.0;
  return std::max(0.0, static_cast<double>(Settings.TimeLimit) - ElapsedSeconds());
}

int kv_RoomSettings::LeadingScore() const {
  const engine::net::RoomState* room = Network().room();
  if (!room) return 0;
  // Team modes use the scores stored in the room, so 31 against 28 gives 31; the fighters' own
  // kills are not added up here.
  if (!is_one_team_mode(Settings.Mode)) return std::max(team_score(*room, k::kTeam1Score), team_score(*room, k::kTeam2Score));
  int best = 0;
  for (const engine::net::RoomPlayer& p : room->players) best = std::max(best, player_kills(p));
  if (const BotRoster* roster = BotRoster::Find(engine()))
    if (auto bot = roster->GetBotWithMoreKills()) best = std::max(best, bot->Kills);
  return best;
}

std::string kv_RoomSettings::Leader() const {
  const engine::net::RoomState* room = Network().room();
  if (!room) return kNoOne;
  const kv_GameData& data = kv_GameData::Instance();
  if (!is_one_team_mode(Settings.Mode)) {
    const int delta = team_score(*room, k::kTeam1Score);
    const int recon = team_score(*room, k::kTeam2Score);
    if (delta == recon) return kNoOne;
    return delta > recon ? data.Team1Name : data.Team2Name;
  }
  // The most kills wins; players are counted before bots, and a tie keeps the earlier one.
  std::string leader = kNoOne;
  // Starting at 0 with a strict comparison means a fighter needs at least one kill to lead. With
  // two players and a bot all on 7, the first player in the room's order is named; with everyone
  // on 0, the result is kNoOne.
  int best = 0;
  for (const engine::net::RoomPlayer& p : room->players)
    if (player_kills(p) > best) {
      best = player_kills(p);
      leader = p.nickname;
    }
  if (const BotRoster* roster = BotRoster::Find(engine()))
    if (auto bot = roster->GetBotWithMoreKills(); bot && bot->Kills > best) leader = bot->Name;
  return leader;
}

void kv_RoomSettings::CheckScoreLimit() {
  if (!IsMaster() || ended_ || Settings.ScoreLimit <= 0) return;
  if (LeadingScore() >= Settings.ScoreLimit) FinishMatch();
}

void kv_RoomSettings::FinishMatch() {
  if (!IsMaster() || ended_) return;
  // Written once: a second end (a kill arriving with the time limit) changes nothing.
  if (const engine::net::RoomState* room = Network().room())
    if (const engine::net::NetValue* v = find_property(room->properties, k::kMatchEnded); v && engine::net::as_bool(*v).value_or(false))
      return;
  // Winner and end flag go out in one update, because the change handler looks up the winner as
  // soon as it sees the flag.
  Network().set_room_properties({{k::kWinner, Leader()}, {k::kMatchEnded, true}});
}

void kv_RoomSettings::on_frame() {
  // A time limit of 0 or less never ends the match from here; the score limit can still do so.
  if (!started_ || ended_ || !IsMaster() || Settings.TimeLimit <= 0) return;
  if (ElapsedSeconds() >= static_cast<double>(Settings.TimeLimit)) FinishMatch();
}

}  // namespace kit
