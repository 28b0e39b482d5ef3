#include "kit/kv_pick_up_manager.hpp"

#include "engine/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/renderables/mesh_renderer.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_gun_pickup.hpp"
#include "kit/kv_layers.hpp"

namespace kit {

kv_PickUpManager* kv_PickUpManager::Find(engine::Engine& engine) {
  return engine.find_object_of_type<kv_PickUpManager>(true);
}

engine::GameObject& kv_PickUpManager::make(int gunId, int clips, int bullets, const glm::vec3& position,
                                           const glm::quat& rotation) {
  const weapons::kv_GunInfo& info = kv_GameSettings::Instance().GetGunInfo(gunId);
  engine::GameObject* object = nullptr;
  if (info.PickUpPrefab.valid()) {
    object = &engine().instantiate(info.PickUpPrefab, position, rotation);
  } else {
    object = &engine().create_object("GunPickup " + info.Name);
    object->transform().set_position(position);
    object->transform().set_rotation(rotation);
    auto& mesh = object->add_component<engine::MeshRenderer>();
    mesh.set_mesh(engine::Mesh::box({0.7f, 0.15f, 0.25f}));
    auto material = engine::make_material("pickup", "Standard");
    material->set_color({0.85f, 0.62f, 0.16f, 1.0f});
    mesh.set_shared_material(material);
    object->add_component<engine::BoxCollider>(glm::vec3(0.7f, 0.15f, 0.25f));
    object->layer = kPickupLayer;
    // The reach is a child of its own layer: the player walks through the gun but into its reach.
    auto& reach = engine().create_object("Reach", object);
    reach.layer = kPickupTriggerLayer;
    reach.add_component<engine::BoxCollider>(glm::vec3(1.2f, 1.2f, 1.2f)).set_is_trigger(true);
    reach.add_component<kv_GunPickup>();
  }
  auto* pickup = object->get_component_in_children<kv_GunPickup>(true);
  if (!pickup) pickup = &object->add_component<kv_GunPickup>();
  pickup->GunID = gunId;
  pickup->Clips = clips;
  pickup->Bullets = bullets;
  return *object;
}

engine::GameObject& kv_PickUpManager::ThrowGun(int gunId, int clips, int bullets, const glm::vec3& position,
                                               const glm::quat& rotation, bool autoDestroy) {
  engine::GameObject& object = make(gunId, clips, bullets, position, rotation);
  auto* body = object.get_component<engine::Rigidbody>();
  if (!body) body = &object.add_component<engine::Rigidbody>(2.0f);
  body->set_velocity(rotation * glm::vec3(0.0f, 0.3f, 1.0f) * ThrowSpeed);
  if (autoDestroy) engine().destroy(object, AutoDestroyTime);
  ++thrown;
  return object;
}

engine::GameObject& kv_PickUpManager::SpawnPickup(int gunId, int clips, int bullets, const glm::vec3& position) {
  return make(gunId, clips, bullets, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace kit
