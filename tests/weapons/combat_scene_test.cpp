// Combat in the two shipped levels: the real player (its rig from the catalogue) at a slot's start,
// dummy soldiers placed in the open, walls of the level between the player and a target.
#include "gun_range.hpp"

#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "mission/player_builder.hpp"
#include "scenes/level_builder.hpp"
#include "scenes/level_environment.hpp"
#include "weapons/kv_blast.hpp"
#include "weapons/weapon_templates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using weapons_test::DummyHealth;

// One running game with a shipped level and the real player in it. A test builds its own, asserts
// that built.root is set, and then works through draw, look_at and dummy_at, each of which steps
// the game so that the change has taken hold on return.
class LevelRange {
 public:
  // Returns early when the level cannot be built, leaving player, controller and manager null, so
  // a test must check built.root before it uses the rest. The data folder, the services and the
  // preference are set before the level and the player are built on them.
  explicit LevelRange(const std::string& level) : data_dir(weapons_test::fresh_data_dir()), runner(engine, 11) {
    engine.set_data_directory(data_dir);
    core::DataFileStoreSettings store;
    store.filesystem_root = data_dir;
    store.platform_data_path = data_dir;
    core::GameServices::install(engine, {}, store);
    engine.prefs().set_int("Grenade", 6);
    engine.clock().set_physics_step_seconds(0.0334f);
    built = scenes::build_level(engine, level);
    if (!built.root) return;
    built.root->set_active(true);
    const core::SlotSpawns& slot = built.environment->layout().slots.front();
    player = &mission::build_player(engine, slot.player.position, slot.player.yaw);
    controller = player->find<kit::kv_PlayerController>();
    manager = player->find_below<weapons::kv_GunManager>(true);
    runner.step(3);
  }
  // This body runs before the members are destroyed, so the engine still exists while its folder
  // is removed. The error code keeps a failed removal from throwing out of the destructor.
  ~LevelRange() {
    std::error_code ignored;
    std::filesystem::remove_all(data_dir, ignored);
  }

  glm::vec3 eye() const { return engine::Camera::main(engine)->transform().position(); }
  engine::Physics& physics() { return engine::Physics::of(engine); }

  /// The first horizontal direction from the eye with at least `clear` metres free.
  std::optional<glm::vec3> open_direction(float clear) {
    // 24 steps of 15 degrees make the full circle: step 0 looks along +Z (sin 0 = 0, cos 0 = 1)
    // and step 6 along +X. A second ray 1.2 lower catches low obstacles that the ray at eye height
    // would pass over.
    for (int step = 0; step < 24; ++step) {
      const float a = glm::radians(15.0f * static_cast<float>(step));
      const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
      const auto hit = physics().cast_ray(eye(), dir, clear, kit::kAimRayLayers, engine::QueryTriggers::Ignore);
      const auto low = physics().cast_ray(eye() - glm::vec3(0, 1.2f, 0), dir, clear, kit::kAimRayLayers,
                                         engine::QueryTriggers::Ignore);
      if (!hit && !low) return dir;
    }
    return std::nullopt;
  }

  /// Ground height below a point (from above it).
  float ground_at(glm::vec3 p) {
    // Starts half a metre above the eye's height, whatever height `p` has, and reaches 30 down.
    // With nothing below, the point keeps its own height.
    const auto hit = physics().cast_ray(glm::vec3(p.x, eye().y + 0.5f, p.z), {0, -1, 0}, 30.0f,
                                       kit::kAimRayLayers, engine::QueryTriggers::Ignore);
    return hit ? hit->point.y : p.y;
  }

  // Yaw 0 looks along +Z and 90 along +X. Pitch is negative upwards: a target 1 ahead and 1 above
  // has asin(0.707) = 45 degrees, so the pitch is -45. The target must not be at the eye itself,
  // as the length divides.
  void look_at(glm::vec3 target) {
    const glm::vec3 d = target - eye();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = -glm::degrees(std::asin(d.y / glm::length(d)));
    controller->SetLook(yaw, pitch);
    runner.step();
  }

