/*
 * Describes the weapons' spawned objects in code: each function returns a named template whose
 * lambda adds the components to an empty root entity and sets their values. The grenade template
 * nests the explosion template, which its projectile spawns when the countdown ends. The round,
 * blood and decals go through the object pool instead, under the names given in
 * register_effect_templates. effect_pool is the way in to that pool and fills it when it has to be
 * created.
 */
#include "weapons/weapon_templates.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/trail.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_object_pool.hpp"
#include "weapons/decal_destroyer.hpp"
#include "weapons/kv_blast.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_projectile.hpp"
#include "core/weapon_audio.hpp"

#include <string>

namespace weapons {
namespace {

// Makes a new material on each call, so recolouring one object's material leaves the others alone.
engine::MaterialRef solid(const char* name, const glm::vec4& color, const char* shader = "Standard") {
  auto material = engine::make_material(name, shader);
  material->set_color(color);
  return material;
}

// The names must match those registered with the pool. One without its own case, plain "decal"
// included, gets the near-black colour at the end.
glm::vec4 decal_color(const std::string& name) {
  if (name == "decalw") return {0.22f, 0.14f, 0.07f, 1.0f};   // splintered wood
  if (name == "decalc") return {0.30f, 0.30f, 0.30f, 1.0f};   // chipped concrete
  if (name == "decalm") return {0.12f, 0.12f, 0.13f, 1.0f};   // dented metal
  if (name == "decals") return {0.36f, 0.29f, 0.19f, 1.0f};   // kicked-up dirt
  if (name == "decalwt") return {0.55f, 0.65f, 0.72f, 0.6f};  // a splash
  return {0.08f, 0.08f, 0.08f, 1.0f};
}

}  // namespace

engine::Template bullet_template() {
  return engine::Template("bullet", [](engine::Entity& root) {
    root.layer = kit::kEffectLayer;
    auto& mesh = root.add<engine::MeshView>();
    mesh.set_mesh(engine::Mesh::box({0.015f, 0.015f, 0.25f}));
    mesh.assign_material(solid("tracer", {1.0f, 0.86f, 0.45f, 1.0f}, "Unlit"));
    mesh.cast_shadows = false;
    // Added before kv_Bullet, which is given this trail's address; both sit on the same root.
    auto& trail = root.add<engine::Trail>();
    trail.time = 0.05f;
    trail.start_width = 0.02f;
    trail.end_width = 0.0f;
    trail.min_vertex_distance = 0.5f;
    trail.assign_material(solid("tracer trail", {1.0f, 0.8f, 0.4f, 0.6f}, "Unlit"));
    auto& bullet = root.add<kv_Bullet>();
    bullet.Trail = &trail;
  });
}

engine::Template blood_template() {
  return engine::Template("blood", [](engine::Entity& root) {
    root.layer = kit::kEffectLayer;
    auto& particles = root.add<engine::ParticleEmitter>();
    particles.looping = false;
    particles.duration = 0.4f;
    particles.start_lifetime = 0.5f;
    particles.start_speed = 2.0f;
    particles.start_size = 0.06f;
    particles.start_color = {0.45f, 0.02f, 0.02f, 1.0f};
    particles.gravity_modifier = 1.0f;
    // With no continuous emission the particles come from the burst alone.
    particles.emission_rate = 0.0f;
    particles.bursts = {{0.0f, 12, 1, 0.01f}};
    auto& destroyer = root.add<DecalDestroyer>();
    // Longer than the particles need: 0.4 s of emission and 0.5 s of life are over after 0.9 s at
    // the latest.
    destroyer.lifeTime = 2.0f;
  });
}

engine::Template decal_template(const char* name) {
  // The name is copied into a string and captured by value, because the lambda can run after the
  // caller's pointer has stopped being valid.
  const std::string decal_name = name;
  return engine::Template(decal_name, [decal_name](engine::Entity& root) {
    root.layer = kit::kEffectLayer;
    // The mark faces out of the surface (the object's forward is the surface normal).
    auto& mark = root.engine().create_entity("Mark", &root);
    mark.layer = kit::kEffectLayer;
    // The small offset keeps the mark out of the surface's own plane, where the two would flicker
    // against each other. It sits on a child so that the root's position and rotation stay those
    // of the hit.
    mark.transform().local_position = {0.0f, 0.0f, 0.004f};
    mark.transform().local_rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    auto& mesh = mark.add<engine::MeshView>();
    mesh.set_mesh(engine::Mesh::quad({0.09f, 0.09f}));
    mesh.assign_material(solid(decal_name.c_str(), decal_color(decal_name), "Decal"));
    mesh.cast_shadows = false;
    auto& dust = root.add<engine::ParticleEmitter>();
    dust.looping = false;
    dust.duration = 0.2f;
    dust.start_lifetime = 0.4f;
    dust.start_speed = 1.2f;
    dust.start_size = 0.05f;
    // The dust takes the mark's colour, so a hit on wood throws up brown and one on concrete grey.
    dust.start_color = decal_color(decal_name);
    dust.emission_rate = 0.0f;
    dust.bursts = {{0.0f, 6, 1, 0.01f}};
    root.add<DecalDestroyer>().lifeTime = 5.0f;
  });
}

engine::Template explosion_template() {
  return engine::Template("Explosion", [](engine::Entity& root) {
    root.layer = kit::kEffectLayer;
    auto& blast = root.add<kv_Blast>();
    blast.explosionRadius = kGrenadeBlastRadius;
    // A default only: when a grenade projectile spawns this blast, GoOff overwrites it with the
    // damage of the throw.
    blast.explosionDamage = 100.0f;
    blast.DisappearIn = 3.0f;
    auto& fire = root.add<engine::ParticleEmitter>();
    fire.looping = false;
    fire.duration = 0.3f;
    fire.start_lifetime = 0.8f;
    fire.start_speed = 6.0f;
    fire.start_size = 0.6f;
    fire.start_color = {1.0f, 0.6f, 0.2f, 1.0f};
    fire.emission_rate = 0.0f;
    fire.bursts = {{0.0f, 40, 1, 0.01f}};
    auto& light = root.add<engine::Light>();
    light.type = engine::LightType::Point;
    light.color = {1.0f, 0.7f, 0.35f, 1.0f};
    light.intensity = 4.0f;
    light.range = 12.0f;
    auto& sound = root.add<engine::SoundSource>();
    sound.clip = audio::clip(root.engine(), audio::kExplosion);
    sound.set_spatial_blend(1.0f);
    sound.set_max_distance(120.0f);
    // The sound starts by itself when the object is enabled, so whoever spawns the explosion needs
    // no extra call. A spatial blend of 1 makes it fully positional.
    sound.play_when_enabled = true;
  });
}

engine::Template grenade_template() {
  return engine::Template("Grenade", [](engine::Entity& root) {
    // kv_Projectile::on_contact ignores objects with this tag, so a projectile that goes off on
    // contact is not triggered by hitting this grenade.
    root.tag = "Projectile";
    root.layer = kit::kProjectileLayer;
    auto& mesh = root.add<engine::MeshView>();
    mesh.set_mesh(engine::Mesh::sphere(0.045f));
    mesh.assign_material(solid("grenade", {0.30f, 0.34f, 0.22f, 1.0f}));
    // Slightly larger than the visible ball of 0.045, so the mesh stays clear of the surface it
    // rests on.
    auto& collider = root.add<engine::SphereCollider>(0.05f);
    collider.set_bounciness(0.2f);
    collider.set_friction(0.8f);
    auto& body = root.add<engine::Body>(0.4f);
    // Enough drag that a grenade comes to rest near where it lands instead of rolling on for metres.
    body.set_angular_drag(6.0f);
    body.set_drag(0.9f);
    // Continuous collision keeps a fast throw from passing through thin walls: at a speed of 75, a
    // step of 1/60 s moves the ball 1.25 units, far more than its 0.1 diameter.
    body.set_continuous(true);
    auto& projectile = root.add<kv_Projectile>();
    projectile.m_Type = ProjectileType::Grenade;
    projectile.OnHit = false;
    // SetUp starts this countdown because OnHit is false; a grenade spawned without SetUp never
    // goes off.
    projectile.TimeToExploit = kGrenadeFuseSeconds;
    projectile.explosion = explosion_template();
  });
}

// Makes 24 rounds, 4 blood effects and 2 of each of the six decals, 40 objects in all. A new decal
// needs its name in this list and, for its own colour, a case in decal_color.
void register_effect_templates(kit::kv_ObjectPool& pool) {
  pool.RegisterTemplate("bullet", bullet_template(), 24);
  pool.RegisterTemplate("blood", blood_template(), 4);
  for (const char* name : {"decal", "decalw", "decalc", "decalm", "decals", "decalwt"})
    pool.RegisterTemplate(name, decal_template(name), 2);
}

kit::kv_ObjectPool& effect_pool(engine::Engine& engine) {
  // The kit's pool knows nothing of guns, so the weapons fill a new pool with their effects.
  const bool fresh = engine.find_first<kit::kv_ObjectPool>(true) == nullptr;
  // The search above must come first, because this call creates the pool if there is none and
  // `fresh` could then never be true. A pool that already exists is returned as it is, so the
  // effects are not registered twice.
  kit::kv_ObjectPool& pool = kit::kv_ObjectPool::of(engine);
  if (fresh) register_effect_templates(pool);
  return pool;
}

}  // namespace weapons
