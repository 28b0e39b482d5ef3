/*
 * Assembles the player's guns and their supporting objects in code, inside one engine batch.
 * build_gun_rig first makes sure the shared scene objects exist, then hangs a chain of pivots
 * under the camera, has build_gun create one gun for each selected profile at the end of that
 * chain, and finally adds the manager and hands it the guns. Profile data flows through
 * apply_gun_profile into the gun's fields, while build_gun itself turns the clip names, parts and
 * muzzle position into sounds, meshes and child objects.
 */
#include "weapons/gun_rig.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_camera_shaker.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_gun_bob.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_pick_up_manager.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_player_sync.hpp"
#include "kit/kv_recoil.hpp"
#include "kit/kv_sway_smoother.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "core/gun_set.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "core/weapon_audio.hpp"
#include "weapons/weapon_templates.hpp"

#include <string>

namespace weapons {

// Plain copies, so a second call with another profile overwrites the same fields. Nothing from
// profile.info is read here, and a new field in GunProfile has no effect until it is copied here
// or used in build_gun.
void apply_gun_profile(kv_Gun& gun, const GunProfile& profile) {
  gun.GunID = profile.id;
  gun.CrossHairScale = profile.CrossHairScale;
  gun.bulletsPerClip = profile.bulletsPerClip;
  gun.numberOfClips = profile.numberOfClips;
  gun.maxNumberOfClips = profile.maxNumberOfClips;
  gun.baseSpread = profile.baseSpread;
  gun.maxSpread = profile.maxSpread;
  gun.spreadPerSecond = profile.spreadPerSecond;
  gun.decreaseSpreadPerSec = profile.decreaseSpreadPerSec;
  gun.RecoilAmount = profile.RecoilAmount;
  gun.RecoilSpeed = profile.RecoilSpeed;
  gun.ShakeIntense = profile.ShakeIntense;
  gun.AimFog = profile.AimFog;
  gun.AimSmooth = profile.AimSmooth;
  gun.AimPosition = profile.aimPosition;
  gun.bulletSpeed = profile.bulletSpeed;
  gun.impactForce = profile.impactForce;
  gun.pelletsPerShot = profile.pelletsPerShot;
  gun.delayForSecondFireSound = profile.delayForSecondFireSound;
  gun.roundsPerBurst = profile.roundsPerBurst;
  gun.lagBetweenShots = profile.lagBetweenShots;
  gun.DelayFire = profile.DelayFire;
  gun.CanAuto = profile.CanAuto;
  gun.CanSemi = profile.CanSemi;
  gun.CanSingle = profile.CanSingle;
  gun.SplitReloadAnimation = profile.SplitReloadAnimation;
}
namespace {

// A cylinder reads only size.x and size.y and a sphere only size.x; the box uses the whole vector
// and is also the result for a shape value without a case.
engine::Mesh mesh_of(const GunModelPart& part) {
  switch (part.shape) {
    case GunModelPart::Shape::Cylinder: return engine::Mesh::cylinder(part.size.x, part.size.y);
    case GunModelPart::Shape::Sphere: return engine::Mesh::sphere(part.size.x);
    case GunModelPart::Shape::Box: break;
  }
  return engine::Mesh::box(part.size);
}

// The position is local to the parent. Creating rig objects through this helper is what puts them
// on the gun rig layer, since the layer is set on each object separately.
engine::Entity& child(engine::Entity& parent, const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
  auto& object = parent.engine().create_entity(name, &parent);
  object.transform().local_position = position;
  object.layer = kit::kGunRigLayer;
  return object;
}

// Builds the state graph for the head's motion. The integer "Reload" drives the reload states: 1
// enters Reload1 and 2 enters Reload2 from any state, and setting it back to 0 blends to Idle over
// 0.15 seconds. It must be reset to 0, because neither reload state has an exit at its end.
std::shared_ptr<engine::AnimationGraph> head_controller() {
  auto c = std::make_shared<engine::AnimationGraph>();
  c->add_state("Idle", 1.0f, true)
      .add_state("SwichtGun", 0.6f)
      .add_state("TakeGun", 1.0f)
      .add_state("Sniper", 0.5f)
      .add_state("Insert", 0.3f)
      .add_state("Reload1", 0.7f, true)
      .add_state("Reload2", 0.7f, true)
      .add_int("Reload");
  auto transition = [&](std::string from, std::string to, std::vector<engine::AnimationCondition> conditions,
                        float duration, bool at_end) {
    engine::AnimationTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.has_exit_time = at_end;
    c->add_transition(std::move(t));
  };
  // These four return to Idle by themselves when they finish. No transition leads into them, so
  // they have to be played by name.
  for (const char* once : {"SwichtGun", "TakeGun", "Sniper", "Insert"}) transition(once, "Idle", {}, 0.1f, true);
  const std::string any(engine::AnimationGraph::kAnyState);
  transition(any, "Reload1", {engine::AnimationCondition::int_equals("Reload", 1)}, 0.15f, false);
  transition(any, "Reload2", {engine::AnimationCondition::int_equals("Reload", 2)}, 0.15f, false);
  transition("Reload1", "Idle", {engine::AnimationCondition::int_equals("Reload", 0)}, 0.15f, false);
  transition("Reload2", "Idle", {engine::AnimationCondition::int_equals("Reload", 0)}, 0.15f, false);
  return c;
}

// Makes a one-shot emitter: it neither loops nor starts when enabled, and with an emission rate of
// 0 its particles come from the burst alone. Whoever holds the returned reference has to play it
// for each shot.
engine::ParticleEmitter& effect(engine::Entity& parent, const char* name, glm::vec3 position, float size,
                               glm::vec4 color, float speed, float lifetime) {
  auto& object = child(parent, name, position);
  auto& particles = object.add<engine::ParticleEmitter>();
  particles.play_when_enabled = false;
  particles.looping = false;
  particles.duration = 0.05f;
  particles.start_lifetime = lifetime;
  particles.start_speed = speed;
  particles.start_size = size;
  particles.start_color = color;
  particles.emission_rate = 0.0f;
  particles.bursts = {{0.0f, 4, 1, 0.01f}};
  return particles;
}

kv_Gun& build_gun(engine::Entity& pivot, const GunProfile& profile) {
  engine::Engine& e = pivot.engine();
  auto& object = child(pivot, "Gun " + std::to_string(profile.id) + " " + profile.info.Name, profile.hipPosition);
  // The gun stays inactive after the batch ends, until something activates it.
  object.set_active(false);

  auto& source = object.add<engine::SoundSource>();
  source.set_spatial_blend(0.0f);
  auto& animator = object.add<weapons::kv_WeaponAnimator>();
  animator.drawLength = profile.drawLength;
  // The throw outlasts the release by 0.4 seconds: with a DelayFire of 0.5 the release comes at
  // 0.5 and the throw ends at 0.9.
  animator.throwLength = profile.DelayFire + 0.4f;
  animator.releaseTime = profile.DelayFire;

  auto& gun = object.add<kv_Gun>();
  apply_gun_profile(gun, profile);
  gun.TakeSound = audio::clip(e, audio::kDraw);
  // Knives and grenades get no dry-fire sound, and further down no muzzle flash or shell, so code
  // using those fields must allow for them being unset. The same holds for a sound whose clip name
  // is empty in the profile.
  if (profile.info.Type != GunType::Knife && profile.info.Type != GunType::Grenade)
    gun.DryFireSound = audio::clip(e, audio::kDryFire);
  if (!profile.fireClip.empty()) gun.FireSound = audio::clip(e, profile.fireClip);
  if (!profile.reloadClip.empty()) gun.ReloadSound = audio::clip(e, profile.reloadClip);
  if (!profile.reload2Clip.empty()) gun.ReloadSound2 = audio::clip(e, profile.reload2Clip);
  if (!profile.reload3Clip.empty()) gun.ReloadSound3 = audio::clip(e, profile.reload3Clip);

  auto& model = child(object, "Model");
  for (std::size_t i = 0; i < profile.parts.size(); ++i) {
    const GunModelPart& part = profile.parts[i];
    auto& solid = child(model, "Part " + std::to_string(i), part.position);
    solid.transform().set_local_euler_angles(part.euler);
    auto& mesh = solid.add<engine::MeshView>();
    mesh.set_mesh(mesh_of(part));
    auto material = engine::make_material("gun part", "Standard");
    material->set_color(part.color);
    mesh.assign_material(material);
    mesh.cast_shadows = false;
  }

  // The muzzle hangs from the gun object and not from the model, so it stays put if the model is
  // hidden or moved.
  auto& muzzle = child(object, "MuzzlePoint", profile.muzzle);
  gun.muzzlePoint = &muzzle;
  if (profile.info.Type != GunType::Knife && profile.info.Type != GunType::Grenade) {
    gun.muzzleFlash = &effect(muzzle, "MuzzleFlash", glm::vec3(0.0f), 0.12f, {1.0f, 0.8f, 0.4f, 1.0f}, 1.0f, 0.05f);
    gun.shell = &effect(object, "Shell", {0.04f, 0.03f, 0.05f}, 0.015f, {0.8f, 0.65f, 0.3f, 1.0f}, 2.0f, 0.6f);
  }
  if (profile.info.Type == GunType::Grenade) {
    gun.grenade = grenade_template();
    gun.OnAmmoLauncher.emplace_back(&model);
  }
  // A second source beside the one added at the top, for these two types only; on other guns
  // DelaySource is not set here.
  if (profile.info.Type == GunType::Shotgun || profile.info.Type == GunType::Sniper) {
    auto& delay = object.add<engine::SoundSource>();
    gun.DelaySource = &delay;
  }
  return gun;
}

// Returns the scene's existing component if there is one and creates an entity for it otherwise,
// so building a second rig shares these objects instead of duplicating them.
template <typename T>
T& scene_component(engine::Engine& e, const char* name) {
  if (auto* existing = e.find_first<T>(true)) return *existing;
  return e.create_entity(name).template add<T>();
}

}  // namespace

GunRig build_gun_rig(engine::Entity& player_camera, const GunRigOptions& options) {
  engine::Engine& e = player_camera.engine();
  GunRig result;
  // Components made from here on wake at end_batch, after their fields have been filled in below.
  // Keep each exit path behind end_batch, since an early return would leave the batch open.
  e.begin_batch();

  // What the scene shares: one of each, made here when the scene has none.
  weapons::effect_pool(e);
  scene_component<kit::kv_PickUpManager>(e, "PickUpManager");
  scene_component<kit::kv_Crosshair>(e, "Crosshair");
  scene_component<kit::kv_PlayerInterface>(e, "PlayerInterface");
  scene_component<kit::kv_LoadoutDisplay>(e, "LoadoutDisplay");
  scene_component<weapons::kv_WeaponSwitcher>(e, "WeaponSwitcher");
  scene_component<kit::kv_TouchControls>(e, "TouchControls");
  // The camera is assigned even when the sensor already existed, so the rig built last decides
  // which camera it uses.
  scene_component<kit::kv_AutoFire>(e, "AutoFireSensor").PlayerCamera = &player_camera;
  auto& physics = engine::Physics::of(e);
  // These two settings apply to the whole physics world, not just to this rig: projectiles and
  // pick-ups stop colliding with the player layer.
  physics.set_layer_collision(kit::kProjectileLayer, kit::kPlayerLayer, false);
  physics.set_layer_collision(kit::kPickupLayer, kit::kPlayerLayer, false);

  if (!player_camera.find<kit::kv_CameraShaker>()) player_camera.add<kit::kv_CameraShaker>();

  auto& rig = child(player_camera, "GunRig");
  auto& source = rig.add<engine::SoundSource>();
  rig.add<kit::kv_WeaponSync>();
  rig.add<kit::kv_PlayerSync>();

  auto& head = child(rig, "HeadAnimator");
  auto& head_animator = head.add<engine::Animator>();
  head_animator.set_controller(head_controller());

  // Sits beside the recoil chain, not inside it, so recoil, sway and bob do not shift where throws
  // start.
  auto& throw_point = child(rig, "TrowPoint", {0.0f, -0.2f, 0.9f});
  // Recoil, Sway and Bob are nested and the guns hang under Bob, so the three motions add up. Each
  // has its own transform, which keeps one component from overwriting another's offset.
  auto& recoil = child(rig, "Recoil");
  recoil.add<kit::kv_Recoil>();
  auto& sway = child(recoil, "Sway");
  sway.add<kit::kv_SwaySmoother>();
  auto& bob = child(sway, "Bob");
  bob.add<kit::kv_GunBob>();

  std::vector<kv_Gun*> guns;
  // The guns follow the order of gun_set(), not that of gunIds. An identifier that matches no
  // profile is passed over silently, so the list can come out shorter than requested, or empty.
  for (const GunProfile& profile : gun_set()) {
    if (!options.gunIds.empty() &&
        std::find(options.gunIds.begin(), options.gunIds.end(), profile.id) == options.gunIds.end())
      continue;
    guns.push_back(&build_gun(bob, profile));
  }

  // The manager comes last so that, when the batch wakes it, every gun exists.
  auto& manager = rig.add<kv_GunManager>();
  for (kv_Gun* gun : guns) manager.AllGuns.emplace_back(gun);
  manager.SwichTime = options.switchTime;
  manager.PickUpTime = options.pickUpTime;
  manager.HeadAnimator = &head_animator;
  manager.TrowPoint = &throw_point;
  manager.ASource = &source;
  manager.SwitchFireAudioClip = audio::clip(e, audio::kSwitchFireMode);
  // Found without fail, because the pick-up manager was looked up or created at the start of this
  // function.
  manager.PUM = kit::kv_PickUpManager::Find(e);

  e.end_batch();
  result.manager = &manager;
  result.rig = &rig;
  result.guns = std::move(guns);
  return result;
}

}  // namespace weapons
