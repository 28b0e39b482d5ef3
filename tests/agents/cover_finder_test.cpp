// Cover picked from the level's boxes: only boxes 1.0 to 1.6 m high, on the side away from the
// threat, hiding a crouched soldier and giving him a clear shot when he stands or leans out.
#include "agent_arena.hpp"
#include "agents/cover_finder.hpp"
#include "agents/perception.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Places the player at the origin and one box in the yard, then asks find_cover where a soldier
// standing at z = 26 could hide. query_from turns those positions into a CoverQuery, which
// CoverFinder runs for a range of box heights. The other tests ask with a place already taken and
// with a box far to the side. Each test steps the arena between placing its box and asking.
struct CoverCase {
  const char* name;
  float height;
  bool found;
  bool leans_out;  // the shot is taken beside the box, not over it
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverFinder : public ::testing::TestWithParam<CoverCase> {};

// The query keeps the target's address, so the entity must outlive it. Cover is sought on the
// layer add_box gives its boxes, while sight is tested on the layers a bullet can strike.
agents::CoverQuery query_from(const glm::vec3& agent, const engine::Entity& target) {
  agents::CoverQuery q;
  q.agent_feet = agent;
  const auto points = agents::target_points(target);
  q.threat_eye = points.head;
  q.threat_body = points.body;
  q.target = &target;
  q.cover_mask = engine::layer_bit(kit::kDefaultLayer);
  q.sight_mask = agents::kEnemyBulletLayers;
  q.crouch_eye = 0.8f;
  return q;
}

TEST_P(CoverFinder, BoxHeightDecides) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  const float h = GetParam().height;
  // Centred at half its height, the box stands on the floor at y = 0 and spans z = 19.5 to 20.5.
  arena.add_box("Box", glm::vec3(0.0f, h * 0.5f, 20.0f), glm::vec3(1.6f, h, 1.0f));
  arena.runner.step();

  const auto cover = agents::find_cover(*arena.physics, query_from(glm::vec3(0.0f, 0.0f, 26.0f), player.entity()));
  ASSERT_EQ(cover.has_value(), GetParam().found);
  if (!cover) return;
  EXPECT_GT(cover->hide.z, 20.5f);  // behind the box, seen from the player
  EXPECT_NEAR(cover->height, h, 0.01f);
  EXPECT_TRUE(agents::cover_still_hides(*arena.physics, cover->hide, glm::vec3(0, 1.6f, 0), &player.entity(),
                                        agents::kEnemyBulletLayers, 0.8f));
  // The comparison is exact: cover that is shot over must return the same point for peek and hide.
  // Standing height here is 1.45 m, which clears the 1.2 m crate but not the 1.6 m box.
  EXPECT_EQ(cover->peek != cover->hide, GetParam().leans_out);
  EXPECT_TRUE(agents::line_of_sight(*arena.physics, cover->peek + glm::vec3(0, 1.45f, 0), glm::vec3(0, 0.9f, 0),
                                    &player.entity(), agents::kEnemyBulletLayers));
}

INSTANTIATE_TEST_SUITE_P(Heights, CoverFinder,
                         ::testing::Values(CoverCase{"TooLow", 0.6f, false, false},
                                           CoverCase{"LowCover", 1.0f, true, false},
                                           CoverCase{"Crate", 1.2f, true, false},
                                           CoverCase{"HighCover", 1.6f, true, true},
                                           CoverCase{"AWallIsNoCover", 3.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoverFinder, ATakenPlaceIsLeftToItsHolder) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  arena.add_box("LongBox", glm::vec3(0.0f, 0.6f, 20.0f), glm::vec3(3.0f, 1.2f, 1.0f));
  arena.runner.step();
  auto q = query_from(glm::vec3(0.0f, 0.0f, 26.0f), player.entity());
  const auto first = agents::find_cover(*arena.physics, q);
  ASSERT_TRUE(first);
  // A place exactly 1.2 m away counts as free, which is why the check below accepts equality.
  q.taken = [&](const glm::vec3& p) { return glm::length(p - first->hide) < 1.2f; };
  const auto second = agents::find_cover(*arena.physics, q);
  ASSERT_TRUE(second);
  EXPECT_GE(glm::length(second->hide - first->hide), 1.2f);
}

TEST(CoverFinder, NothingWithinReach) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  // The same height as the crate that is found above, but its nearest edge is nearly 30 m from the
  // soldier.
  arena.add_box("FarBox", glm::vec3(30.0f, 0.6f, 20.0f), glm::vec3(1.6f, 1.2f, 1.0f));
  arena.runner.step();
  EXPECT_FALSE(agents::find_cover(*arena.physics, query_from(glm::vec3(0.0f, 0.0f, 26.0f), player.entity())));
}

}  // namespace
