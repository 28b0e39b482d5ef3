/*
 * Takes damage off a bot until it dies, then drops the body and credits the kill. A hit box scales
 * the damage and passes it to GetDamage, which applies it on the client that controls the body or
 * forwards it to the master. Apply filters the hit, lowers health and, at zero, calls Die, which
 * runs Fall here, tells the copies to fall, and reports to the roster and the kill feed. Fall sets
 * dead_, which stops further hits, so a body goes through this once.
 */
#include "arena/kv_ai_shooter_health.hpp"

#include "agents/ragdoll.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/engine.hpp"
#include "engine/net/network_service.hpp"
#include "kit/bot_roster.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"
#include "kit/health_bar.hpp"

#include <algorithm>

namespace arena {
namespace {

using engine::net::ValueKind;

/// The most damage one hit can carry; anything above is not a hit but bad input.
constexpr int kMaxHit = 10000;

engine::Entity& root_of(engine::Entity& e) {
  engine::Entity* r = &e;
  while (r->parent()) r = r->parent();
  return *r;
}

/// The weapon table's entry of a gun name (the grenade for a blast); 0 when the name is unknown.
int gun_id_of(const std::string& name) {
  const auto& table = kit::kv_GameSettings::Instance().Weapons;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].Name == name) return static_cast<int>(i);
  return 0;
}

}  // namespace

kv_AIShooterHealth::kv_AIShooterHealth() { expose_field(kHealthField, health); }

void kv_AIShooterHealth::on_create() {
  // A client that does not decide for the body passes its hits to the one that does.
  if (engine::net::NetObject* view = NetView()) {
    view->define_call(
        "RpcBotDamage",
        {ValueKind::Int, ValueKind::String, ValueKind::Vec3, ValueKind::Int, ValueKind::Bool, ValueKind::Int,
         ValueKind::Bool},
        [this](const engine::net::CallContext& context, const engine::net::NetArgs& a) {
          const int damage = *engine::net::as_int(a[0]);
          const int team = *engine::net::as_int(a[5]);
          // The arguments come from another client, so their ranges are checked before the cast to
          // kit::Team and before Apply. A damage of 0 passes here and is dropped by Apply.
          if (damage < 0 || damage > kMaxHit || team < 0 || team > 3) {
            Network().note_bad_input(context.sender, "RpcBotDamage: damage or team out of range");
            return;
          }
          // A client that does not control the body drops the hit, so a copy's health is never
          // lowered from here.
          if (!NetView() || !NetView()->is_controlled_here()) return;
          Apply(damage, *engine::net::as_string(a[1]), *engine::net::as_vec3(a[2]), *engine::net::as_int(a[3]),
                *engine::net::as_bool(a[4]), static_cast<kit::Team>(team), *engine::net::as_bool(a[6]));
        });
    view->define_call(
        "RpcBotDeath", {ValueKind::Vec3},
        [this](const engine::net::CallContext&, const engine::net::NetArgs& a) {
          // The dead_ test keeps a repeated call from adding the name marker twice; the control
          // test leaves out the client that falls through Die.
          if (!dead_ && NetView() && !NetView()->is_controlled_here()) Fall(*engine::net::as_vec3(a[0]));
        },
        engine::net::NetObject::Senders::Controller);
  }
}

void kv_AIShooterHealth::GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId,
                                   bool fromBot, kit::Team team, bool headShot) {
  if (dead_) return;
  engine::net::NetObject* view = NetView();
  // With no view, or one that is not bound, there is nobody to pass the hit to, so it is applied
  // locally.
  if (view && view->is_bound() && !view->is_controlled_here()) {
    view->call("RpcBotDamage", engine::net::CallTarget::master(),
               {damage, weaponName, direction, viewId, fromBot, static_cast<std::int32_t>(team), headShot});
    return;
  }
  Apply(damage, weaponName, direction, viewId, fromBot, team, headShot);
}

void kv_AIShooterHealth::Apply(int damage, const std::string& weaponName, glm::vec3 direction, int viewId,
                               bool fromBot, kit::Team team, bool headShot) {
  // dead_ is tested again because the network call reaches Apply without going through GetDamage.
  if (dead_ || damage <= 0) return;
  auto* agent = entity().find<kv_AIShooterAgent>();
  // Team mates do not hurt each other; in free-for-all nobody has a team mate.
  if (agent && !isOneTeamMode() && team != kit::Team::None && team == agent->AITeam) return;
  // Clamped at zero: 30 health and a hit of 45 leave 0, not -15, and the test below then sees a
  // death.
  health = std::max(0.0f, health - static_cast<float>(damage));
  if (agent) agent->OnHit(direction);
  if (health <= 0.0f) Die(weaponName, direction, viewId, fromBot, headShot);
}

