#include "agents/soldier_template.hpp"

#include "agents/enemy_agent.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "agents/ragdoll.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "kit/kv_layers.hpp"
#include "agents/enemy_mesh.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_template.hpp"

namespace agents {
namespace {

struct Materials {
  engine::MaterialRef body;
  engine::MaterialRef outline;
  engine::MaterialRef gun;
  engine::MaterialRef gun_outline;
};

// Both materials of every part carry the outline values, so the highlight may set either.
engine::MaterialRef part_material(const std::string& name, const std::string& shader, const glm::vec4& color,
                                  const glm::vec4& outline_color) {
  auto m = engine::make_material(name, shader);
  m->set_color(color);
  m->set_float("_Outline", 0.0f);
  m->set_color("_OutlineColor", outline_color);
  return m;
}

Materials soldier_materials(const SoldierSettings& s) {
  const glm::vec4 gun_color(0.12f, 0.12f, 0.13f, 1.0f);
  return {part_material("SoldierBody", "Standard", s.body_color, s.outline_color),
          part_material("SoldierOutline", "Outline", s.outline_color, s.outline_color),
          part_material("SoldierGun", "Standard", gun_color, s.outline_color),
          part_material("SoldierGunOutline", "Outline", s.outline_color, s.outline_color)};
}

enum class PartShape { Box, Sphere };

struct BodyPartDef {
  const char* name;
  PartShape shape;
  glm::vec3 position;  // in its parent's space
  glm::vec3 size;      // box edges; a sphere's diameter in x
  float mass;
  bool head;
};

// Parts are kept a few centimetres apart so that, loose, they do not start inside each other.
constexpr BodyPartDef kLegs[] = {
    {"LeftLeg", PartShape::Box, {-0.11f, 0.45f, 0.0f}, {0.17f, 0.86f, 0.2f}, 8.0f, false},
    {"RightLeg", PartShape::Box, {0.11f, 0.45f, 0.0f}, {0.17f, 0.86f, 0.2f}, 8.0f, false},
};
constexpr BodyPartDef kUpper[] = {
    {"Torso", PartShape::Box, {0.0f, 1.2f, 0.0f}, {0.44f, 0.56f, 0.26f}, 20.0f, false},
    {"Head", PartShape::Sphere, {0.0f, 1.66f, 0.0f}, {0.26f, 0.26f, 0.26f}, 4.0f, true},
    {"LeftArm", PartShape::Box, {-0.30f, 1.2f, 0.0f}, {0.12f, 0.56f, 0.14f}, 3.0f, false},
    {"RightArm", PartShape::Box, {0.30f, 1.2f, 0.0f}, {0.12f, 0.56f, 0.14f}, 3.0f, false},
};

engine::Entity& make_part(engine::Entity& parent, const BodyPartDef& def, const SoldierSettings& s,
                              const Materials& materials, bool main_mesh, std::vector<engine::WeakRef<engine::Entity>>& bones) {
  engine::Entity& part = parent.engine().create_entity(def.name, &parent);
  part.layer = kit::kHitBoxLayer;
  part.tag = EnemyHitBox::kTag;
  part.transform().local_position = def.position;

  const engine::Mesh mesh = def.shape == PartShape::Sphere ? engine::Mesh::sphere(def.size.x * 0.5f)
                                                            : engine::Mesh::box(def.size);
  engine::Drawable* renderer = nullptr;
  if (main_mesh) {
    auto& skinned = part.add<engine::SkinnedMeshView>();
    skinned.set_mesh(mesh);
    renderer = &skinned;
  } else {
    auto& rigid = part.add<engine::MeshView>();
    rigid.set_mesh(mesh);
    renderer = &rigid;
  }
  renderer->assign_materials({materials.body, materials.outline});

  if (def.shape == PartShape::Sphere) {
    part.add<engine::SphereCollider>(def.size.x * 0.5f);
  } else {
    part.add<engine::BoxCollider>(def.size);
  }
  auto& body = part.add<engine::Body>(def.mass);
  body.set_kinematic(true);
  body.set_drag(0.1f);
  body.set_angular_drag(0.5f);
  part.add<EnemyHitBox>(def.head ? s.head_multiplier : 1.0f);
  bones.emplace_back(&part);
  return part;
}

}  // namespace

std::shared_ptr<engine::AnimationGraph> soldier_animation_graph(float reload_seconds) {
  auto c = std::make_shared<engine::AnimationGraph>();
  c->add_state("Idle", 2.0f, true)
      .add_state("Walk", 1.0f, true)
      .add_state("Run", 0.7f, true)
      .add_state("Aim", 1.0f, true)
      .add_state("Fire", 0.12f)
      .add_state("Reload", reload_seconds > 0.0f ? reload_seconds : 2.2f)
      .add_state("Crouch", 1.0f, true)
      .add_state("Death", 1.2f);
  return c;
}

engine::Template soldier_template(const SoldierSettings& settings) {
  return engine::Template(settings.name, [settings](engine::Entity& root) {
    engine::Engine& engine = root.engine();
    const Materials materials = soldier_materials(settings);
    root.tag = kSoldierTag;
    root.layer = kit::kEnemyMoverLayer;

    root.add<engine::CapsuleMover>(EnemyAgent::kRadius, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
    auto& health = root.add<EnemyAgentHealth>(settings.health);
    health.corpseSeconds = settings.corpse_seconds;

    engine::Entity& model = engine.create_entity("Model", &root);
    std::vector<engine::WeakRef<engine::Entity>> bones;
    for (const BodyPartDef& def : kLegs) make_part(model, def, settings, materials, false, bones);
    engine::Entity& upper = engine.create_entity(EnemyAgent::kUpperBodyName, &model);
    engine::Entity* torso = nullptr;
    for (const BodyPartDef& def : kUpper) {
      const bool is_torso = torso == nullptr;  // the torso comes first and carries the main mesh
      engine::Entity& part = make_part(upper, def, settings, materials, is_torso, bones);
      if (is_torso) torso = &part;
    }

    // The rifle is held at the right shoulder, pointing ahead; it has no collider of its own.
    engine::Entity& rifle = engine.create_entity("Rifle", &upper);
    rifle.transform().local_position = glm::vec3(0.2f, 1.42f, 0.33f);
    auto& rifle_mesh = rifle.add<engine::MeshView>();
    rifle_mesh.set_mesh(engine::Mesh::box(glm::vec3(0.07f, 0.1f, 0.6f)));
    rifle_mesh.assign_materials({materials.gun, materials.gun_outline});
    engine::Entity& muzzle = engine.create_entity(EnemyAgent::kMuzzleName, &rifle);
    muzzle.transform().local_position = glm::vec3(0.0f, 0.02f, 0.32f);

    if (auto* skinned = torso->find<engine::SkinnedMeshView>()) {
      skinned->bones = bones;
      skinned->root_bone = &model;
    }

    auto& animator = root.add<engine::Animator>();
    animator.set_controller(soldier_animation_graph(settings.reload_seconds));
    root.add<EnemyAgent>(settings);
    root.add<Ragdoll>();
    root.add<mission::EnemyMesh>().mainMesh = torso;

    if (settings.health_bar) {
      auto& bar = root.add<mission::HealthBar>();
      bar.healthLink = mission::RemoteFloatHealth(&health, "Health");
      bar.HealthbarPrefab = mission::health_bar_template();
      bar.yOffset = 2.1f;
      // A bar over a soldier behind a wall would give him away: it shows while his head is in
      // the player's sight, or for a moment after a hit.
      bar.hideOutOfSight = true;
      bar.sightTarget = upper.find_child("Head");
      bar.sightBlockers = engine::layer_bit(kit::kDefaultLayer);
    }
  });
}

}  // namespace agents
