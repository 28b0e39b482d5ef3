// The simple shooting target and the squad set-up.
#include "agents/enemy_agent.hpp"
#include "engine/animation/clip_player.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "mission/enemy_health.hpp"
#include "agents/enemy_mesh.hpp"
#include "kit/remote_field.hpp"
#include "mission/squad_member_setter.hpp"

#include <gtest/gtest.h>

namespace {

// Damage takes two routes to the same health: a direct GetDamage call and a "Damage" notification
// sent to the entity. 50 - 30 - 15 leaves 5, still idle, and the last 5 brings it to exactly 0,
// which already counts as dead.
TEST(EnemyHealth, PlaysIdleUntilItsHealthIsGoneThenDeath) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& target = engine.create_entity("Target");
  auto& anim = target.add<engine::ClipPlayer>();
  anim.add_clip("Idle", 1.0f, engine::WrapMode::Loop);
  anim.add_clip("Death", 1.0f, engine::WrapMode::ClampForever);
  auto& health = target.add<mission::EnemyHealth>();
  health.Health = 50.0f;
  runner.step();
  EXPECT_TRUE(anim.is_playing("Idle"));
  health.GetDamage(30);
  // The notification finds the component by message name, so nothing here refers to EnemyHealth's
  // type.
  target.notify("Damage", 15.0f);
  runner.step();
  EXPECT_FLOAT_EQ(health.Health, 5.0f);
  EXPECT_TRUE(anim.is_playing("Idle"));
  health.GetDamage(5);
  runner.step();
  EXPECT_TRUE(anim.is_playing("Death"));
  EXPECT_FALSE(anim.is_playing("Idle"));
  // A health bar reads it by name.
  EXPECT_FLOAT_EQ(kit::RemoteFloatHealth(&health, "Health").Get(), 0.0f);
}

// The health is not clamped at zero: a hit of 120 on the default 100 leaves -20. No ClipPlayer is
// added, so both steps also run the component with no clips to play.
TEST(EnemyHealth, WithoutAnAnimationPlayerItStillTakesHits) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& health = engine.create_entity("Target").add<mission::EnemyHealth>();
  runner.step();
  health.GetDamage(120);
  runner.step();
  EXPECT_FLOAT_EQ(health.Health, -20.0f);
}

// The lookup goes through the kit::EnemyMeshSource interface rather than the concrete type, so
// EnemyMesh must stay findable by that base. MainMesh() has to return the very entity assigned to
// mainMesh, not the soldier carrying the component.
TEST(EnemyMesh, NamesTheMainMeshForTheHighlight) {
  engine::Engine engine;
  auto& soldier = engine.create_entity("Soldier");
  auto& torso = engine.create_entity("Torso", &soldier);
  auto& mesh = soldier.add<agents::EnemyMesh>();
  mesh.mainMesh = &torso;
  const kit::EnemyMeshSource* source = soldier.find<kit::EnemyMeshSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->MainMesh(), &torso);
}

TEST(SquadMemberSetter, GivesTheCaptainHisSquadWhenCreated) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  // The batch delays the set-up until end_batch, so the captain and members can be assigned after
  // the setter is added. The checks follow without a runner step, so the links must exist as soon
  // as the batch closes.
  engine.begin_batch();
  auto& captain = engine.create_entity("Captain").add<agents::EnemyAgent>();
  auto& a = engine.create_entity("A").add<agents::EnemyAgent>();
  auto& b = engine.create_entity("B").add<agents::EnemyAgent>();
  auto& setter = engine.create_entity("Squad").add<mission::SquadMemberSetter>();
  setter.captain = &captain;
  setter.squadMembers = {&a, &b};
  engine.end_batch();
  EXPECT_EQ(captain.Squad(), (std::vector<agents::EnemyAgent*>{&a, &b}));
  EXPECT_EQ(a.Captain(), &captain);
  EXPECT_EQ(b.Captain(), &captain);
}

TEST(SquadMemberSetter, WithoutACaptainItSaysSo) {
  engine::Engine engine;
  // The capture starts before the setter is created. With no batch open and no step run, the
  // message has to be logged during the add itself.
  engine::log::Capture log;
  engine.create_entity("Squad").add<mission::SquadMemberSetter>();
  EXPECT_TRUE(log.contains("no captain"));
}

}  // namespace
