/*
 * Builds the entity tree of one bot body out of small tables of parts and guns, and wraps that
 * work in templates. bot_template captures a team and its settings, and build_bot runs on a fresh
 * root entity when the template is instantiated. build_bot passes each table row to hit_part, trim
 * or hit_shape, which create child entities, and keeps pointers to a few parts so that the weapon,
 * the main mesh and the health bar can be wired to them afterwards. The rows therefore have to be
 * turned into parts before that wiring. The animation graph is the one object shared by all
 * bodies.
 */
#include "arena/bot_template.hpp"

#include "agents/ragdoll.hpp"
#include "arena/kv_ai_shooter_weapon.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/net/net_object.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "arena/kv_ai_shooter_health.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_layers.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_template.hpp"
#include "weapons/kv_bullet.hpp"
#include "core/weapon_audio.hpp"
#include "weapons/weapon_templates.hpp"

namespace arena {
namespace {

constexpr glm::vec4 kUniform{0.40f, 0.42f, 0.44f, 1.0f};
constexpr glm::vec4 kGear{0.14f, 0.15f, 0.16f, 1.0f};
constexpr glm::vec4 kVisor{0.05f, 0.07f, 0.09f, 1.0f};
constexpr glm::vec4 kGunMetal{0.11f, 0.11f, 0.12f, 1.0f};

// The outline colour goes into every material, but "_Outline" starts at zero on each of them. Only
// the shader name sets the outline pass apart from the ordinary surfaces.
engine::MaterialRef material(const std::string& name, const glm::vec4& color, const glm::vec4& outline,
                             const char* shader = "Standard") {
  auto m = engine::make_material(name, shader);
  m->set_color(color);
  m->set_float("_Outline", 0.0f);
  m->set_color("_OutlineColor", outline);
  return m;
}

// The materials of one body, made once in build_bot and handed down by reference. Body parts and
// guns take two of them, a surface and the outline; trim pieces take a single one.
struct Looks {
  engine::MaterialRef uniform, gear, team, visor, gun, outline;
};

enum class Shape { Box, Sphere };

// One row of a body table. Positions are part centres measured from the feet, because neither
// Model nor UpperBody is given an offset. A leg centred at 0.45 and 0.86 tall reaches from 0.02 to
// 0.88, and the torso above it from 0.92 to 1.48.
struct PartDef {
  const char* name;
  Shape shape;
  glm::vec3 position;
  glm::vec3 size;  // a sphere's diameter in x
  float mass;
  bool head;
};

constexpr PartDef kLegs[] = {
    {"LeftLeg", Shape::Box, {-0.11f, 0.45f, 0.0f}, {0.17f, 0.86f, 0.2f}, 8.0f, false},
    {"RightLeg", Shape::Box, {0.11f, 0.45f, 0.0f}, {0.17f, 0.86f, 0.2f}, 8.0f, false},
};
// The order and the names matter here. build_bot takes the first row as the torso with the main
// mesh, finds the head by its flag and the arms by the names "LeftArm" and "RightArm", then
// dereferences all four without a check. Dropping or renaming one of these rows leaves a null
// pointer behind.
constexpr PartDef kUpper[] = {
    {"Torso", Shape::Box, {0.0f, 1.2f, 0.0f}, {0.46f, 0.56f, 0.28f}, 20.0f, false},
    {"Head", Shape::Sphere, {0.0f, 1.66f, 0.0f}, {0.26f, 0.26f, 0.26f}, 4.0f, true},
    {"LeftArm", Shape::Box, {-0.31f, 1.2f, 0.0f}, {0.12f, 0.56f, 0.14f}, 3.0f, false},
    {"RightArm", Shape::Box, {0.31f, 1.2f, 0.0f}, {0.12f, 0.56f, 0.14f}, 3.0f, false},
};

// Creates one body part with its mesh, collider and rigid body, and appends it to `bones`. The
// caller gets the part back so that trim can be hung on it. `main_mesh` is true for the torso
// alone.
engine::Entity& hit_part(engine::Entity& parent, const PartDef& def, const BotBodySettings& s, const Looks& looks,
                         bool main_mesh, std::vector<engine::WeakRef<engine::Entity>>& bones) {
  engine::Entity& part = parent.engine().create_entity(def.name, &parent);
  part.layer = kit::kHitBoxLayer;
  part.tag = "AI";
  part.transform().local_position = def.position;
  const engine::Mesh mesh = def.shape == Shape::Sphere ? engine::Mesh::sphere(def.size.x * 0.5f) : engine::Mesh::box(def.size);
  // Both kinds of view are reached through their common base, so the two material slots are
  // assigned in one place whichever branch ran.
  engine::Drawable* view = nullptr;
  if (main_mesh) {
    auto& skinned = part.add<engine::SkinnedMeshView>();
    skinned.set_mesh(mesh);
    view = &skinned;
  } else {
    auto& rigid = part.add<engine::MeshView>();
    rigid.set_mesh(mesh);
    view = &rigid;
  }
  view->assign_materials({looks.uniform, looks.outline});
  // The parts are the ragdoll's: out of the physics world while the bot lives (two hit shapes
  // stand in for them, far cheaper to keep in place), in it once the body falls.
  engine::Collider* collider = nullptr;
  if (def.shape == Shape::Sphere) collider = &part.add<engine::SphereCollider>(def.size.x * 0.5f);
  else collider = &part.add<engine::BoxCollider>(def.size);
  collider->set_enabled(false);
  auto& body = part.add<engine::Body>(def.mass);
  // Kinematic as well as disabled: switching the body on is not enough to make it fall, the
  // kinematic flag has to be cleared too.
  body.set_kinematic(true);
  body.set_drag(0.1f);
  body.set_angular_drag(0.5f);
  body.set_enabled(false);
  // Weak references, so the bone list never keeps a destroyed part alive. The order of the calls
  // is the order of the bones.
  bones.emplace_back(&part);
  return part;
}

/// A live hit shape (tag "AI"): a box or a sphere that follows the body and takes its hits.
void hit_shape(engine::Entity& parent, const char* name, Shape shape, glm::vec3 position, glm::vec3 size,
               float multiplier) {
  // The collider is left enabled here, unlike those of hit_part, and the hit box component carries
  // the damage factor for this shape.
  engine::Entity& hit = parent.engine().create_entity(name, &parent);
  hit.layer = kit::kHitBoxLayer;
  hit.tag = "AI";
  hit.transform().local_position = position;
  if (shape == Shape::Sphere) hit.add<engine::SphereCollider>(size.x * 0.5f);
  else hit.add<engine::BoxCollider>(size);
  hit.add<arena::kv_AIShooterHitBox>(multiplier);
}

/// A piece that only shows (no collider), under `parent` at a local position.
void trim(engine::Entity& parent, const char* name, glm::vec3 position, glm::vec3 size, const engine::MaterialRef& m) {
  // Trim has no "AI" tag and no collider, so it cannot take a hit in place of the shape beneath
  // it.
  engine::Entity& piece = parent.engine().create_entity(name, &parent);
  piece.layer = kit::kHitBoxLayer;
  piece.transform().local_position = position;
  auto& view = piece.add<engine::MeshView>();
  view.set_mesh(engine::Mesh::box(size));
  view.assign_material(m);
}

// One row of the gun table. `size` is the full box with z along the barrel, and `reload_sounds` is
// how many entries the reload list gets. The clip is held as a view, so it must name text that
// lives as long as the program, as the weapons::audio constants do.
struct GunDef {
  const char* name;
  int gun_id;
  int bullets;
  float attack_rate;
  float damage;
  std::string_view fire_clip;
  int reload_sounds;
  glm::vec3 size;
};

// The bots' guns: steady rifles most of the time; the carbine sprays, the shotgun is a single
// heavy slug at the bots' range. Damage per round is below the player's guns so that a fight
// with a bot lasts a few seconds.
constexpr GunDef kGuns[] = {
    {"Rifle", 1, 30, 0.14f, 9.0f, weapons::audio::kFireRifleA, 4, {0.07f, 0.1f, 0.62f}},
    {"Carbine", 10, 45, 0.09f, 6.0f, weapons::audio::kFireMinigunA, 5, {0.08f, 0.11f, 0.5f}},
    {"Shotgun", 3, 6, 0.85f, 28.0f, weapons::audio::kFireShotgunA, 3, {0.07f, 0.09f, 0.58f}},
};

// Assembles the whole body under `root`: identity and network object first, then the parts, the
// guns, and last the components that need pointers to them.
void build_bot(engine::Entity& root, kit::Team team, const BotBodySettings& settings) {
  engine::Engine& engine = root.engine();
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  const glm::vec4 team_color = team == kit::Team::Recon ? data.Team2Color : data.Team1Color;
  const glm::vec4 outline(0.725f, 0.0f, 0.0f, 1.0f);
  const Looks looks{material("BotUniform", kUniform, outline), material("BotGear", kGear, outline),
                    material(team == kit::Team::Recon ? "BotRecon" : "BotDelta", team_color, outline),
                    material("BotVisor", kVisor, outline), material("BotGun", kGunMetal, outline),
                    material("BotOutline", outline, outline, "Outline")};
  root.tag = "AI";
  // The root sits on the mover layer while parts and hit shapes sit on the hit box layer, so
  // queries can tell the moving body from the shapes that take shots.
  root.layer = kit::kEnemyMoverLayer;
  // The master moves the bots; every other client's copies follow the poses it streams.
  root.add<engine::net::NetObject>().set_streams_pose(true);

  // The name is the agent's own constant rather than a literal, so both sides agree on it. The
  // height of 1.25 falls inside the torso.
  engine::Entity& aim = engine.create_entity(arena::kv_AIShooterAgent::kAimTargetName, &root);
  aim.transform().local_position = {0.0f, 1.25f, 0.0f};
  engine::Entity& grenade_point = engine.create_entity("GrenadePoint", &root);
  grenade_point.transform().local_position = {0.25f, 1.6f, 0.3f};

  engine::Entity& model = engine.create_entity("Model", &root);
  std::vector<engine::WeakRef<engine::Entity>> bones;
  for (const PartDef& def : kLegs) hit_part(model, def, settings, looks, false, bones);
  // Everything above the legs hangs here, guns included, so turning this entity carries the arms,
  // the head and the weapon along and leaves the legs where they are.
  engine::Entity& upper = engine.create_entity("UpperBody", &model);
  engine::Entity* torso = nullptr;
  engine::Entity* head = nullptr;
  engine::Entity* left_arm = nullptr;
  engine::Entity* right_arm = nullptr;
  for (const PartDef& def : kUpper) {
    // True for the first row only, because `torso` is filled right after that row is built.
    const bool is_torso = torso == nullptr;
    engine::Entity& part = hit_part(upper, def, settings, looks, is_torso, bones);
    if (is_torso) torso = &part;
    if (def.head) head = &part;
    if (std::string_view(def.name) == "LeftArm") left_arm = &part;
    if (std::string_view(def.name) == "RightArm") right_arm = &part;
  }
  // The helmet sits square on the head; the stripe runs over its crown from front to back.
  trim(*head, "Helmet", {0.0f, 0.09f, 0.0f}, {0.3f, 0.12f, 0.32f}, looks.gear);
  // Positions of trim are relative to the part. The helmet's top is at 0.09 + 0.06 = 0.15 and the
  // stripe spans 0.1425 to 0.1675, so it sinks slightly into the helmet and still stands proud of
  // it.
  trim(*head, "HelmetStripe", {0.0f, 0.155f, 0.0f}, {0.12f, 0.025f, 0.34f}, looks.team);
  trim(*head, "Visor", {0.0f, 0.0f, 0.13f}, {0.22f, 0.07f, 0.03f}, looks.visor);
  // Slightly larger than the arm, 0.14 by 0.16 against 0.12 by 0.14, so the band's sides lie 0.01
  // outside the arm's and do not share a plane with them.
  trim(*left_arm, "Armband", {0.0f, 0.12f, 0.0f}, {0.14f, 0.1f, 0.16f}, looks.team);
  trim(*right_arm, "Armband", {0.0f, 0.12f, 0.0f}, {0.14f, 0.1f, 0.16f}, looks.team);
  trim(*torso, "Shoulders", {0.0f, 0.25f, 0.0f}, {0.5f, 0.06f, 0.3f}, looks.team);
  trim(*torso, "Vest", {0.0f, -0.02f, 0.02f}, {0.48f, 0.4f, 0.3f}, looks.gear);
  hit_shape(upper, "HitHead", Shape::Sphere, {0.0f, 1.66f, 0.0f}, glm::vec3(0.3f), settings.head_multiplier);
  // Spans heights 0.02 to 1.50, legs and torso in one box. The head sphere has radius 0.15 around
  // 1.66 and begins at 1.51, so the two shapes do not overlap and the head factor stays with the
  // head.
  hit_shape(model, "HitBody", Shape::Box, {0.0f, 0.76f, 0.0f}, {0.62f, 1.48f, 0.3f}, 1.0f);

  auto& weapon = root.add<kv_AIShooterWeapon>();
  // The weapon list ends up in the order of kGuns, so an index into one is an index into the
  // other.
  for (const GunDef& g : kGuns) {
    engine::Entity& gun = engine.create_entity(g.name, &upper);
    gun.transform().local_position = {0.2f, 1.42f, 0.34f};
    auto& view = gun.add<engine::MeshView>();
    view.set_mesh(engine::Mesh::box(g.size));
    view.assign_materials({looks.gun, looks.outline});
    engine::Entity& muzzle = engine.create_entity("Muzzle", &gun);
    // Just past the front face of the gun: for the rifle 0.62 / 2 + 0.02 = 0.33 along z.
    muzzle.transform().local_position = {0.0f, 0.02f, g.size.z * 0.5f + 0.02f};
    // Each gun starts hidden, so a body shows none until one is activated.
    gun.set_active(false);
    AIWeapon w;
    w.Name = g.name;
    w.GunID = g.gun_id;
    w.Bullets = g.bullets;
    w.AttackRate = g.attack_rate;
    w.Damage = g.damage;
    w.BulletName = "Bullet";
    w.WeaponObject = &gun;
    w.FirePoint = &muzzle;
    w.FireAudio = weapons::audio::clip(engine, g.fire_clip);
    // The same clip is added several times; between the guns only the number of entries differs.
    for (int i = 0; i < g.reload_sounds; ++i) w.ReloadAudio.push_back(weapons::audio::clip(engine, weapons::audio::kReload1));
    weapon.m_AIWeapons.push_back(std::move(w));
  }
  weapon.Grenade = weapons::grenade_template();
  weapon.GrenadeFirePoint = &grenade_point;
  // Without presentation no source is assigned, so code that plays shots has to allow for its
  // absence.
  if (settings.presentation) weapon.FireSource = &root.add<engine::SoundSource>();

  // Bones are in build order: left leg, right leg, torso, head, left arm, right arm. This has to
  // wait until every part exists, since the skinned view gets a copy of the list.
  if (auto* skinned = torso->find<engine::SkinnedMeshView>()) {
    skinned->bones = bones;
    skinned->root_bone = &model;
  }
  if (settings.presentation) root.add<engine::Animator>().set_controller(bot_animation_graph());
  auto& agent = root.add<arena::kv_AIShooterAgent>();
  agent.SetMainMesh(torso);
  auto& health = root.add<arena::kv_AIShooterHealth>();
  // Sets both values from one setting, so a bot starts at full health whatever that setting is.
  health.health = health.maxHealth = settings.health;
  root.add<agents::Ragdoll>();
  if (settings.health_bar) {
    auto& bar = root.add<kit::HealthBar>();
    // The bar is linked to the health component by field name instead of being given a number, so
    // the component must keep a field of that name.
    bar.healthLink = kit::RemoteFloatHealth(&health, arena::kv_AIShooterHealth::kHealthField);
    bar.HealthbarPrefab = kit::health_bar_template(team_color);
    // Above the top of the helmet stripe, which ends at about 1.83.
    bar.yOffset = 2.1f;
  }
}

}  // namespace

std::shared_ptr<engine::AnimationGraph> bot_animation_graph() {
  // Built on the first call and then shared by every animator, so a change to the graph would
  // reach all bots at once.
  static const std::shared_ptr<engine::AnimationGraph> graph = [] {
    auto c = std::make_shared<engine::AnimationGraph>();
    c->add_state("Idle", 2.0f, true)
        .add_state("Walk", 1.0f, true)
        .add_state("Run", 0.7f, true)
        .add_state("Aim", 1.0f, true)
        .add_state("Fire", 0.12f)
        .add_state("Reload", 2.2f)
        .add_state("Death", 1.2f)
        .add_int("UpperState")
        .add_int("GunType")
        .add_trigger("Grenade");
    return c;
  }();
  return graph;
}

engine::Template unseen_round_template() {
  // Only the bullet component is added, with no view of any kind, so the round can fly without
  // anything to draw.
  return engine::Template("bullet", [](engine::Entity& root) {
    root.layer = kit::kEffectLayer;
    root.add<weapons::kv_Bullet>();
  });
}

engine::Template bot_template(kit::Team team, const BotBodySettings& settings) {
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  // SpawnBody in kv_AIMananger picks the spawn name by the same rule from the same data. The two
  // choices must stay in step, or the spawn asks for a name that no template carries.
  const std::string name = team == kit::Team::Recon ? data.BotTeam2 : data.BotTeam1;
  // Team and settings are captured by value because the template is used after this call has
  // returned, when a reference to a default argument would be gone.
  return engine::Template(name, [team, settings](engine::Entity& root) { build_bot(root, team, settings); });
}

}  // namespace arena
