#include "agents/soldier_template.hpp"

#include "agents/enemy_agent.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "agents/ragdoll.hpp"
#include "agents/shot_flash.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "kit/kv_layers.hpp"
#include "agents/enemy_mesh.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_template.hpp"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace agents {
namespace {

// A soldier's look: the side's uniform, his gear, skin and gun. Every material carries the
// outline values, so the target highlight may set them on any of them.
struct Looks {
  engine::MaterialRef jacket, trousers, gear, helmet, skin, boots, visor, gun, outline;
};

engine::MaterialRef part_material(const std::string& name, const std::string& shader, const glm::vec4& color,
                                  const glm::vec4& outline_color, float roughness = 0.85f) {
  auto m = engine::make_material(name, shader);
  m->set_color(color);
  m->set_float("_Outline", 0.0f);
  m->set_color("_OutlineColor", outline_color);
  m->set_float("_Roughness", roughness);
  return m;
}

Looks soldier_looks(const SoldierSettings& s) {
  const SoldierUniform& u = s.uniform;
  const glm::vec4 o = s.outline_color;
  return {part_material("SoldierBody", "Standard", u.jacket, o),
          part_material("SoldierTrousers", "Standard", u.trousers, o),
          part_material("SoldierGear", "Standard", u.gear, o),
          part_material("SoldierHelmet", "Standard", u.helmet, o, 0.6f),
          part_material("SoldierFace", "Standard", glm::vec4(0.70f, 0.50f, 0.38f, 1.0f), o),
          part_material("SoldierBoots", "Standard", glm::vec4(0.08f, 0.07f, 0.06f, 1.0f), o, 0.7f),
          part_material("SoldierVisor", "Standard", glm::vec4(0.04f, 0.05f, 0.06f, 1.0f), o, 0.15f),
          part_material("SoldierGun", "Standard", glm::vec4(0.12f, 0.12f, 0.13f, 1.0f), o, 0.5f),
          part_material("SoldierOutline", "Outline", o, o)};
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

/// Where each limb hangs from (in its own space) and how far it may swing once the body falls.
struct JointDef {
  const char* part;
  const char* parent;
  glm::vec3 pivot;
  float swing, twist;
};
constexpr JointDef kJoints[] = {
    {"Head", "Torso", {0.0f, -0.14f, 0.0f}, 40.0f, 35.0f},
    {"LeftArm", "Torso", {0.0f, 0.26f, 0.0f}, 80.0f, 40.0f},
    {"RightArm", "Torso", {0.0f, 0.26f, 0.0f}, 80.0f, 40.0f},
    {"LeftLeg", "Torso", {0.0f, 0.42f, 0.0f}, 55.0f, 15.0f},
    {"RightLeg", "Torso", {0.0f, 0.42f, 0.0f}, 55.0f, 15.0f},
};

engine::Drawable& add_view(engine::Entity& object, const engine::Mesh& mesh, bool skinned) {
  if (skinned) {
    auto& view = object.add<engine::SkinnedMeshView>();
    view.set_mesh(mesh);
    return view;
  }
  auto& view = object.add<engine::MeshView>();
  view.set_mesh(mesh);
  return view;
}

/// A piece that only shows (no collider, no body): it moves with the part it is on.
engine::Entity& trim(engine::Entity& parent, const char* name, const engine::Mesh& mesh, glm::vec3 position,
                     const engine::MaterialRef& look, const Looks& looks, glm::vec3 euler = glm::vec3(0.0f),
                     glm::vec3 scale = glm::vec3(1.0f)) {
  engine::Entity& piece = parent.engine().create_entity(name, &parent);
  piece.layer = parent.layer;
  piece.transform().local_position = position;
  piece.transform().local_rotation = glm::quat(glm::radians(euler));
  piece.transform().local_scale = scale;
  add_view(piece, mesh, false).assign_materials({look, looks.outline});
  return piece;
}

engine::Entity& make_part(engine::Entity& parent, const BodyPartDef& def, const SoldierSettings& s, const Looks& looks,
                          const engine::MaterialRef& look, bool main_mesh, std::vector<engine::WeakRef<engine::Entity>>& bones) {
  engine::Entity& part = parent.engine().create_entity(def.name, &parent);
  part.layer = kit::kHitBoxLayer;
  part.tag = EnemyHitBox::kTag;
  part.transform().local_position = def.position;

  const engine::Mesh mesh = def.shape == PartShape::Sphere ? engine::Mesh::sphere(def.size.x * 0.5f)
                                                            : engine::Mesh::box(def.size);
  add_view(part, mesh, main_mesh).assign_materials({look, looks.outline});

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

// Helmet, visor, vest and webbing, belt, gloves and boots: the parts that make the figure read as
// a soldier at a glance.
void dress(engine::Entity& upper, engine::Entity& torso, const Looks& l) {
  using engine::Mesh;
  engine::Entity* head = upper.find_child("Head");
  engine::Entity* left_arm = upper.find_child("LeftArm");
  engine::Entity* right_arm = upper.find_child("RightArm");
  trim(*head, "Helmet", Mesh::sphere(0.165f), {0.0f, 0.055f, -0.01f}, l.helmet, l, {}, {1.0f, 0.72f, 1.06f});
  trim(*head, "HelmetBrim", Mesh::box({0.31f, 0.03f, 0.34f}), {0.0f, 0.02f, -0.005f}, l.helmet, l);
  trim(*head, "Visor", Mesh::box({0.2f, 0.055f, 0.04f}), {0.0f, 0.0f, 0.118f}, l.visor, l);
  trim(torso, "Vest", Mesh::box({0.48f, 0.38f, 0.31f}), {0.0f, 0.04f, 0.0f}, l.gear, l);
  for (int i = 0; i < 3; ++i)
    trim(torso, "Pouch", Mesh::box({0.1f, 0.11f, 0.06f}), {-0.13f + 0.13f * static_cast<float>(i), -0.06f, 0.17f}, l.gear, l);
  trim(torso, "Belt", Mesh::box({0.46f, 0.06f, 0.28f}), {0.0f, -0.25f, 0.0f}, l.boots, l);
  for (engine::Entity* arm : {left_arm, right_arm}) trim(*arm, "Glove", Mesh::box({0.11f, 0.09f, 0.12f}), {0.0f, -0.3f, 0.0f}, l.boots, l);
  for (const char* leg_name : {"LeftLeg", "RightLeg"}) {
    engine::Entity* leg = upper.parent()->find_child(leg_name);
    trim(*leg, "Boot", Mesh::box({0.18f, 0.15f, 0.29f}), {0.0f, -0.37f, 0.045f}, l.boots, l);
    trim(*leg, "KneePad", Mesh::box({0.15f, 0.1f, 0.05f}), {0.0f, -0.03f, 0.105f}, l.gear, l);
  }
}

// Where the rifle is held in the upper body's space, and where his rounds leave from.
constexpr glm::vec3 kRifleAt{0.1f, 1.28f, 0.36f};
constexpr glm::vec3 kRoundsLeaveFrom{0.2f, 1.44f, 0.65f};

// The rifle, held in both hands before the chest: grip in the right hand, fore-end in the left.
engine::Entity& rifle(engine::Entity& upper, const Looks& l) {
  using engine::Mesh;
  engine::Entity& gun = upper.engine().create_entity("Rifle", &upper);
  gun.transform().local_position = kRifleAt;
  add_view(gun, Mesh::box({0.06f, 0.09f, 0.46f}), false).assign_materials({l.gun, l.outline});
  trim(gun, "Barrel", Mesh::box({0.03f, 0.03f, 0.26f}), {0.0f, 0.015f, 0.35f}, l.gun, l);
  trim(gun, "Magazine", Mesh::box({0.045f, 0.15f, 0.07f}), {0.0f, -0.1f, 0.08f}, l.gun, l, {12.0f, 0.0f, 0.0f});
  trim(gun, "Stock", Mesh::box({0.05f, 0.08f, 0.2f}), {0.0f, -0.02f, -0.3f}, l.gun, l);
  // His rounds leave from where they always have (ahead of the right shoulder), so that how he
  // looks never changes where his shots go.
  engine::Entity& muzzle = upper.engine().create_entity(EnemyAgent::kMuzzleName, &gun);
  muzzle.transform().local_position = kRoundsLeaveFrom - kRifleAt;
  // A flash at the barrel's end on every shot.
  engine::Entity& flash_at = upper.engine().create_entity(kMuzzleFlashName, &gun);
  flash_at.transform().local_position = glm::vec3(0.0f, 0.015f, 0.5f);
  auto& flash = flash_at.add<engine::ParticleEmitter>();
  flash.play_when_enabled = false;
  flash.looping = false;
  flash.duration = 0.05f;
  flash.start_lifetime = 0.06f;
  flash.start_speed = 1.5f;
  flash.start_size = 0.22f;
  flash.start_color = glm::vec4(1.0f, 0.78f, 0.38f, 1.0f);
  flash.emission_rate = 0.0f;
  flash.bursts = {{0.0f, 4, 1, 0.01f}};
  return gun;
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
    const Looks looks = soldier_looks(settings);
    root.tag = kSoldierTag;
    root.layer = kit::kEnemyMoverLayer;

    root.add<engine::CapsuleMover>(EnemyAgent::kRadius, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
    auto& health = root.add<EnemyAgentHealth>(settings.health);
    health.corpseSeconds = settings.corpse_seconds;

    engine::Entity& model = engine.create_entity("Model", &root);
    std::vector<engine::WeakRef<engine::Entity>> bones;
    for (const BodyPartDef& def : kLegs) make_part(model, def, settings, looks, looks.trousers, false, bones);
    engine::Entity& upper = engine.create_entity(EnemyAgent::kUpperBodyName, &model);
    engine::Entity* torso = nullptr;
    for (const BodyPartDef& def : kUpper) {
      const bool is_torso = torso == nullptr;  // the torso comes first and carries the main mesh
      const engine::MaterialRef& look = def.head ? looks.skin : looks.jacket;
      engine::Entity& part = make_part(upper, def, settings, looks, look, is_torso, bones);
      if (is_torso) torso = &part;
    }
    dress(upper, *torso, looks);
    rifle(upper, looks);
    // The ragdoll's joints: every limb hangs from the torso.
    for (const JointDef& j : kJoints) {
      engine::Entity* part = upper.find_child(j.part);
      if (!part) part = model.find_child(j.part);
      auto* parent_body = torso->find<engine::Body>();
      if (!part || !parent_body) continue;
      auto& joint = part->add<engine::Joint>(*parent_body, j.pivot);
      joint.axis = glm::vec3(0.0f, j.pivot.y > 0.0f ? -1.0f : 1.0f, 0.0f);
      joint.swing_limit = j.swing;
      joint.twist_limit = j.twist;
    }

    if (auto* skinned = torso->find<engine::SkinnedMeshView>()) {
      skinned->bones = bones;
      skinned->root_bone = &model;
    }

    auto& animator = root.add<engine::Animator>();
    animator.set_controller(soldier_animation_graph(settings.reload_seconds));
    root.add<EnemyAgent>(settings);
    root.add<Ragdoll>();
    root.add<ShotFlash>();
    root.add<agents::EnemyMesh>().mainMesh = torso;

    if (settings.health_bar) {
      auto& bar = root.add<kit::HealthBar>();
      bar.healthLink = kit::RemoteFloatHealth(&health, "Health");
      bar.HealthbarPrefab = kit::health_bar_template();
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
