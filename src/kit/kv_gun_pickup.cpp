/*
 * Hands the gun to the hub once, then destroys the whole pickup from its topmost parent down.
 */
#include "kit/kv_gun_pickup.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "kit/kv_event_hub.hpp"

namespace kit {

void kv_GunPickup::on_enabled() { armedAt_ = engine().clock().game_seconds() + ArmDelay; }

void kv_GunPickup::on_trigger_enter(engine::Collider& other) { Collect(other); }
// A player already inside when the delay ends causes no new enter, so staying has to collect too.
void kv_GunPickup::on_trigger_stay(engine::Collider& other) { Collect(other); }

void kv_GunPickup::Collect(engine::Collider& other) {
  if (collected || engine().clock().game_seconds() < armedAt_) return;
  if (!other.entity().has_tag("Player")) return;
  // Set before raising, so a further contact cannot collect twice.
  collected = true;
  GunPickupEvent e;
  e.ID = GunID;
  e.Clips = Clips;
  e.Bullets = Bullets;
  e.Value = Value;
  engine::Entity* root = &entity();
  while (root->parent()) root = root->parent();
  e.PickUp = root;
  kv_EventHub::of(engine()).GunPickup.raise(e);
  engine().destroy(*root);
}

}  // namespace kit
