/*
 * Runs the bots of a match: spawning them, giving them places in the teams, bringing them back
 * after death and keeping their statistics. The master does the spawning and owns the places;
 * other clients keep a copy of the statistics that it feeds through network calls. A bot's life
 * goes from SpawnBot to OnBotDeath, waits in a queue, and returns through Respawn under the same
 * name. Humans push bots out of places and hand them back when they leave or change team. When the
 * master goes, OnBecameMaster rebuilds the places and live lists from the copied statistics and
 * the bodies in the scene.
 */
#include "arena/kv_ai_mananger.hpp"

#include "arena/bots_stats_text.hpp"
#include "arena/kv_game_texts.hpp"
#include "arena/player_properties.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network_service.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_manager.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_network_events.hpp"
#include "kit/kv_room_settings.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"

#include <algorithm>

namespace arena {
namespace {

using engine::net::NetArgs;
using engine::net::ValueKind;
using kit::Team;
namespace k = kit::room_keys;

// The lists hold aim targets, which are children of a body, so the climb to the topmost parent is
// needed to compare bodies or read their names.
engine::Entity& root_of(engine::Entity& e) {
  engine::Entity* r = &e;
  while (r->parent()) r = r->parent();
  return *r;
}

// Death is read from the marker in the root's name, so renaming a root affects who counts as
// alive.
bool marked_dead(const engine::Entity& root) { return root.name.find(arena::kv_AIShooterAgent::kDeadMarker) != std::string::npos; }

}  // namespace

// Null when the scene has no manager.
kv_AIMananger* kv_AIMananger::Instance(engine::Engine& engine) { return engine.find_first<kv_AIMananger>(); }

// ---------------------------------------------------------------------------------------------
// Creation

void kv_AIMananger::on_create() {
  GameManager = kit::kv_GameManager::Find(engine());
  // Settings on the manager's own entity come first; the search through the engine is only the
  // fallback.
  if (kit::kv_GameManager* manager = GameManager.get()) RoomSettings = manager->entity().find<kit::kv_RoomSettings>();
  if (!RoomSettings) RoomSettings = kit::kv_RoomSettings::Find(engine());
  // A private copy, because TakeName removes the names it hands out.
  BotsNames.assign(kv_GameTexts::RandomNames.begin(), kv_GameTexts::RandomNames.end());

  if (engine::net::NetObject* view = NetView()) {
    using Senders = engine::net::NetObject::Senders;
    // The handlers dereference the converted arguments without a check, so the kinds listed must
    // match the conversions used inside. Both statistics calls are limited to the master as
    // sender.
    view->define_call(
        "SyncBotStat", {ValueKind::String, ValueKind::Int, ValueKind::Byte},
        [this](const engine::net::CallContext& c, const NetArgs& a) {
          SyncBotStat(*engine::net::as_string(a[0]), *engine::net::as_int(a[1]), *engine::net::as_byte(a[2]), c.sender);
        },
        Senders::Master);
    view->define_call(
        "SyncAllBotsStats", {ValueKind::String},
        [this](const engine::net::CallContext& c, const NetArgs& a) { SyncAllBotsStats(*engine::net::as_string(a[0]), c.sender); },
        Senders::Master);
    // Open to every client, unlike the two calls above. The victim is therefore taken from the
    // sender, not from the arguments, and a client can only report its own death.
    view->define_call("ReportPlayerDeath", {ValueKind::String, ValueKind::Int, ValueKind::Bool},
                      [this](const engine::net::CallContext& c, const NetArgs& a) {
                        const engine::net::RoomPlayer* victim = Network().player(c.sender);
                        const std::string killer = *engine::net::as_string(a[0]);
                        const int gun = *engine::net::as_int(a[1]);
                        if (!IsMaster()) return;
                        // The name length and gun are checked before they reach the kill feed, and
                        // a bad report is noted against its sender instead of being shown.
                        if (!victim || killer.size() > kit::kv_KillFeed::kMaxNameLength || !kit::valid_gun_id(gun)) {
                          Network().note_bad_input(c.sender, "ReportPlayerDeath: unknown player, name or gun");
                          return;
                        }
                        kit::KillReport r;
                        r.Victim = victim->nickname;
                        r.VictimActor = victim->actor;
                        r.VictimTeam = PlayerProperties::GetPlayerTeam(*victim);
                        r.GunID = gun;
                        r.HeadShot = *engine::net::as_bool(a[2]);
                        // Bots are searched before humans, so a bot wins if a player carries the
                        // same name. Only the bot's kill is counted here; a human's own count
                        // arrives through the player properties.
                        if (const BotsStats* bot = FindStats(killer)) {
                          r.Killer = bot->Name;
                          r.KillerTeam = bot->Team;
                          SetBotKill(bot->Name);
                        } else if (const engine::net::RoomState* room = Network().room()) {
                          // The victim is left out, so someone who names himself as killer appears
                          // in the feed without one. The same happens with a name that nobody
                          // holds.
                          for (const engine::net::RoomPlayer& p : room->players)
                            if (p.nickname == killer && p.actor != victim->actor) {
                              r.Killer = p.nickname;
                              r.KillerActor = p.actor;
                              r.KillerTeam = PlayerProperties::GetPlayerTeam(p);
                            }
                        }
                        kit::kv_KillFeed::Report(engine(), r);
                      });
  }

  const engine::net::RoomState* room = Network().room();
  if (!Network().connected() || !room) return;  // bots stay off
  // In a multiplayer room the bot count equals the room's player limit, since each place is filled
  // by a bot until a human takes it. Offline the count comes from the room's property if it is
  // valid, or else from kOfflineBots.
  if (MultiplayerMode) {
    const engine::net::NetValue* with = engine::net::find_property(room->properties, k::kWithBots);
    BotsActive = with && engine::net::as_bool(*with).value_or(false);
    NumberOfBots = room->max_players;
  } else {
    BotsActive = true;
    NumberOfBots = kOfflineBots;
    if (const engine::net::NetValue* count = engine::net::find_property(room->properties, k::kBotCount);
        count && !kit::room_value_problem(k::kBotCount, *count))
      NumberOfBots = *engine::net::as_int(*count);
  }
  // Nothing else bounds the count: a room of many players would run out of places and names.
  NumberOfBots = std::clamp(NumberOfBots, 0, LocalPlayerFights ? kit::kMaxBots : kit::kMaxRoomFighters);
}

void kv_AIMananger::on_enabled() {
  kit::kv_NetworkEvents& hub = kit::kv_NetworkEvents::of(engine());
  // The number stored with each token says which event it belongs to. on_disabled switches on the
  // same numbers, so a new subscription needs an entry in both places.
  tokens_.emplace_back(0, hub.PlayerEnter.subscribe([this](const engine::net::RoomPlayer& p) { OnPlayerEnter(p); }));
  tokens_.emplace_back(1, hub.PlayerPropertiesChanged.subscribe(
                              [this](const engine::net::RoomPlayer& p, const engine::net::Properties& changed,
                                     engine::net::ActorNumber) { OnPlayerPropertiesChanged(p, changed); }));
  tokens_.emplace_back(2, hub.PlayerLeft.subscribe([this](const engine::net::RoomPlayer& p) { OnPlayerLeft(p); }));
  tokens_.emplace_back(3, hub.MasterChanged.subscribe([this](const engine::net::RoomPlayer& p) {
    // Every client hears of the new master, but only the one that became it takes over.
    if (p.local) OnBecameMaster();
  }));
}

void kv_AIMananger::on_disabled() {
  kit::kv_NetworkEvents& hub = kit::kv_NetworkEvents::of(engine());
  for (const auto& [which, token] : tokens_) {
    switch (which) {
      case 0: hub.PlayerEnter.unsubscribe(token); break;
      case 1: hub.PlayerPropertiesChanged.unsubscribe(token); break;
      case 2: hub.PlayerLeft.unsubscribe(token); break;
      case 3: hub.MasterChanged.unsubscribe(token); break;
    }
  }
  // Cleared so that enabling again starts from an empty list and no token is returned twice.
  tokens_.clear();
}

void kv_AIMananger::on_start() {
  if (!IsMaster()) return;
  // Places must exist before the first spawn, because SpawnBot enters each bot into one. They are
  // also made when bots are off.
  SetUpSlots();
  if (!BotsActive) return;
  if (isOneTeamMode()) {
    for (int i = 0; i < NumberOfBots; ++i) SpawnBot(nullptr, Team::None);
  } else {
    // The halves are rounded down just as in SetUpSlots, so 7 bots give 3 a side and fill the 3
    // places of each team.
    for (int i = 0; i < NumberOfBots / 2; ++i) SpawnBot(nullptr, Team::Delta);
    for (int i = 0; i < NumberOfBots / 2; ++i) SpawnBot(nullptr, Team::Recon);
  }
  // Whoever joined before the bots existed was sent an empty roster: send the full one now.
  if (engine::net::NetObject* view = NetView()) view->call("SyncAllBotsStats", engine::net::CallTarget::others(), {BotsStatsText()});
}

// ---------------------------------------------------------------------------------------------
// Places

std::vector<PlayersSlots>& kv_AIMananger::SlotsOf(Team team) { return team == Team::Recon ? Team2PlayersSlots : Team1PlayersSlots; }
// Every team other than Recon maps to the first list, Team::None included, so callers that may
// hold None have to filter it out first.
const std::vector<PlayersSlots>& kv_AIMananger::SlotsOf(Team team) const {
  return team == Team::Recon ? Team2PlayersSlots : Team1PlayersSlots;
}

void kv_AIMananger::SetUpSlots() {
  Team1PlayersSlots.clear();
  Team2PlayersSlots.clear();
  // Without teams both lists stay empty, and the functions that hand out places return early in
  // that mode.
  if (isOneTeamMode()) return;
  Team1PlayersSlots.resize(static_cast<std::size_t>(std::max(0, NumberOfBots / 2)));
  Team2PlayersSlots.resize(static_cast<std::size_t>(std::max(0, NumberOfBots / 2)));
}

// Makes sure the bot has a place in its team and tells whether it has one. A second call for the
// same name finds the existing place and takes no other. Modes without teams, and bots without
// one, always pass.
bool kv_AIMananger::CheckPlayerSlot(const arena::kv_AIShooterAgent& agent, Team team) {
  if (isOneTeamMode() || (team != Team::Delta && team != Team::Recon)) return true;
  std::vector<PlayersSlots>& slots = SlotsOf(team);
  for (const PlayersSlots& s : slots)
    if (s.Bot == agent.AIName) return true;
  if (!hasSpaceInTeamForBot(team)) return false;
  for (PlayersSlots& s : slots)
    if (s.free()) {
      s.Bot = agent.AIName;
      return true;
    }
  return false;
}

// Needs a place with neither a human nor a bot in it.
bool kv_AIMananger::hasSpaceInTeamForBot(Team team) const {
  for (const PlayersSlots& s : SlotsOf(team))
    if (s.free()) return true;
  return false;
}

// Counts places held by bots as open, because a human may push a bot out.
bool kv_AIMananger::hasSpaceInTeam(Team team) const {
  for (const PlayersSlots& s : SlotsOf(team))
    if (s.Player.empty()) return true;
  return false;
}

// Frees the place of a human who left the team. The lists are empty on clients that have never
// been master, so nothing is found there and no bot is spawned.
void kv_AIMananger::ReleasePlace(const std::string& nickname, Team team) {
  if (team != Team::Delta && team != Team::Recon) return;
  bool released = false;
  for (PlayersSlots& s : SlotsOf(team))
    if (!nickname.empty() && s.Player == nickname) {
      s.Player.clear();
      released = true;
    }
  // The place goes back to the team's bots: a fresh bot takes it, so the teams stay even.
  const kit::kv_RoomSettings* settings = RoomSettings.get();
  // After the end of the match the place stays free, as a new bot would have nothing left to play.
  if (released && BotsActive && IsMaster() && !(settings && settings->MatchEnded())) {
    SpawnBot(nullptr, team);
    if (engine::net::NetObject* view = NetView())
      view->call("SyncAllBotsStats", engine::net::CallTarget::others(), {BotsStatsText()});
  }
}

// ---------------------------------------------------------------------------------------------
// Spawning

std::string kv_AIMananger::TakeName() {
  if (!BotsNames.empty()) {
    // The upper bound has to be exclusive, since the value is used as an index. The name leaves
    // the list with this draw, so this client does not draw it again.
    const int index = engine().random().range(0, static_cast<int>(BotsNames.size()));
    std::string name = std::move(BotsNames[static_cast<std::size_t>(index)]);
    BotsNames.erase(BotsNames.begin() + index);
    return name;
  }
  // Past the list the names come round again with a number ("John 2").
  while (true) {
    // With 3 names, counter values 0 to 2 give each name with " 2", and value 3 gives the first
    // one again with 3 / 3 + 2 = 3.
    const std::size_t n = static_cast<std::size_t>(numbered_names_++);
    const std::size_t count = kv_GameTexts::RandomNames.size();
    std::string name = std::string(kv_GameTexts::RandomNames[n % count]) + " " + std::to_string(n / count + 2);
    // A number already in use in the roster is skipped and the counter moves on.
    if (!FindStats(name)) return name;
  }
}

// Spawns a networked body and gives it its identity, but neither starts it nor enters it in any
// list. The callers do that, so that Init runs with the name, team and skill in place. Returns
// null on failure.
arena::kv_AIShooterAgent* kv_AIMananger::SpawnBody(Team team, const std::string& name) {
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  const std::string& template_name = team == Team::Recon ? data.BotTeam2 : data.BotTeam1;
  kit::kv_GameManager* manager = GameManager.get();
  engine::Entity* point = nullptr;
  if (manager) point = isOneTeamMode() ? manager->GetSpawnPoint() : manager->GetTeamSpawnPoint(team);
  // Without a manager or a spawn point the body appears at the origin, unrotated.
  const glm::vec3 position = point ? point->transform().position() : glm::vec3(0.0f);
  const glm::quat rotation = point ? point->transform().rotation() : glm::quat(1, 0, 0, 0);
  engine::Entity* body = Network().spawn(template_name, position, rotation, true);
  auto* agent = body ? body->find<arena::kv_AIShooterAgent>() : nullptr;
  if (!agent) {
    engine::log::error("bot {} could not be spawned from \"{}\"", name, template_name);
    // A body that lacks the agent is useless, so it is taken out of the room again.
    if (body) Network().despawn(*body);
    return nullptr;
  }
  agent->AIName = name;
  agent->AITeam = team;
  if (const kit::kv_RoomSettings* settings = RoomSettings.get()) agent->Skill = settings->Settings.BotSkill;
  return agent;
}

// With an agent it respawns that bot under its old name; without one it creates a new bot with a
// new name and a fresh record. It does not tell the other clients about the new record, so each
// caller sends the whole roster afterwards, once for all the bots it made.
void kv_AIMananger::SpawnBot(arena::kv_AIShooterAgent* agent, Team team) {
  if (agent) {
    Respawn(Pending{agent, agent->AIName, agent->AITeam});
    return;
  }
  const std::string name = TakeName();
  arena::kv_AIShooterAgent* body = SpawnBody(team, name);
  if (!body) return;
  // The record carries the view identifier of the new body, which is what other clients use to
  // match the name to their copy.
  BotsStatistics.push_back(BotsStats{name, 0, 0, 0, team, body->ViewID()});
  CheckPlayerSlot(*body, team);
  body->Init();
  kit::kv_ArenaEvents::of(engine()).RemoteActorSpawned.raise(body->entity(), false);
  // AllBots and AllBotsTransforms are parallel lists: the same index means the same bot. Add to
  // both or to neither.
  AllBots.emplace_back(body);
  AllBotsTransforms.emplace_back(&body->AimTarget()->entity());
}

// Gives a known bot a new body while its kills, deaths and score live on in its record. In team
// modes it first needs a place: its old one, or else a free one.
void kv_AIMananger::Respawn(const Pending& p) {
  if (!isOneTeamMode()) {
    if (p.team == Team::None) engine::log::error("This bot has not team");
    bool placed = isOneTeamMode() || (p.team != Team::Delta && p.team != Team::Recon);
    // The bot still holds its place unless a human took it in the meantime.
    for (const PlayersSlots& s : SlotsOf(p.team))
      if (s.Bot == p.name) placed = true;
    if (!placed && hasSpaceInTeamForBot(p.team))
      for (PlayersSlots& s : SlotsOf(p.team))
        if (s.free()) {
          s.Bot = p.name;
          placed = true;
          break;
        }
    if (!placed) {
      // The bot lost its place to a human and no place is left.
      auto it = std::find_if(BotsStatistics.begin(), BotsStatistics.end(), [&](const BotsStats& s) { return s.Name == p.name; });
      // DeleteBot may already have removed the record when the human took the place, so not
      // finding it is normal.
      if (it != BotsStatistics.end()) {
        engine::log::info("bot removed");
        BotsStatistics.erase(it);
      }
      return;
    }
  }
  arena::kv_AIShooterAgent* body = SpawnBody(p.team, p.name);
  if (!body) return;
  // The old body's identifier is no longer valid for this bot. The record changes here first, and
  // the call below carries the new value to the others.
  if (BotsStats* stats = FindStats(p.name)) stats->ViewID = body->ViewID();
  SendStat(p.name, body->ViewID(), StatCommand::NewBody);
  body->Init();
  kit::kv_ArenaEvents::of(engine()).RemoteActorSpawned.raise(body->entity(), false);
  AllBots.emplace_back(body);
  AllBotsTransforms.emplace_back(&body->AimTarget()->entity());
}

// Takes a dead bot off the live lists and queues its return.
void kv_AIMananger::OnBotDeath(arena::kv_AIShooterAgent& dead, arena::kv_AIShooterAgent* killer) {
  auto it = std::find_if(AllBots.begin(), AllBots.end(), [&](const auto& ref) { return ref.get() == &dead; });
  // A second report of one death (or of a bot this roster did not spawn) is ignored.
  if (it == AllBots.end()) return;
  // The index is worked out before the erase, which makes the iterator invalid, and is then used
  // to keep the second list in step.
  const std::size_t index = static_cast<std::size_t>(it - AllBots.begin());
  AllBots.erase(it);
  if (index < AllBotsTransforms.size()) AllBotsTransforms.erase(AllBotsTransforms.begin() + static_cast<std::ptrdiff_t>(index));
  // Runs after the removal, so the others check their targets against lists without the dead bot.
  for (const auto& ref : AllBots)
    if (arena::kv_AIShooterAgent* bot = ref.get()) bot->CheckTargets();
  // Name and team are copied, because the body may be gone by the time the entry is used.
  SpawningBots.push_back(Pending{&dead, dead.AIName, dead.AITeam});
  // One routine for each queued entry, all with the same delay, so the entries can be served first
  // in, first out.
  start_routine(RespawnLater(kit::kv_GameData::Instance().PlayerRespawnTime));
}

// Takes no bot as argument: whichever entry is at the front when the wait ends is the one served.
engine::Routine kv_AIMananger::RespawnLater(double seconds) {
  co_await engine::wait_seconds(seconds);
  SpawnPendingBot();
}

void kv_AIMananger::SpawnPendingBot() {
  // The queue may be empty when a routine wakes, in which case there is nothing to bring back.
  if (SpawningBots.empty()) return;
  // The entry goes whatever happens, so one vanished body never holds up the others.
  const Pending entry = SpawningBots.front();
  SpawningBots.pop_front();
  // The new body comes first and the old one is removed afterwards. The removal happens even if
  // the bot got no new body, so no corpse is left behind.
  Respawn(entry);
  if (arena::kv_AIShooterAgent* old = entry.body.get()) Network().despawn(old->entity());
}

// ---------------------------------------------------------------------------------------------
// Targets and statistics

std::vector<engine::Transform*> kv_AIMananger::GetOtherBots(const engine::Transform& bot, Team team) {
  // Collects the aim targets of living bots that the asker may fight. Without teams that is
  // everyone but itself; with teams, only bots of another team.
  const engine::Entity& asker = root_of(bot.entity());
  const bool one_team = isOneTeamMode();
  std::vector<engine::Transform*> out;
  for (std::size_t i = 0; i < AllBotsTransforms.size(); ++i) {
    engine::Entity* aim = AllBotsTransforms[i].get();
    // Transforms are held weakly, and one whose body has vanished is passed over.
    if (!aim) continue;
    const engine::Entity& root = root_of(*aim);
    if (marked_dead(root) || &root == &asker) continue;
    if (!one_team) {
      const arena::kv_AIShooterAgent* agent = i < AllBots.size() ? AllBots[i].get() : nullptr;
      // In team modes a bot without an agent or without a team is nobody's target.
      if (!agent || agent->AITeam == team || agent->AITeam == Team::None) continue;
    }
    out.push_back(&aim->transform());
  }
  std::erase(out, &const_cast<engine::Transform&>(bot));
  return out;
}

// Returns a pointer into the vector, or null. Adding or removing a record can make it invalid, so
// it should not be kept.
BotsStats* kv_AIMananger::FindStats(const std::string& name) {
  for (BotsStats& s : BotsStatistics)
    if (s.Name == name) return &s;
  return nullptr;
}

// Goes to the other clients only, so the caller has to change its own record as well.
void kv_AIMananger::SendStat(const std::string& name, int value, StatCommand command) {
  if (engine::net::NetObject* view = NetView())
    view->call("SyncBotStat", engine::net::CallTarget::others(), {name, std::int32_t{value}, static_cast<std::uint8_t>(command)});
}

// The team score is written before the limit is checked, so that the check comes after this kill
// has been counted. An unknown name changes nothing.
void kv_AIMananger::SetBotKill(const std::string& killer) {
  BotsStats* s = FindStats(killer);
  if (!s) return;
  s->Kills += 1;
  s->Score += kit::kv_GameData::Instance().ScoreReward.ScorePerKill;
  SendStat(s->Name, 0, StatCommand::Kill);
  if (IsMaster() && !isOneTeamMode()) PlayerProperties::SetTeamScore(Network(), s->Team);
  if (kit::kv_RoomSettings* settings = RoomSettings.get()) settings->CheckScoreLimit();
}

void kv_AIMananger::SetBotDeath(const std::string& killed) {
  BotsStats* s = FindStats(killed);
  if (!s) return;
  s->Deaths += 1;
  SendStat(s->Name, 0, StatCommand::Death);
}

// Searches the live list, so a bot waiting to respawn gives null even though its record still
// exists.
arena::kv_AIShooterAgent* kv_AIMananger::GetBot(int viewID) {
  for (const auto& ref : AllBots)
    if (arena::kv_AIShooterAgent* bot = ref.get(); bot && bot->ViewID() == viewID) return bot;
  return nullptr;
}

void kv_AIMananger::DeleteBot(const std::string& name) {
  auto it = std::find_if(BotsStatistics.begin(), BotsStatistics.end(), [&](const BotsStats& s) { return s.Name == name; });
  // An empty name is accepted and ignored, which lets a human take a place that no bot held
  // without a separate case.
  if (name.empty() || it == BotsStatistics.end()) return;
  BotsStatistics.erase(it);
  // `name` is read after the erase, so it must not be a reference into the record being removed.
  SendStat(name, 0, StatCommand::Remove);
}

std::string kv_AIMananger::BotsStatsText() const { return FormatBotsStats(BotsStatistics); }

// Applies one change from the master to this client's copy. It alters the record only; team scores
// are left to the master.
void kv_AIMananger::SyncBotStat(const std::string& name, int value, int command, engine::net::ActorNumber sender) {
  BotsStats* s = FindStats(name);
  // Checked before the cast below, so the switch only sees commands that exist.
  if (command < 0 || command > static_cast<int>(StatCommand::NewBody)) {
    Network().note_bad_input(sender, "SyncBotStat: unknown command " + std::to_string(command));
    return;
  }
  if (!s) {
    Network().note_bad_input(sender, "SyncBotStat: no bot named \"" + name.substr(0, kMaxBotName) + "\"");
    return;
  }
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  switch (static_cast<StatCommand>(command)) {
    case StatCommand::Kill:
      s->Kills += 1;
      s->Score += data.ScoreReward.ScorePerKill;
      break;
    case StatCommand::Death: s->Deaths += 1; break;
    case StatCommand::Remove:
      // The index comes from the distance between `s` and the start of the vector. `s` is not
      // valid after this line, so nothing may use it.
      BotsStatistics.erase(BotsStatistics.begin() + (s - BotsStatistics.data()));
      engine::log::info("bot remove");
      break;
    case StatCommand::NewBody:
      // A spawned body has an identifier of kFirstSpawnedView or above. Anything lower cannot
      // belong to a bot's body and would tie the name to some other object.
      if (value < engine::net::NetObject::kFirstSpawnedView) {
        Network().note_bad_input(sender, "SyncBotStat: view identifier " + std::to_string(value) + " out of range");
        return;
      }
      s->ViewID = value;
      OnBotStatUpdate->raise(*s);
      ApplyToBodies();
      break;
  }
}

void kv_AIMananger::SyncAllBotsStats(const std::string& text, engine::net::ActorNumber sender) {
  std::string error;
  // Parsed whole into a list of its own: a bad text leaves the roster as it was.
  std::optional<std::vector<BotsStats>> parsed = ParseBotsStats(text, &error);
  if (!parsed) {
    Network().note_bad_input(sender, "SyncAllBotsStats: " + error);
    return;
  }
  // Replaces the whole roster, so an empty but valid text clears it.
  BotsStatistics = std::move(*parsed);
  engine::log::info("Received bot info count: {}", BotsStatistics.size());
  OnMaterStatsReceived->raise(BotsStatistics);
  // Set only after a text has been accepted; a rejected one leaves the flag alone.
  hasMasterInfo = true;
  ApplyToBodies();
}

// Matches bodies to records by view identifier and hands each living body its name and team. It
// runs after either message, so a body without a record is simply picked up the next time.
void kv_AIMananger::ApplyToBodies() {
  for (arena::kv_AIShooterAgent* agent : engine().find_every<arena::kv_AIShooterAgent>())
    for (const BotsStats& s : BotsStatistics)
      if (s.ViewID == agent->ViewID() && !agent->IsDead()) agent->ApplyIdentity(s.Name, s.Team);
}

std::optional<kit::BotScore> kv_AIMananger::GetBotWithMoreKills() const {
  if (BotsStatistics.empty()) return std::nullopt;
  const BotsStats* best = &BotsStatistics.front();
  int most = 0;
  for (const BotsStats& s : BotsStatistics)
    if (s.Kills > most) {
      most = s.Kills;
      best = &s;
    }
  return kit::BotScore{best->Name, best->Kills, best->Deaths, best->Score, best->Team};
}

std::vector<kit::BotScore> kv_AIMananger::BotScores() const {
  std::vector<kit::BotScore> out;
  for (const BotsStats& s : BotsStatistics) out.push_back({s.Name, s.Kills, s.Deaths, s.Score, s.Team});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Players

void kv_AIMananger::OnPlayerEnter(const engine::net::RoomPlayer& player) {
  // Only the newcomer needs the roster, so it is sent to that one player.
  if (!IsMaster() || player.local) return;
  if (engine::net::NetObject* view = NetView())
    view->call("SyncAllBotsStats", engine::net::CallTarget::one(player.actor), {BotsStatsText()});
}

void kv_AIMananger::OnPlayerPropertiesChanged(const engine::net::RoomPlayer& player, const engine::net::Properties& changed) {
  if (IsMaster() && !isOneTeamMode())
    if (const engine::net::NetValue* kills = engine::net::find_property(changed, k::kKills)) {
      // The master alone writes the team scores, from each player's own count.
      const int now = engine::net::as_int(*kills).value_or(0);
      // A player not seen before starts at 0. With 4 counted and 6 reported, the team gains 2; a
      // fall back to 0 adds nothing and becomes the new base.
      int& counted = counted_kills_[player.actor];
      if (now > counted) PlayerProperties::SetTeamScore(Network(), PlayerProperties::GetPlayerTeam(player), now - counted);
      counted = now;
      if (kit::kv_RoomSettings* settings = RoomSettings.get()) settings->CheckScoreLimit();
    }
  const engine::net::NetValue* team_value = engine::net::find_property(changed, k::kTeam);
  if (isOneTeamMode() || !BotsActive || !team_value) return;
  const Team team = PlayerProperties::GetPlayerTeam(player);
  // The player already carries the new team at this point, so the old one has to come from the
  // remembered value.
  const Team before = player_teams_.count(player.actor) ? player_teams_[player.actor] : Team::None;
  player_teams_[player.actor] = team;
  // The old place is given back before a new one is looked for. A repeated message with the same
  // team releases nothing.
  if (before != team) ReleasePlace(player.nickname, before);
  if (team != Team::Delta && team != Team::Recon) return;
  std::vector<PlayersSlots>& slots = SlotsOf(team);
  // A player who already holds a place in this team must not be given a second one.
  for (const PlayersSlots& s : slots)
    if (s.Player == player.nickname) return;
  for (PlayersSlots& s : slots)
    if (s.Player.empty()) {
      // The first place without a human is taken, even if a bot holds it. Only the bot's record
      // goes here: its body plays on until it dies, and Respawn then has to find it another place.
      DeleteBot(s.Bot);
      s.Player = player.nickname;
      s.Bot.clear();
      return;
    }
}

void kv_AIMananger::OnPlayerLeft(const engine::net::RoomPlayer& player) {
  counted_kills_.erase(player.actor);
  // The remembered team comes first, since that is where the place was taken; the property serves
  // only for a player never recorded.
  const Team team = player_teams_.count(player.actor) ? player_teams_[player.actor] : PlayerProperties::GetPlayerTeam(player);
  player_teams_.erase(player.actor);
  if (!isOneTeamMode()) ReleasePlace(player.nickname, team);
}

// Meant to be called on the victim's own client, because the master takes the sender as the one
// who died.
void kv_AIMananger::ReportPlayerDeath(const std::string& killer, int gun_id, bool head_shot) {
  if (engine::net::NetObject* view = NetView())
    view->call("ReportPlayerDeath", engine::net::CallTarget::master(), {killer, std::int32_t{gun_id}, head_shot});
}

void kv_AIMananger::OnBecameMaster() {
  // The room's authority is here now: rebuild the places and the live roster from what this
  // client knows, and take over the dead bodies' respawns.
  SetUpSlots();
  // Emptied first, so that bots already listed are not entered twice by the loop below.
  AllBots.clear();
  AllBotsTransforms.clear();
  for (arena::kv_AIShooterAgent* agent : engine().find_every<arena::kv_AIShooterAgent>()) {
    // A body without a record belongs to a bot no longer in the roster and is left out.
    const BotsStats* s = FindStats(agent->AIName);
    if (!s) continue;
    if (agent->IsDead() || marked_dead(agent->entity())) {
      // The last master's timers are gone with it, so the full respawn time starts again here,
      // whenever the bot died.
      SpawningBots.push_back(Pending{agent, s->Name, s->Team});
      start_routine(RespawnLater(kit::kv_GameData::Instance().PlayerRespawnTime));
      continue;
    }
    if (!agent->IsInitialized()) agent->Init();
    AllBots.emplace_back(agent);
    AllBotsTransforms.emplace_back(&agent->AimTarget()->entity());
    // Bots claim their places before the players are gone through below, and players then take
    // only what is still free.
    CheckPlayerSlot(*agent, s->Team);
  }
  const engine::net::RoomState* room = Network().room();
  if (!room) return;
  for (const engine::net::RoomPlayer& p : room->players) {
    // Each player's kills are already in the team scores the last master wrote.
    const engine::net::NetValue* kills = engine::net::find_property(p.properties, k::kKills);
    // Used as the base for later changes: a player with 7 kills who reports 8 adds 1 to the team,
    // not 8.
    counted_kills_[p.actor] = kills ? engine::net::as_int(*kills).value_or(0) : 0;
    const Team team = PlayerProperties::GetPlayerTeam(p);
    player_teams_[p.actor] = team;
    if (isOneTeamMode() || (team != Team::Delta && team != Team::Recon)) continue;
    std::vector<PlayersSlots>& slots = SlotsOf(team);
    // Guards against giving one nickname two places.
    if (std::any_of(slots.begin(), slots.end(), [&](const PlayersSlots& s) { return s.Player == p.nickname; })) continue;
    for (PlayersSlots& s : slots)
      if (s.free()) {
        s.Player = p.nickname;
        break;
      }
  }
  // The places nobody holds now (the last master's among them) go to fresh bots, so the match
  // goes on with its teams full.
  const kit::kv_RoomSettings* settings = RoomSettings.get();
  if (!BotsActive || isOneTeamMode() || (settings && settings->MatchEnded())) return;
  bool spawned = false;
  for (Team team : {Team::Delta, Team::Recon})
    for (std::size_t tries = SlotsOf(team).size(); tries > 0 && hasSpaceInTeamForBot(team); --tries) {
      SpawnBot(nullptr, team);
      spawned = true;
    }
  // One message after all spawns, and none if the roster did not change.
  if (spawned)
    if (engine::net::NetObject* view = NetView())
      view->call("SyncAllBotsStats", engine::net::CallTarget::others(), {BotsStatsText()});
}

}  // namespace arena
