// The spawners that create the mission's objects from templates: at start (with the orders for
// an enemy, or the player handed to the mission) or at the end of the first frame. A spawner
// without a template says so and makes nothing.
#include "agents/enemy_agent.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "mission/enemies_spawn.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/prefab_spawner.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

// Places spawners in an empty headless engine, steps frames and inspects what they made through
// barrelInstance. Two small templates feed them: one carries an EnemyAgent, so that patrol and
// guard orders can be read back, and one is bare, for tests of pose and identity. A spawner's
// fields are filled in before the first step, because that step is when it creates its object. The
// prefab spawner's tests cover orders, pose and the player; the last ones cover late creation and
// a missing template.
engine::Template soldier_template(int* built = nullptr) {
  return engine::Template("Soldier", [built](engine::Entity& root) {
    root.add<agents::EnemyAgent>();
    if (built) ++*built;
  });
}

// The entity gets no components, which is enough where only its name, pose or identity is checked.
engine::Template plain_template(const char* name) {
  return engine::Template(name, [](engine::Entity&) {});
}

// Three spawners share one template, so an order written into the template instead of the created
// copy would turn up in another spawner's soldier. The plain spawner, with neither flag set, must
// produce a soldier with no orders at all.
TEST(PrefabSpawner, HandsThePatrolRouteToThisCopyOnly) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  const engine::Template shared = soldier_template();
  auto& patrol = engine.create_entity("Patrol spawner").add<mission::PrefabSpawner>();
  patrol.itemToSpawn = shared;
  patrol.patrolEnemies = true;
  patrol.petrolPoints = {{1, 0, 1}, {5, 0, 1}};
  auto& guard = engine.create_entity("Guard spawner").add<mission::PrefabSpawner>();
  guard.itemToSpawn = shared;
  guard.idleEnemies = true;
  guard.keyPoint = glm::vec3(9, 0, 9);
  auto& plain = engine.create_entity("Plain spawner").add<mission::PrefabSpawner>();
  plain.itemToSpawn = shared;
  runner.step();

  auto* a = patrol.barrelInstance->find<agents::EnemyAgent>();
  EXPECT_EQ(a->PatrolRoute(), patrol.petrolPoints);
  EXPECT_FALSE(a->GuardPoint());
  auto* b = guard.barrelInstance->find<agents::EnemyAgent>();
  EXPECT_TRUE(b->PatrolRoute().empty());
  // Must hold before the next line dereferences the guard point.
  ASSERT_TRUE(b->GuardPoint());
  EXPECT_EQ(*b->GuardPoint(), guard.keyPoint);
  auto* c = plain.barrelInstance->find<agents::EnemyAgent>();
  EXPECT_TRUE(c->PatrolRoute().empty());
  EXPECT_FALSE(c->GuardPoint());
}

TEST(PrefabSpawner, PatrollingWinsOverGuarding) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& spawner = engine.create_entity("Spawner").add<mission::PrefabSpawner>();
  spawner.itemToSpawn = soldier_template();
  // With both flags set only the route is handed over; the guard point stays empty.
  spawner.patrolEnemies = spawner.idleEnemies = true;
  spawner.petrolPoints = {{2, 0, 2}};
  runner.step();
  const auto* agent = spawner.barrelInstance->find<agents::EnemyAgent>();
  EXPECT_EQ(agent->PatrolRoute().size(), 1u);
  EXPECT_FALSE(agent->GuardPoint());
}

TEST(PrefabSpawner, CreatesAtItsOwnPose) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& object = engine.create_entity("Spawner");
  // The pose is set on the spawner's own entity before the step, since the new object takes it
  // from there.
  object.transform().set_position(glm::vec3(3, 1, -4));
  object.transform().set_euler_angles(glm::vec3(0, 90, 0));
  auto& spawner = object.add<mission::PrefabSpawner>();
  spawner.itemToSpawn = plain_template("Barrel");
  runner.step();
  ASSERT_TRUE(spawner.barrelInstance);
  EXPECT_EQ(spawner.barrelInstance->name, "Barrel");
  // Position and angle are compared within a tolerance, as rounding may creep in when they pass
  // through the transform.
  EXPECT_NEAR(glm::length(spawner.barrelInstance->transform().position() - glm::vec3(3, 1, -4)), 0.0f, 1e-5f);
  EXPECT_NEAR(spawner.barrelInstance->transform().euler_angles().y, 90.0f, 1e-3f);
  // isPlayer was left unset, so the created object isn't listed as a player.
  EXPECT_TRUE(spawner.players.empty());
}