  // Puts the gun with this id in the player's hands without going through the input. All guns are
  // switched off first so that just one is active, and the chosen one becomes slot 0 before it is
  // set up. `id` must belong to a gun in AllGuns.
  weapons::kv_Gun& draw(int id) {
    for (auto& ref : manager->AllGuns) ref->entity().set_active(false);
    weapons::kv_Gun* gun = nullptr;
    for (auto& ref : manager->AllGuns)
      if (ref->GunID == id) gun = ref.get();
    manager->PlayerEquip[0] = gun;
    manager->m_Current = 0;
    gun->Initialized();
    gun->Setup(true);
    gun->entity().set_active(true);
    gun->DrawComplete();
    kit::kv_EventHub::of(engine).ChangeWeapon.raise(id);
    runner.step();
    return *gun;
  }

  // Both boxes hand their hits to the one shared health, the head with a multiplier of 2. The
  // caller's pointer stays valid after the entity is destroyed. Tests aim at the box centres, 1.0
  // and 1.85 above `feet`, so moving a box means changing those targets too.
  std::shared_ptr<DummyHealth> dummy_at(glm::vec3 feet, const std::string& name = "Dummy") {
    auto health = std::make_shared<DummyHealth>();
    engine.begin_batch();
    engine::Entity& root = engine.create_entity(name);
    root.transform().set_position(feet);
    auto box = [&](const char* part, glm::vec3 at, glm::vec3 size, float multiplier) {
      engine::Entity& o = engine.create_entity(part, &root);
      o.tag = "HitBox";
      o.layer = kit::kHitBoxLayer;
      o.transform().local_position = at;
      o.add<engine::BoxCollider>(size);
      o.add<weapons_test::DummyHitBox>(health, multiplier);
    };
    box("Body", {0.0f, 1.0f, 0.0f}, {0.5f, 1.3f, 0.3f}, 1.0f);
    box("Head", {0.0f, 1.85f, 0.0f}, {0.25f, 0.25f, 0.25f}, 2.0f);
    engine.end_batch();
    runner.step();
    return health;
  }

  // The order of these members matters: data_dir is filled before the constructor body hands it to
  // the engine, and the runner is constructed with the engine, so the engine must come before it.
  std::filesystem::path data_dir;
  engine::Engine engine;
  engine::HeadlessRunner runner;
  scenes::BuiltLevel built;
  engine::Entity* player = nullptr;
  kit::kv_PlayerController* controller = nullptr;
  weapons::kv_GunManager* manager = nullptr;
};

class Levels : public ::testing::TestWithParam<const char*> {};

struct KillCase {
  int gun;
  float distance;
  bool aim_down_sights;
};

