/*
 * Connects the local player and the networked copies of other players to the match. Damage dealt
 * to a copy is sent to the client that owns the body, which checks it and applies it to the health
 * it keeps; a death is then announced back so the other clients mark their copies. ArenaPlayerLife
 * drives the cycle around this: choose a team, spawn, listen for the death, report it, wait,
 * remove the old body and spawn again. Kills arrive separately through the arena's kill event and
 * become the player's own score.
 */
#include "arena/arena_player.hpp"

#include "arena/kv_ai_mananger.hpp"
#include "arena/player_properties.hpp"
#include "engine/engine.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network_service.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_finish.hpp"
#include "kit/kv_game_manager.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/networked_players.hpp"
#include "mission/player_builder.hpp"
#include "kit/room_keys.hpp"

namespace arena {
namespace {

namespace k = kit::room_keys;

}  // namespace

// --- ArenaFighter ---

std::string ArenaFighter::PlayerName() const {
  // The name comes from the room player who owns this body, so it is empty without a network
  // object or once that owner is no longer in the room.
  const engine::net::NetObject* view = NetView();
  const engine::net::RoomPlayer* p = view ? Network().player(view->owner()) : nullptr;
  return p ? p->nickname : std::string();
}

kit::Team ArenaFighter::PlayerTeam() const {
  const engine::net::NetObject* view = NetView();
  const engine::net::RoomPlayer* p = view ? Network().player(view->owner()) : nullptr;
  return p ? PlayerProperties::GetPlayerTeam(*p) : kit::Team::None;
}

bool ArenaFighter::IsLocalPlayer() const {
  const engine::net::NetObject* view = NetView();
  return view && view->owner() == Network().local_actor();
}

glm::vec3 ArenaFighter::PlayerPosition() const { return transform().position(); }

// The same call serves both sides: on the owner's client it reaches the health directly, elsewhere
// it becomes a message to the owner.
void ArenaFighter::GetDamage(const weapons::DamageData& damage) {
  if (IsLocalPlayer()) {
    if (auto* health = entity().find<kit::kv_PlayerDamage>()) health->GetDamage(damage);
    return;
  }
  // A copy: the owner's client keeps the player's health.
  engine::net::NetObject* view = NetView();
  // Written as a negated comparison so that NaN is dropped along with zero and negative damage. A
  // copy already marked dead sends nothing more.
  if (!view || copy_dead_ || !(damage.Damage > 0.0f)) return;
  // The name is cut to the length TakeRemoteHit accepts; a longer one would make the owner reject
  // the whole hit.
  view->call("RpcPlayerDamage", engine::net::CallTarget::one(view->owner()),
             {damage.Damage, damage.From.substr(0, kit::kv_KillFeed::kMaxNameLength), static_cast<std::int32_t>(damage.Cause),
              damage.Direction, std::int32_t{damage.GunID}, damage.isHeadShot});
}

void ArenaFighter::on_create() {
  engine::net::NetObject* view = NetView();
  if (!view) return;
  using engine::net::ValueKind;
  // The kinds and their order must match the arguments sent in GetDamage and the reads a[0] to
  // a[5] in TakeRemoteHit, so change all three together.
  view->define_call("RpcPlayerDamage",
                    {ValueKind::Float, ValueKind::String, ValueKind::Int, ValueKind::Vec3, ValueKind::Int, ValueKind::Bool},
                    [this](const engine::net::CallContext& c, const engine::net::NetArgs& a) { TakeRemoteHit(c, a); });
  view->define_call(
      "PlayerDied", {},
      [this](const engine::net::CallContext&, const engine::net::NetArgs&) {
        if (IsLocalPlayer() || copy_dead_) return;
        // Set once per body, so a repeated announcement cannot append the dead marker to the name
        // again.
        copy_dead_ = true;
        // The marker every fighter's search reads as a fallen body.
        entity().name += " (" + std::string(arena::kv_AIShooterAgent::kDeadMarker) + ")";
      },
      engine::net::NetObject::Senders::Controller);
}

// Runs on the owner's client for a hit reported by another one. Values are range-checked before
// use, and a hit that fails is noted against its sender and dropped whole.
void ArenaFighter::TakeRemoteHit(const engine::net::CallContext& c, const engine::net::NetArgs& a) {
  if (!IsLocalPlayer()) return;
  weapons::DamageData d;
  d.Damage = *engine::net::as_float(a[0]);
  d.From = *engine::net::as_string(a[1]);
  const int cause = *engine::net::as_int(a[2]);
  d.Direction = *engine::net::as_vec3(a[3]);
  d.GunID = *engine::net::as_int(a[4]);
  d.isHeadShot = *engine::net::as_bool(a[5]);
  // NaN fails both comparisons and is rejected here. The cause is tested as an integer, before it
  // is cast to the enum.
  if (!(d.Damage >= 0.0f && d.Damage <= kMaxHit) || cause < 0 || cause > static_cast<int>(weapons::DamageCause::Fire) ||
      d.From.size() > kit::kv_KillFeed::kMaxNameLength || !kit::valid_gun_id(d.GunID)) {
    Network().note_bad_input(c.sender, "RpcPlayerDamage: damage, cause, name or gun out of range");
    return;
  }
  d.Cause = static_cast<weapons::DamageCause>(cause);
  // The actor is taken from the call itself, since the arguments carry only a display name.
  d.Actor = c.sender;
  // A team mate's round does nothing in a team match.
  if (!isOneTeamMode() && d.Cause == weapons::DamageCause::Player)
    if (const engine::net::RoomPlayer* from = Network().player(c.sender);
        from && PlayerProperties::GetPlayerTeam(*from) == PlayerTeam() && PlayerTeam() != kit::Team::None)
      return;
  if (auto* health = entity().find<kit::kv_PlayerDamage>()) health->GetDamage(d);
}

void ArenaFighter::AnnounceDeath() {
  if (engine::net::NetObject* view = NetView(); view && IsLocalPlayer())
    view->call("PlayerDied", engine::net::CallTarget::others());
}

void ArenaFighter::on_enabled() { kit::NetworkedPlayers::of(engine()).sign_in(*this, *this); }

void ArenaFighter::on_disabled() { kit::NetworkedPlayers::of(engine()).sign_out(*this); }

engine::Template arena_player_template() {
  const engine::Template base = mission::player_template();
  return engine::Template(kit::kv_GameData::Instance().PlayerTemplate, [base](engine::Entity& root) {
    // The base must be built first: the lines below look up the damage component it brings.
    base.build(root);
    root.add<engine::net::NetObject>().set_streams_pose(true);
    if (auto* damage = root.find<kit::kv_PlayerDamage>()) damage->isSinglePlayer = false;
    root.add<ArenaFighter>();
  });
}

// --- ArenaPlayerLife ---

void ArenaPlayerLife::on_start() {
  engine::net::NetworkService& net = Network();
  const engine::net::RoomPlayer* me = net.local_player();
  kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  // Set before the early returns, so the mode is right for a watching player too.
  settings.OneTeamMode = isOneTeamMode();
  if (!me) return;
  settings.LocalPlayerName = me->nickname;
  kill_token_ = kit::kv_ArenaEvents::of(engine()).Kill.subscribe([this](const kit::KillReport& r) { OnKill(r); });
  // A watcher keeps the kill subscription but gets no team, fresh counters or body.
  if (!PlayerFights) return;

  // A fresh count for this match, and a team: the one chosen in the lobby, or else the one with
  // fewer players, Delta on a tie.
  net.set_player_properties(me->actor, {{k::kScore, std::int32_t{0}}, {k::kKills, std::int32_t{0}}, {k::kDeaths, std::int32_t{0}}});
  team_ = kit::Team::None;
  if (!isOneTeamMode()) {
    const engine::net::RoomState& room = *net.room();
    const kit::Team chosen = PlayerProperties::GetPlayerTeam(*me);
    if (chosen == kit::Team::Delta || chosen == kit::Team::Recon) {
      team_ = chosen;
    } else {
      const std::size_t delta = PlayerProperties::GetPlayersInTeam(room, kit::Team::Delta).size();
      const std::size_t recon = PlayerProperties::GetPlayersInTeam(room, kit::Team::Recon).size();
      // With 2 in Delta and 1 in Recon the player joins Recon; with 2 each, Delta. A player
      // without a team is in neither count.
      team_ = recon < delta ? kit::Team::Recon : kit::Team::Delta;
    }
  }
  // The team has to be settled before Spawn, which picks the spawn point from team_.
  PlayerProperties::SetPlayerTeam(net, team_);
  settings.LocalTeam = team_;
  settings.RoomPlayers = {me->nickname};
  Spawn();
}

// The subscribed callback captures this object, so it must not outlive it.
void ArenaPlayerLife::on_destroyed() { kit::kv_ArenaEvents::of(engine()).Kill.unsubscribe(kill_token_); }

void ArenaPlayerLife::Spawn() {
  kit::kv_GameManager* manager = kit::kv_GameManager::Find(engine());
  engine::Entity* point = manager ? (isOneTeamMode() ? manager->GetSpawnPoint() : manager->GetTeamSpawnPoint(team_)) : nullptr;
  // Without a manager or a free point the body starts at the world origin, unrotated.
  const glm::vec3 position = point ? point->transform().position() : glm::vec3(0.0f);
  const glm::quat rotation = point ? point->transform().rotation() : glm::quat(1, 0, 0, 0);
  engine::Entity* body = Network().spawn(kit::kv_GameData::Instance().PlayerTemplate, position, rotation, false);
  // A failed spawn leaves body_ and the life count unchanged.
  if (!body) return;
  body_ = body;
  ++lives_;
  if (const auto* view = body->find<engine::net::NetObject>()) kit::kv_GameSettings::Instance().LocalViewID = view->view_id();
  // Each body has its own damage component, so the death listener is added again on every spawn.
  if (auto* damage = body->find<kit::kv_PlayerDamage>()) damage->onDeath.add_listener([this] { OnDied(); });
  kit::kv_ArenaEvents::of(engine()).RemoteActorSpawned.raise(*body, true);
}

void ArenaPlayerLife::OnDied() {
  engine::net::NetworkService& net = Network();
  if (const engine::net::RoomPlayer* me = net.local_player()) PlayerProperties::PostDeaths(net, *me, 1);
  engine::Entity* body = body_.get();
  const auto* damage = body ? body->find<kit::kv_PlayerDamage>() : nullptr;
  const std::string attacker = damage ? damage->LastHit().Attacker : std::string();
  // An identifier outside the gun table is reported as gun 0.
  const int gun = damage && kit::valid_gun_id(damage->LastHit().GunID) ? damage->LastHit().GunID : 0;
  if (kv_AIMananger* roster = kv_AIMananger::Instance(engine())) roster->ReportPlayerDeath(attacker, gun, false);
  if (auto* fighter = body ? body->find<ArenaFighter>() : nullptr) fighter->AnnounceDeath();
  // The dead body is handed to the routine and stays in the scene during the respawn delay.
  start_routine(RespawnLater(body_));
}

engine::Routine ArenaPlayerLife::RespawnLater(engine::WeakRef<engine::Entity> old_body) {
  co_await engine::wait_seconds(kit::kv_GameData::Instance().PlayerRespawnTime);
  // The old body is removed before Spawn replaces body_; if it has already gone, this step is
  // skipped.
  if (engine::Entity* old = old_body.get()) Network().despawn(*old);
  Spawn();
}

void ArenaPlayerLife::OnKill(const kit::KillReport& r) {
  engine::net::NetworkService& net = Network();
  const engine::net::RoomPlayer* me = net.local_player();
  // Each client credits only its own player's kills, and killing oneself earns nothing.
  if (!me || r.KillerActor != me->actor || r.VictimActor == me->actor) return;
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  PlayerProperties::PostKill(net, *me, 1);
  // The headshot reward is added to the kill reward: with 100 and 50, a headshot kill would score
  // 150.
  PlayerProperties::PostScore(net, *me, data.ScoreReward.ScorePerKill + (r.HeadShot ? data.ScoreReward.ScorePerHeadShot : 0));
  if (r.HeadShot)
    if (kit::kv_GameFinish* finish = Finish.get()) finish->HeadShots += 1;
}

}  // namespace arena