void kv_AIShooterHealth::Fall(glm::vec3 direction) {
  dead_ = true;
  engine::Entity& root = root_of(entity());
  root.name += " (" + std::string(kv_AIShooterAgent::kDeadMarker) + ")";
  if (auto* agent = entity().find<kv_AIShooterAgent>()) agent->OnDeath();
  // The live hit shapes go and the body's parts come into the world to fall.
  for (auto* hit : root.find_all_below<kv_AIShooterHitBox>(true))
    if (!hit->entity().find<engine::Body>())
      for (auto* collider : hit->entity().find_all<engine::Collider>()) collider->set_enabled(false);
  // The loop above leaves colliders on where the hit box has its own Body, since those shapes must
  // still collide as the part falls. The bodies are switched on before the ragdoll gets its
  // direction and push.
  for (auto* body : root.find_all_below<engine::Body>(true)) body->set_enabled(true);
  if (auto* ragdoll = root.find<agents::Ragdoll>()) ragdoll->SetRagdoll(true, direction, kDeathPush);
  if (auto* bar = root.find<kit::HealthBar>()) bar->OnDeath();
}

void kv_AIShooterHealth::Die(const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot,
                             bool headShot) {
  engine::Entity& root = root_of(entity());
  auto* agent = entity().find<kv_AIShooterAgent>();
  // Read before Fall, which appends the death marker to root.name; without an agent the report
  // would otherwise carry the marked name.
  const std::string name = agent ? agent->AIName : root.name;
  Fall(direction);
  // The copies on the other clients fall with it.
  if (engine::net::NetObject* view = NetView(); view && view->is_bound())
    view->call("RpcBotDeath", engine::net::CallTarget::others(), {direction});

  kit::KillReport report;
  report.Victim = name;
  report.VictimTeam = agent ? agent->AITeam : kit::Team::None;
  report.GunID = gun_id_of(weaponName);
  report.HeadShot = headShot;
  kit::BotRoster* roster = kit::BotRoster::Find(engine());
  kv_AIShooterAgent* killer = nullptr;
  // For a bot's hit, viewId is looked up in the roster. If no bot is found, the killer fields of
  // the report keep their defaults and no kill is credited.
  if (fromBot && roster) killer = roster->GetBot(viewId);
  if (killer) {
    report.Killer = killer->AIName;
    report.KillerTeam = killer->AITeam;
  } else if (!fromBot) {
    // A player's round: the player owns the view it came from.
    const engine::net::NetObject* shooter = Network().object(viewId);
    // When the shooter's object is gone, the actor is worked out from the id: integer division
    // drops the view's own part, so with N views per actor the id 3N + 2 gives actor 3.
    const engine::net::ActorNumber actor =
        shooter ? shooter->owner() : static_cast<engine::net::ActorNumber>(viewId / engine::net::NetObject::kViewsPerActor);
    if (const engine::net::RoomPlayer* player = Network().player(actor)) {
      report.Killer = player->nickname;
      report.KillerActor = actor;
      if (const engine::net::NetValue* team = engine::net::find_property(player->properties, kit::room_keys::kTeam))
        if (auto text = engine::net::as_string(*team))
          report.KillerTeam = static_cast<kit::Team>(kit::team_from_name(*text).value_or(0));
    }
  }
  killer_name_ = report.Killer;
  if (roster) {
    roster->SetBotDeath(name);
    if (killer) roster->SetBotKill(killer->AIName);
    if (agent) roster->OnBotDeath(*agent, killer);
  }
  kit::kv_KillFeed::Report(engine(), report);
}

void kv_AIShooterHitBox::GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId,
                                   bool fromBot, kit::Team team) {
  auto* health = entity().find_above<kv_AIShooterHealth>();
  if (!health) return;
  // Truncates toward zero: 25 damage at 1.5 deals 37, and 1 at 0.5 deals 0, which Apply ignores.
  // The scaling happens before any forwarding, so the deciding client must not multiply again.
  const int dealt = static_cast<int>(static_cast<float>(damage) * damageMultiplier);
  health->GetDamage(dealt, weaponName, direction, viewId, fromBot, team, IsHead());
}

engine::Entity* kv_AIShooterHitBox::MainMesh() const {
  const auto* agent = entity().find_above<kv_AIShooterAgent>();
  return agent ? agent->MainMesh() : nullptr;
}

}  // namespace arena