// Every gun is tried in the same level and along the same clear line, each against a fresh dummy.
// The line is 12 long and the farthest dummy stands at 10.
TEST_P(Levels, ThePlayerKillsADummySoldierWithEveryGunType) {
  LevelRange level(GetParam());
  ASSERT_NE(level.built.root, nullptr);
  ASSERT_NE(level.manager, nullptr);
  const auto dir = level.open_direction(12.0f);
  ASSERT_TRUE(dir) << "no open line from the player start";
  // Each case is the gun id, the distance and whether to aim. Id 0 stands for the grenade and 7 is
  // tried at only 1.4, within a knife's reach.
  for (const KillCase k : {KillCase{1, 8.0f, false}, KillCase{10, 8.0f, false}, KillCase{3, 4.0f, false},
                           KillCase{8, 10.0f, true}, KillCase{5, 6.0f, false}, KillCase{7, 1.4f, false},
                           KillCase{0, 5.0f, false}}) {
    SCOPED_TRACE("gun " + std::to_string(k.gun));
    glm::vec3 feet = level.player->transform().position() + *dir * k.distance;
    feet.y = level.ground_at(feet);
    auto dummy = level.dummy_at(feet, "Dummy " + std::to_string(k.gun));
    // The grenade goes as a quick throw from the slot it has; a rifle stays drawn meanwhile.
    weapons::kv_Gun& gun = level.draw(k.gun == 0 ? 1 : k.gun);
    level.look_at(k.gun == 0 ? feet + glm::vec3(0.0f, 0.6f, 0.0f) : feet + glm::vec3(0.0f, 1.0f, 0.0f));
    auto& input = engine::Input::of(level.engine);
    if (k.aim_down_sights) input.press_button("Aim");
    // The limit makes a gun that cannot kill fail the test instead of looping for ever. The loop
    // ends early once the dummy is dead.
    const int attempts = k.gun == 0 ? 4 : 40;
    for (int attempt = 0; attempt < attempts && !dummy->dead(); ++attempt) {
      if (k.gun == 0) {
        input.tap("Grenade");
        level.runner.run_game_seconds(4.2);  // the throw, the fuse, and the lock between grenades
        continue;
      }
      // An automatic gun is held for 0.3 seconds per attempt, while any other gets one tap.
      if (gun.Info.Type == weapons::GunType::Machinegun) {
        input.press_button("Fire");
        level.runner.run_game_seconds(0.3);
        input.release_button("Fire");
      } else {
        input.tap("Fire");
      }
      // The extra 0.05 seconds puts the next pull past the gun's fire interval.
      level.runner.run_game_seconds(gun.Info.FireRate + 0.05);
      // Waits as if every round of the clip took a full ReloadTime, plus a second: for 2 seconds
      // and 8 rounds that is 17 seconds. The next attempt then starts with a loaded gun.
      if (gun.bulletsLeft == 0) level.runner.run_game_seconds(gun.Info.ReloadTime * gun.bulletsPerClip + 1.0);
    }
    if (k.aim_down_sights) input.release_button("Aim");
    level.runner.run_game_seconds(0.6);  // a knife strike lands half a second later
    EXPECT_TRUE(dummy->dead()) << "health left " << dummy->health << " after " << dummy->hits << " hits";
    // The next dummy stands on the same line, so this one must be gone first. The gun id in the
    // name lets find pick the right one.
    level.engine.destroy(*level.engine.find("Dummy " + std::to_string(k.gun)));
    level.runner.step();
  }
}

// The head box takes the round, and counts its headshot once however often it is hit.
TEST_P(Levels, RoundsReachTheHitBoxTheyStrike) {
  LevelRange level(GetParam());
  ASSERT_NE(level.built.root, nullptr);
  const auto dir = level.open_direction(12.0f);
  ASSERT_TRUE(dir);
  glm::vec3 feet = level.player->transform().position() + *dir * 10.0f;
  feet.y = level.ground_at(feet);
  auto dummy = level.dummy_at(feet);
  // Enough health to outlive both rounds, so the second one still meets a living dummy.
  dummy->health = 1000.0f;
  weapons::kv_Gun& gun = level.draw(9);
  auto& input = engine::Input::of(level.engine);
  input.press_button("Aim");
  level.runner.run_game_seconds(0.5);
  // 1.85 is the height of the head box's centre in dummy_at.
  level.look_at(feet + glm::vec3(0.0f, 1.85f, 0.0f));
  for (int shot = 0; shot < 2; ++shot) {
    input.tap("Fire");
    level.runner.run_game_seconds(gun.Info.FireRate + 0.1);
  }
  ASSERT_EQ(dummy->hits, 2);
  EXPECT_EQ(dummy->headshots, 1);
  // Two rounds, each doubled by the head's multiplier: with a Damage of 50 that leaves 1000 - 2 x
  // 2 x 50 = 800. The second round does full head damage even though the headshot is not counted
  // again.
  EXPECT_FLOAT_EQ(dummy->health, 1000.0f - 2 * 2 * static_cast<float>(gun.Info.Damage));
}

