/*
 * Builds gun pickups, either from the weapon's own prefab or as a plain box with a trigger around
 * it. Both public ways in go through make, which fills in the gun, clips and bullets; ThrowGun
 * then adds motion, an optional timed removal and a count, while SpawnPickup just places the
 * object.
 */
#include "kit/kv_pick_up_manager.hpp"

#include "engine/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/body.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_gun_pickup.hpp"
#include "kit/kv_layers.hpp"

namespace kit {

kv_PickUpManager* kv_PickUpManager::Find(engine::Engine& engine) {
  return engine.find_first<kv_PickUpManager>(true);
}

engine::Entity& kv_PickUpManager::make(int gunId, int clips, int bullets, const glm::vec3& position,
                                           const glm::quat& rotation) {
  const weapons::kv_GunInfo& info = kv_GameSettings::Instance().GetGunInfo(gunId);
  engine::Entity* object = nullptr;
  if (info.PickUpPrefab.valid()) {
    object = &engine().spawn(info.PickUpPrefab, position, rotation);
  } else {
    object = &engine().create_entity("GunPickup " + info.Name);
    object->transform().set_position(position);
    object->transform().set_rotation(rotation);
    auto& mesh = object->add<engine::MeshView>();
    mesh.set_mesh(engine::Mesh::box({0.7f, 0.15f, 0.25f}));
    auto material = engine::make_material("pickup", "Standard");
    material->set_color({0.85f, 0.62f, 0.16f, 1.0f});
    mesh.assign_material(material);
    object->add<engine::BoxCollider>(glm::vec3(0.7f, 0.15f, 0.25f));
    object->layer = kPickupLayer;
    // The reach is a child of its own layer: the player walks through the gun but into its reach.
    auto& reach = engine().create_entity("Reach", object);
    reach.layer = kPickupTriggerLayer;
    // The trigger is larger than the solid box, 1.2 on each side against 0.7 by 0.15 by 0.25, so
    // it reaches past the gun on all sides.
    reach.add<engine::BoxCollider>(glm::vec3(1.2f, 1.2f, 1.2f)).set_is_trigger(true);
    reach.add<kv_GunPickup>();
  }
  // For the built box this finds the part on the Reach child. A prefab may bring its own; if not,
  // one is added to its root.
  auto* pickup = object->find_below<kv_GunPickup>(true);
  if (!pickup) pickup = &object->add<kv_GunPickup>();
  pickup->GunID = gunId;
  pickup->Clips = clips;
  pickup->Bullets = bullets;
  return *object;
}

engine::Entity& kv_PickUpManager::ThrowGun(int gunId, int clips, int bullets, const glm::vec3& position,
                                               const glm::quat& rotation, bool autoDestroy) {
  engine::Entity& object = make(gunId, clips, bullets, position, rotation);
  auto* body = object.find<engine::Body>();
  // A body already on the object is kept, so 2.0 applies only to one added here.
  if (!body) body = &object.add<engine::Body>(2.0f);
  // The direction is turned by the throw's rotation: forward with a slight lift. It is not
  // normalised, so the speed is about 1.04 times ThrowSpeed.
  body->set_velocity(rotation * glm::vec3(0.0f, 0.3f, 1.0f) * ThrowSpeed);
  if (autoDestroy) engine().destroy(object, AutoDestroyTime);
  ++thrown;
  return object;
}

engine::Entity& kv_PickUpManager::SpawnPickup(int gunId, int clips, int bullets, const glm::vec3& position) {
  // The quaternion takes w first, so this is the identity: no rotation.
  return make(gunId, clips, bullets, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace kit
