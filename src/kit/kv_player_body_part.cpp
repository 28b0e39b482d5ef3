/*
 * Turns a round's hit on a body part into a DamageData and passes it to the nearest
 * PlayerDamageReceiver on the object or its ancestors. The receiver is looked up at creation and
 * kept weakly, so GetDamage can look again once it is gone.
 */
#include "kit/kv_player_body_part.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"


namespace kit {
namespace {

engine::Component* find_receiver(const engine::Entity& from) {
  for (const engine::Entity* o = &from; o; o = o->parent())
    for (const auto& c : o->components())
      if (!c->is_destroying() && dynamic_cast<PlayerDamageReceiver*>(c.get())) return c.get();
  return nullptr;
}

}  // namespace

void kv_PlayerBodyPart::on_create() {
  entity().tag = kTag;
  receiver_ = find_receiver(entity());
}

PlayerDamageReceiver* kv_PlayerBodyPart::receiver() const {
  if (engine::Component* c = receiver_.get()) return dynamic_cast<PlayerDamageReceiver*>(c);
  return nullptr;
}

void kv_PlayerBodyPart::GetDamage(float damage, const std::string& from, weapons::DamageCause cause,
                                  glm::vec3 direction, int gunId) {
  // Covers a receiver added after this part was created, or one destroyed since; the search skips
  // components that are being destroyed.
  if (!receiver_) receiver_ = find_receiver(entity());
  PlayerDamageReceiver* target = receiver();
  if (!target) {
    engine::log::warn("kv_PlayerBodyPart on \"{}\": no player damage handling above it, hit ignored", entity().name);
    return;
  }
  weapons::DamageData data;
  data.Damage = damage * damageMultiplier;
  data.From = from;
  data.Cause = cause;
  data.Direction = direction;
  data.isHeadShot = isHead;
  data.GunID = gunId;
  target->GetDamage(data);
}

}  // namespace kit