TEST_P(Levels, ARoundNeverPassesThroughAWallOfTheLevel) {
  LevelRange level(GetParam());
  ASSERT_NE(level.built.root, nullptr);
  // A wall of the level within rifle range, and a dummy right behind it.
  std::optional<engine::RayHit> wall;
  glm::vec3 dir{0.0f};
  // The loop stops at the first match before `dir` is computed again, so `dir` still points at the
  // wall that was found.
  for (int step = 0; step < 24 && !wall; ++step) {
    const float a = glm::radians(15.0f * static_cast<float>(step));
    dir = glm::vec3(std::sin(a), 0.0f, std::cos(a));
    auto hit = level.physics().cast_ray(level.eye() - glm::vec3(0.0f, 0.5f, 0.0f), dir, 40.0f, kit::kAimRayLayers,
                                       engine::QueryTriggers::Ignore);
    // The wall must be more than 3 away and close to upright: a normal with a vertical part under
    // 0.3 leans less than about 18 degrees. That rules out floors and ceilings.
    if (hit && hit->distance > 3.0f && std::abs(hit->normal.y) < 0.3f) wall = hit;
  }
  ASSERT_TRUE(wall) << "no wall around the player start";
  // 1.2 past the struck face along the ray, which puts the dummy on the far side of the wall.
  glm::vec3 feet = wall->point + dir * 1.2f;
  feet.y = level.player->transform().position().y;
  auto dummy = level.dummy_at(feet);
  const glm::vec3 target = feet + glm::vec3(0.0f, 1.15f, 0.0f);
  const auto first = level.physics().cast_segment(level.eye(), target, kit::kAimRayLayers, engine::QueryTriggers::Ignore);
  ASSERT_TRUE(first);
  // The wall was found with a ray half a metre below the eye, so the line from the eye to the
  // dummy may still pass over or beside it. Such a level says nothing about walls, hence a skip
  // and not a failure.
  if (first->object->has_tag("HitBox")) GTEST_SKIP() << "the wall does not cover the dummy here";
  weapons::kv_Gun& gun = level.draw(2);
  level.look_at(target);
  auto& input = engine::Input::of(level.engine);
  input.press_button("Fire");
  level.runner.run_game_seconds(1.0);
  input.release_button("Fire");
  level.runner.run_game_seconds(0.5);
  // Shows that rounds really left the gun, as otherwise the zero hits below would prove nothing.
  EXPECT_LT(gun.bulletsLeft, gun.bulletsPerClip);
  EXPECT_EQ(dummy->hits, 0);
}

TEST_P(Levels, AGrenadeBlastDamagesTwoSoldiersOnceEachByDistance) {
  LevelRange level(GetParam());
  ASSERT_NE(level.built.root, nullptr);
  const auto dir = level.open_direction(14.0f);
  ASSERT_TRUE(dir);
  glm::vec3 center = level.player->transform().position() + *dir * 12.0f;
  center.y = level.ground_at(center);
  // A horizontal direction across the line of sight. The dummies stand on opposite sides of the
  // centre, at 2 and 4, so neither shields the other from the blast.
  const glm::vec3 side = glm::normalize(glm::cross(*dir, glm::vec3(0, 1, 0)));
  glm::vec3 near_feet = center + side * 2.0f;
  glm::vec3 far_feet = center - side * 4.0f;
  near_feet.y = level.ground_at(near_feet);
  far_feet.y = level.ground_at(far_feet);
  auto near_dummy = level.dummy_at(near_feet, "Soldier");
  auto far_dummy = level.dummy_at(far_feet, "Soldier");
  engine::Template explosion = weapons::explosion_template();
  engine::Entity& blast_object = level.engine.spawn(explosion, center);
  auto* blast = blast_object.find<weapons::kv_Blast>();
  // Set before the first step, so the blast goes off with this damage.
  blast->explosionDamage = 100.0f;
  level.runner.step(2);
  // Each soldier has two boxes in the blast but takes one hit, and the name they share does not
  // make them count as one.
  ASSERT_EQ(near_dummy->hits, 1);
  ASSERT_EQ(far_dummy->hits, 1);
  // The distance runs from the blast to the dummy's feet, where its root is, and not to the box
  // that was touched.
  EXPECT_FLOAT_EQ(near_dummy->damages[0], static_cast<float>(blast->DamageAt(glm::distance(near_feet, center))));
  EXPECT_FLOAT_EQ(far_dummy->damages[0], static_cast<float>(blast->DamageAt(glm::distance(far_feet, center))));
  EXPECT_GT(near_dummy->damages[0], far_dummy->damages[0]);
}

// Each of the four tests above runs once per level, so eight in all.
INSTANTIATE_TEST_SUITE_P(Shipped, Levels, ::testing::Values("env1", "env2"));

}  // namespace
