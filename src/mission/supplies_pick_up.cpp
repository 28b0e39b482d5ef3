/*
 * Funnels solid contacts and trigger entries by the player into one pickup step, which plays the
 * sound, adds one to the saved supply count and deactivates the crate.
 */
#include "mission/supplies_pick_up.hpp"

#include "core/saved_keys.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"

namespace mission {

void SuppliesPickUp::on_create() {
  // A source assigned beforehand is kept; otherwise the crate's own is used, if it has one.
  if (!mainAudio) mainAudio = entity().find<engine::SoundSource>();
}

void SuppliesPickUp::on_contact(const engine::Collision& collision) {
  if (collision.entity && collision.entity->has_tag("Player")) PlayerTouched();
}

void SuppliesPickUp::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerTouched();
}

bool SuppliesPickUp::PlayerTouched() {
  // Both the touch and the trigger may report one arrival; the crate gives once.
  if (taken_) return false;
  // Set before the rewards, so a second report of the same arrival adds nothing.
  taken_ = true;
  if (engine::SoundSource* source = mainAudio.get(); source && pickUpSound) source->play_once(pickUpSound);
  engine::Prefs& prefs = engine().prefs();
  core::keys::kSupplies.write(prefs, core::keys::kSupplies.read(prefs) + 1);
  entity().set_active(false);
  return true;
}

}  // namespace mission