TEST(PrefabSpawner, ThePlayerSpawnerHandsThePlayerToTheMission) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  // The controller is in the engine before the step, so it is there to receive the player when the
  // spawner runs.
  auto& controller = engine.create_entity("GameplayController").add<mission::GameplayController>();
  auto& spawner = engine.create_entity("PlayerSpawn").add<mission::PrefabSpawner>();
  spawner.isPlayer = true;
  spawner.itemToSpawn = plain_template("Player");
  runner.step();
  ASSERT_EQ(spawner.players.size(), 1u);
  // The controller, the players list and barrelInstance must all refer to the same entity, not to
  // copies.
  EXPECT_EQ(controller.player.get(), spawner.players.front().get());
  EXPECT_EQ(controller.player.get(), spawner.barrelInstance.get());
}

TEST(PrefabSpawner, ThePlayerSpawnerWithoutAMissionStillCreatesThePlayer) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& spawner = engine.create_entity("PlayerSpawn").add<mission::PrefabSpawner>();
  spawner.isPlayer = true;
  spawner.itemToSpawn = plain_template("Player");
  runner.step();
  // With no controller to receive it, the player is still created and listed by the spawner.
  EXPECT_EQ(spawner.players.size(), 1u);
}

TEST(EnemiesSpawn, CreatesAtTheEndOfTheFirstFrame) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& object = engine.create_entity("Spawner");
  object.transform().set_position(glm::vec3(0, 0, 7));
  auto& spawner = object.add<mission::EnemiesSpawn>();
  spawner.barrelPrefab = plain_template("Soldier");
  // Looks during the first frame's late update: nothing yet.
  struct Watch : engine::Component {
    mission::EnemiesSpawn* spawner = nullptr;
    bool seen_during_frame = false;
    // Latches: once the soldier has been seen, the flag stays true. The test can only look after
    // the step, when the soldier already exists, so the timing has to be recorded from inside the
    // frame.
    void after_frame() override { seen_during_frame = seen_during_frame || spawner->barrelInstance; }
  };
  auto& watch = engine.create_entity("Watch").add<Watch>();
  watch.spawner = &spawner;
  runner.step();
  EXPECT_FALSE(watch.seen_during_frame);
  ASSERT_TRUE(spawner.barrelInstance);
  EXPECT_EQ(spawner.barrelInstance->transform().position(), glm::vec3(0, 0, 7));
  // Three more frames would reveal a spawner that creates again on each frame.
  runner.step(3);
  EXPECT_EQ(engine.find_all_tagged("Untagged").size(), 3u);  // spawner, watch, one soldier
}

struct MissingCase {
  const char* name;
  // Sets up the spawner without its template; it runs before the entities are counted.
  std::function<void(engine::Engine&)> build;
  const char* message;
};

// GoogleTest picks this up to print the parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class SpawnerWithoutTemplate : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SpawnerWithoutTemplate, LogsAClearErrorAndCreatesNothing) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  GetParam().build(engine);
  // Counted after the build, so the spawner's own entity is included and an equal count later
  // means nothing was created.
  const std::size_t before = engine.entity_count();
  // Capturing starts before the first step, so that a message logged at start is caught.
  engine::log::Capture log;
  runner.step(30);
  EXPECT_TRUE(log.contains(GetParam().message));
  EXPECT_EQ(engine.entity_count(), before);
  int errors = 0;
  // contains() above only proves that the message appeared; counting the matching lines over 30
  // frames proves it wasn't repeated.
  for (const auto& line : log.lines()) errors += line.find(GetParam().message) != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, 1) << "said once, not every frame";
}

// Both spawners sit on an entity called "S", so the expected messages also prove that the error
// names the object at fault.
INSTANTIATE_TEST_SUITE_P(
    Spawners, SpawnerWithoutTemplate,
    ::testing::Values(
        MissingCase{"PrefabSpawner",
                    [](engine::Engine& e) { e.create_entity("S").add<mission::PrefabSpawner>().isPlayer = true; },
                    "PrefabSpawner \"S\": no template to spawn"},
        MissingCase{"EnemiesSpawn", [](engine::Engine& e) { e.create_entity("S").add<mission::EnemiesSpawn>(); },
                    "EnemiesSpawn \"S\": no template to spawn"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
