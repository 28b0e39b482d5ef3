#include "weapons/kv_blast.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/player_receivers.hpp"
#include "core/combat_rules.hpp"
#include "core/hit_receiver.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace weapons {

void kv_Blast::AISetUp(int viewID, kit::Team team, std::string botName) {
  AIViewID = viewID;
  AITeam = team;
  BotName = std::move(botName);
  isFromBot = true;
}

int kv_Blast::DamageAt(float distance) const { return blast_damage(explosionDamage, explosionRadius, distance); }

void kv_Blast::on_start() {
  if (!isNetwork) Explode();
  engine().destroy(entity(), DisappearIn * 0.5f);
}

void kv_Blast::Explode() {
  if (exploded_) return;
  exploded_ = true;
  const glm::vec3 center = transform().position();
  const kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();

  // The room's players (none offline).
  const auto characters = engine().find_every<kit::NetworkedPlayer>();
  for (const std::string& name : settings.RoomPlayers) {
    auto it = std::find_if(characters.begin(), characters.end(),
                           [&](const kit::NetworkedPlayer* p) { return p->PlayerName() == name; });
    if (it == characters.end()) {
      engine::log::error("This Player {} is not found", name);
      continue;
    }
    kit::NetworkedPlayer& player = **it;
    const float d = glm::distance(player.PlayerPosition(), center);
    if (d > explosionRadius) continue;
    // Team mates of whoever threw it are spared (a bot's grenade hurts the bot's enemies, whatever
    // the local player's team); the thrower's own grenade only with self damage on.
    const kit::Team thrower_team = isFromBot ? AITeam : settings.LocalTeam;
    const bool own_grenade = !isFromBot && player.IsLocalPlayer();
    const bool spared = !settings.OneTeamMode && player.PlayerTeam() == thrower_team &&
                        !(own_grenade && settings.SelfGrenadeDamage);
    DamageData data;
    data.Damage = spared ? 0.0f : static_cast<float>(DamageAt(d));
    data.Direction = center;
    data.From = isFromBot ? BotName : settings.LocalPlayerName;
    data.Cause = isFromBot ? DamageCause::Bot : DamageCause::Explosion;
    data.isHeadShot = false;
    data.GunID = WeaponID;
    data.Actor = 0;
    player.GetDamage(data);
  }

  // Characters by collider. Each root is damaged once however many of its colliders are inside;
  // roots are told apart by identity, since copies of one soldier template share a name.
  std::vector<engine::Collider*> colliders = engine::Physics::of(engine()).overlap_sphere(
      center, explosionRadius, engine::kAllLayers, engine::QueryTriggers::Collide);
  std::sort(colliders.begin(), colliders.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
  std::set<engine::ObjectId> damaged;
  const kit::Team team = isFromBot ? AITeam : settings.LocalTeam;
  for (engine::Collider* collider : colliders) {
    engine::Entity& object = collider->entity();
    const bool bot = object.has_tag("AI");
    if (!bot && !object.has_tag("HitBox")) continue;
    engine::Entity* root = &object;
    while (root->parent()) root = root->parent();
    if (damaged.count(root->id())) continue;
    const int damage = DamageAt(glm::distance(root->transform().position(), center));
    // A root outside the fall-off gets nothing (and no head-shot count for a zero hit).
    if (damage <= 0) continue;
    if (bot) {
      if (auto* health = object.find<kit::BotDamageReceiver>()) {
        health->GetDamage(damage, "[Explode]", center, AIViewID, isFromBot, team, false);
        damaged.insert(root->id());
      } else if (auto* box = object.find<kit::BotHitBoxReceiver>()) {
        box->GetDamage(damage, "[Explode]", center, AIViewID, isFromBot, team);
        damaged.insert(root->id());
      }
    } else if (auto* receiver = object.find<HitReceiver>()) {
      receiver->TakeHit(static_cast<float>(damage), center, WeaponID);
      damaged.insert(root->id());
    }
  }

  if (engine::Entity* player = engine().find_tagged("Player");
      player && glm::distance(player->transform().position(), center) <= explosionRadius)
    kit::kv_EventHub::of(engine()).LocalShake.raise(0.3f, 1.0f, 0.25f, false);
}

}  // namespace weapons
