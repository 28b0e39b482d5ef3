// Hit boxes: the multiplier, and the headshot that each head box counts once, on a living enemy.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "engine/prefs.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// Strikes named body parts of a soldier and checks the health he loses and the headshots saved in
// the prefs. A HitCase lists the hits in order; the test passes each one to the hit box that box()
// finds by part name, then reads the soldier's health and the "TempHeadShots" count. Two separate
// tests cover headshots on two soldiers and how the parts are set up.
struct Hit {
  const char* part;
  float damage;
};

struct HitCase {
  const char* name;
  std::vector<Hit> hits;
  int headshots;
  float health;  // ≤ 0: dead
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class EnemyHitBoxes : public ::testing::TestWithParam<HitCase> {};

// Head, torso and arms hang under UpperBody, but the legs sit directly under Model: for "RightLeg"
// the first lookup finds nothing and the second finds "Model/RightLeg".
agents::EnemyHitBox& box(engine::Entity& soldier, const std::string& part) {
  engine::Entity* object = soldier.find_child("Model/UpperBody/" + part);
  if (!object) object = soldier.find_child("Model/" + part);
  EXPECT_NE(object, nullptr) << part;
  return *object->find<agents::EnemyHitBox>();
}

TEST_P(EnemyHitBoxes, MultiplyAndCountEachHeadOnce) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  arena.runner.step();
  for (const Hit& hit : GetParam().hits) box(soldier, hit.part).TakeHit(hit.damage, glm::vec3(0, 1, -10), 1);

  const auto* health = soldier.find<agents::EnemyAgentHealth>();
  EXPECT_EQ(arena.engine.prefs().get_int("TempHeadShots", 0), GetParam().headshots);
  // A health of zero in the case only means dead; the exact value left after a killing blow is not
  // checked.
  if (GetParam().health <= 0.0f) {
    EXPECT_TRUE(health->IsDead());
  } else {
    EXPECT_FALSE(health->IsDead());
    EXPECT_FLOAT_EQ(health->Health, GetParam().health);
  }
}

// The head doubles damage: 60 becomes 120 and kills, while two hits of 10 take 40 and leave 60
// with one headshot counted. A torso hit of exactly 100 already kills, so the head hit after it
// adds no headshot.
INSTANTIATE_TEST_SUITE_P(
    Hits, EnemyHitBoxes,
    ::testing::Values(HitCase{"HeadshotKill", {{"Head", 60.0f}}, 1, 0.0f},
                      HitCase{"SecondHeadshotCountsNothing", {{"Head", 10.0f}, {"Head", 10.0f}}, 1, 60.0f},
                      HitCase{"BodyHitsCountNoHeadshot", {{"Torso", 10.0f}, {"LeftArm", 10.0f}, {"RightLeg", 10.0f}},
                              0, 70.0f},
                      HitCase{"HeadOfABodyOnTheGroundCountsNothing", {{"Torso", 100.0f}, {"Head", 10.0f}}, 0, 0.0f},
                      HitCase{"RifleBodyFiveHitsTwentyTwo",
                              {{"Torso", 22.0f}, {"Torso", 22.0f}, {"Torso", 22.0f}, {"Torso", 22.0f}, {"Torso", 22.0f}},
                              0, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyHitBox, EveryHeadCountsItsOwnHeadshot) {
  agents_test::Arena arena;
  engine::Entity& a = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  engine::Entity& b = arena.add_soldier(glm::vec3(3.0f, 0.0f, 0.0f), 0.0f).entity();
  arena.runner.step();
  box(a, "Head").TakeHit(10.0f, glm::vec3(0.0f), 1);
  box(b, "Head").TakeHit(10.0f, glm::vec3(0.0f), 1);
  // The second hit on the same head separates the possible rules: one count shared by all soldiers
  // would give 1, counting each hit would give 3, and one per head gives 2.
  box(a, "Head").TakeHit(10.0f, glm::vec3(0.0f), 1);
  EXPECT_EQ(arena.engine.prefs().get_int("TempHeadShots", 0), 2);
}

TEST(EnemyHitBox, PartsAreTaggedOnTheHitBoxLayer) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  // Read without stepping the arena, so tags, layers and multipliers must be in place as soon as
  // he is spawned.
  const auto boxes = soldier.find_all_below<agents::EnemyHitBox>();
  ASSERT_EQ(boxes.size(), 6u);
  for (const auto* b : boxes) {
    EXPECT_EQ(b->entity().tag, "HitBox");
    EXPECT_EQ(b->entity().layer, kit::kHitBoxLayer);
    EXPECT_EQ(b->damageMultiplyer, b->entity().name == "Head" ? 2.0f : 1.0f) << b->entity().name;
  }
}

}  // namespace
