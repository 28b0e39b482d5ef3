/*
 * Builds a small world around the real gun rig and lets a test drive it frame by frame. The
 * constructor works in a fixed order: data folder and services first, then the grenade count,
 * ammunition type and equipped records, and last the player, because the rig takes its loadout
 * from what was set before. A test then sends input, runs frames and reads the guns or the records
 * kept by the targets. draw() goes round the loadout and puts a chosen gun in hand at once.
 */
#pragma once
// A firing range for weapon tests: a floor, boxes placed by the test, a stand-in player (capsule,
// camera, a settable motion) carrying the real gun rig, the weapon catalogue in a private data
// folder, dummy targets that record their hits, and the headless runner.
#include "core/game_services.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_layers.hpp"
#include "kit/player_motion.hpp"
#include "kit/player_receivers.hpp"
#include "weapons/gun_rig.hpp"
#include "core/hit_receiver.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace weapons_test {

/// The player's motion as a test sets it.
class TestMotion : public engine::Component, public kit::PlayerMotion {
 public:
  bool running = false;
  bool crouching = false;
  float runFov = 0.0f;
  bool IsRunning() const override { return running; }
  bool IsCrouching() const override { return crouching; }
  float RunFov() const override { return runFov; }
  float MoveSpeed() const override { return 0.0f; }
};

/// A hit box stand-in: a soldier's health shared by its boxes, each with a multiplier.
struct DummyHealth {
  float health = 100.0f;
  int hits = 0;
  // Counts boxes with a multiplier above 1 that were struck at least once, not the strikes
  // themselves.
  int headshots = 0;
  std::vector<float> damages;
  bool dead() const { return health <= 0.0f; }
};

class DummyHitBox : public engine::Component, public weapons::HitReceiver {
 public:
  DummyHitBox(std::shared_ptr<DummyHealth> health, float multiplier) : health_(std::move(health)), multiplier_(multiplier) {}
  // The multiplier changes the health but not the record: 30 damage to a head box of 2 takes 60
  // health and stores 30 in damages. Health isn't held at zero and may go negative, and hits on a
  // dead dummy still count.
  void TakeHit(float damage, glm::vec3, int gun) override {
    health_->health -= damage * multiplier_;
    health_->hits += 1;
    health_->damages.push_back(damage);
    // counted_ belongs to the box, so a second strike on the same head raises hits but not
    // headshots.
    if (multiplier_ > 1.0f && !counted_) {
      counted_ = true;
      health_->headshots += 1;
    }
    lastGun = gun;
  }
  int lastGun = -1;

 private:
  // Shared with the test, so the record can still be read after the box's entity is gone.
  std::shared_ptr<DummyHealth> health_;
  float multiplier_;
  bool counted_ = false;
};

/// The local player's damage handling, recording what reaches it.
class RecordingPlayerDamage : public engine::Component, public kit::PlayerDamageReceiver {
 public:
  void GetDamage(const weapons::DamageData& d) override { received.push_back(d); }
  std::vector<weapons::DamageData> received;
};

/// A bot's health and team, recording hits.
class TestBot : public engine::Component, public kit::BotDamageReceiver, public kit::BotIdentity {
 public:
  kit::Team team = kit::Team::Recon;
  kit::Team BotTeam() const override { return team; }
  // Takes no health. The three lists grow together, so the same index in each describes the same
  // hit.
  void GetDamage(int damage, const std::string& weapon, glm::vec3, int, bool fromBot, kit::Team, bool) override {
    damages.push_back(damage);
    weapons.push_back(weapon);
    fromBots.push_back(fromBot);
  }
  std::vector<int> damages;
  std::vector<std::string> weapons;
  std::vector<bool> fromBots;
};

class TestEnemyMesh : public engine::Component, public kit::EnemyMeshSource {
 public:
  engine::WeakRef<engine::Entity> mesh;
  engine::Entity* MainMesh() const override { return mesh.get(); }
};

/// Which catalogue records are equipped, by catalogue group and position.
struct Equipped {
  int rifle = 0;    ///< 1-based Rifle record, 0 none
  // Together with pistol 1 this gives gun 10 in slot 0 and gun 5 in slot 2 when a test asks for
  // nothing else.
  int mini = 1;
  int shotgun = 0;
  int sniper = 0;
  int pistol = 1;
  int melee = 0;
};

inline std::filesystem::path fresh_data_dir() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter keeps ranges
  // within one process apart: process 4711 gets names ending in 4711-0, then 4711-1. A folder left
  // by an earlier process with the same id is cleared first.
  auto dir = std::filesystem::temp_directory_path() /
             ("graylock-weapons-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class GunRange {
 public:
  struct Options {
    Equipped equipped;
    int grenades = 3;
    weapons::AmmunitionType ammo = weapons::AmmunitionType::Bullets;
    bool with_rig = true;
    float frame_time = engine::HeadlessRunner::kDefaultFrameTime;
  };

  GunRange() : GunRange(Options{}) {}
  explicit GunRange(const Options& options)
      : data_dir(fresh_data_dir()), runner(engine, 7, options.frame_time) {
    engine.set_data_directory(data_dir);
    core::DataFileStoreSettings store;
    store.filesystem_root = data_dir;
    store.platform_data_path = data_dir;
    core::GameServices::install(engine, {}, store);
    engine.prefs().set_int("Grenade", options.grenades);
    // Set for each range, since the settings object is shared by the whole process and may still
    // hold the type of an earlier test.
    kit::kv_GameSettings::Instance().AmmoType = options.ammo;
    write_catalogue(options.equipped);
    physics = &engine::Physics::of(engine);
    add_box("Floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, "Concrete");
    build_player(options.with_rig);
  }

  ~GunRange() {
    // The overload with an error code reports a failure instead of throwing, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(data_dir, ignored);
  }

  void write_catalogue(const Equipped& e) {
    weapons::WeaponAbstract catalogue = weapons::load_weapon_catalogue(core::GameServices::of(engine).data_files(),
                                                                       engine.prefs(), engine.resources());
    // Positions count from 1: with equipped 2, record 0 is cleared and record 1 set, while 0
    // matches no record and clears the whole group. The chosen record is also marked as bought;
    // the others keep their buy value.
    auto set = [](std::vector<weapons::Weapons>& records, int equipped) {
      for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].equiped = static_cast<int>(i) + 1 == equipped;
        if (records[i].equiped) records[i].buy = true;
      }
    };
    auto& w = catalogue.weapons;
    set(w.rifleWeapons, e.rifle);
    set(w.miniWeapons, e.mini);
    set(w.shotWeapons, e.shotgun);
    set(w.sniperWeapons, e.sniper);
    set(w.pistolWeapons, e.pistol);
    set(w.meleeWeapons, e.melee);
    weapons::save_weapon_catalogue(core::GameServices::of(engine).data_files(), catalogue);
  }

  void build_player(bool with_rig) {
    engine.begin_batch();
    player = &engine.create_entity("Player");
    player->tag = "Player";
    player->layer = kit::kPlayerLayer;
    player->add<engine::CapsuleMover>(0.35f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
    motion = &player->add<TestMotion>();
    damage = &player->add<RecordingPlayerDamage>();
    camera = &engine.create_entity("MainCamera", player);
    camera->tag = "MainCamera";
    camera->layer = kit::kPlayerLayer;
    camera->transform().local_position = {0.0f, 1.65f, 0.0f};
    camera->add<engine::Camera>().set_field_of_view(65.0f);
    if (with_rig) rig = weapons::build_gun_rig(*camera);
    engine.end_batch();
  }

  engine::Entity& add_box(const std::string& name, glm::vec3 center, glm::vec3 size, const std::string& tag,
                              int layer = kit::kDefaultLayer) {
    engine::Entity& box = engine.create_entity(name);
    box.tag = tag;
    box.layer = layer;
    box.transform().set_position(center);
    box.add<engine::BoxCollider>(size);
    return box;
  }

  /// A dummy soldier standing at `feet`: a body box and a head box (multiplier 2) under one root.
  std::shared_ptr<DummyHealth> add_dummy(glm::vec3 feet, const std::string& name = "Dummy") {
    auto health = std::make_shared<DummyHealth>();
    engine.begin_batch();
    engine::Entity& root = engine.create_entity(name);
    root.transform().set_position(feet);
    engine::Entity& body = engine.create_entity("Body", &root);
    body.tag = "HitBox";
    body.layer = kit::kHitBoxLayer;
    // The body box spans heights 0.35 to 1.65 and the head box 1.725 to 1.975 above the feet, with
    // a small gap between them. Tests that aim by height depend on these numbers.
    body.transform().local_position = {0.0f, 1.0f, 0.0f};
    body.add<engine::BoxCollider>(glm::vec3(0.5f, 1.3f, 0.3f));
    body.add<DummyHitBox>(health, 1.0f);
    engine::Entity& head = engine.create_entity("Head", &root);
    head.tag = "HitBox";
    head.layer = kit::kHitBoxLayer;
    head.transform().local_position = {0.0f, 1.85f, 0.0f};
    head.add<engine::BoxCollider>(glm::vec3(0.25f, 0.25f, 0.25f));
    head.add<DummyHitBox>(health, 2.0f);
    engine.end_batch();
    return health;
  }

  /// A bot stand-in (tag "AI") whose enemy mesh is an outlined skinned mesh.
  struct Bot {
    // Plain pointers into entities that the engine owns, valid as long as those entities live.
    TestBot* bot = nullptr;
    engine::Entity* mesh = nullptr;
    engine::Entity* root = nullptr;
  };
  Bot add_bot(glm::vec3 feet, kit::Team team, const std::string& name = "Bot") {
    Bot out;
    engine.begin_batch();
    engine::Entity& root = engine.create_entity(name);
    root.transform().set_position(feet);
    root.add<TestBot>().team = team;  // the bot agent above the colliders
    engine::Entity& body = engine.create_entity("Body", &root);
    body.tag = "AI";
    body.layer = kit::kHitBoxLayer;
    body.transform().local_position = {0.0f, 1.2f, 0.0f};
    body.add<engine::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.4f));
    // The root has a TestBot of its own, but the test gets this one, beside the collider. Hits
    // recorded on the root's don't show in it.
    auto* health = &body.add<TestBot>();
    health->team = team;
    out.bot = health;
    engine::Entity& mesh = engine.create_entity("Mesh", &root);
    auto& skinned = mesh.add<engine::SkinnedMeshView>();
    skinned.assign_materials({engine::make_material("body"), engine::make_material("outline")});
    body.add<TestEnemyMesh>().mesh = &mesh;
    out.mesh = &mesh;
    out.root = &root;
    engine.end_batch();
    return out;
  }

  // Needs a built rig: after with_rig = false, assign rig before calling this, gun() or draw().
  weapons::kv_GunManager& manager() { return *rig.manager; }
  weapons::kv_Gun& gun(int id) {
    for (weapons::kv_Gun* g : rig.guns)
      if (g->GunID == id) return *g;
    throw std::runtime_error("no gun " + std::to_string(id));
  }

  /// Makes gun `id` the drawn gun of slot 0 at once (ready to fire), whatever the loadout said.
  weapons::kv_Gun& draw(int id) {
    weapons::kv_GunManager& m = manager();
    // The rig's guns all go inactive first, so the chosen one is the only one active. Slot 0 is
    // overwritten, while the gun that was there stays in the rig. A gun that also sits in another
    // slot, like the default pistol 5 in slot 2, is then in both.
    for (weapons::kv_Gun* g : rig.guns) g->entity().set_active(false);
    weapons::kv_Gun& g = gun(id);
    m.PlayerEquip[0] = &g;
    m.m_Current = 0;
    m.CanSwich = true;
    g.Initialized();
    g.Setup(true);
    g.entity().set_active(true);
    // Ends the draw at once, so a test can fire without first waiting for it to finish.
    g.DrawComplete();
    kit::kv_EventHub::of(engine).ChangeWeapon.raise(id);
    return g;
  }

  engine::Input& input() { return engine::Input::of(engine); }
  /// Points the camera from where it is toward a world point.
  void aim_at(glm::vec3 point) { camera->transform().look_at(point); }

  void step(int frames = 1) { runner.step(frames); }
  void seconds(double s) { runner.run_game_seconds(s); }

  std::filesystem::path data_dir;
  // Order matters: the runner is built from the engine, so it is declared after it and destroyed
  // before it.
  engine::Engine engine;
  engine::HeadlessRunner runner;
  engine::Physics* physics = nullptr;
  engine::Entity* player = nullptr;
  engine::Entity* camera = nullptr;
  TestMotion* motion = nullptr;
  RecordingPlayerDamage* damage = nullptr;
  weapons::GunRig rig;
};

}  // namespace weapons_test
