// The navigation mesh: small made-up places that show each query, then the two shipped levels,
// where every soldier of every slot can be walked to from the slot's start.
#include "engine/navigation/nav_mesh.hpp"

#include "engine/random.hpp"
#include "scenes/level_geometry.hpp"
#include "scenes/level_loader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace engine {
namespace {

// Adds an axis-aligned box given by its corners.
void add_box(NavGeometry& g, glm::vec3 lo, glm::vec3 hi, bool walkable) {
  const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                          {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int faces[6][4] = {{4, 7, 6, 5}, {0, 1, 2, 3}, {0, 4, 5, 1}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 5, 6, 2}};
  for (const auto& f : faces) {
    g.add_triangle(c[f[0]], c[f[1]], c[f[2]], walkable);
    g.add_triangle(c[f[0]], c[f[2]], c[f[3]], walkable);
  }
}

// A 20 x 20 floor with a 12 m wall across its middle (x = 0, open at both ends), and a 3 m block
// in one corner whose top nobody can reach.
NavGeometry walled_floor() {
  NavGeometry g;
  add_box(g, {-10, -1, -10}, {10, 0, 10}, true);
  add_box(g, {-0.25f, 0, -6}, {0.25f, 3, 6}, false);
  add_box(g, {5, 0, 5}, {9, 3, 9}, true);
  return g;
}

class WalledFloorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto built = NavMesh::build(walled_floor(), {}, error);
    ASSERT_TRUE(built) << error;
    mesh_ = std::make_unique<NavMesh>(std::move(*built));
  }
  static void TearDownTestSuite() { mesh_.reset(); }
  static std::unique_ptr<NavMesh> mesh_;
};
std::unique_ptr<NavMesh> WalledFloorTest::mesh_;

TEST_F(WalledFloorTest, APathAroundTheWallIsLongerThanTheStraightLine) {
  const glm::vec3 a(-4, 0, 0), b(4, 0, 0);
  const auto path = mesh_->find_path(a, b);
  ASSERT_TRUE(path);
  ASSERT_GE(path->size(), 3u);  // it has to turn at an end of the wall
  EXPECT_NEAR(glm::distance(path->front(), a), 0.0f, 0.2f);
  EXPECT_NEAR(glm::distance(path->back(), b), 0.0f, 0.2f);
  // Around the nearer end at z = +-6 (plus the agent's clearance): about 2 x sqrt(4^2 + 6.4^2).
  EXPECT_GT(path_length(*path), 14.0f);
  EXPECT_LT(path_length(*path), 17.0f);
}

TEST_F(WalledFloorTest, UnreachablePlacesHaveNoPath) {
  EXPECT_FALSE(mesh_->find_path({-4, 0, 0}, {7, 3, 7}));     // the top of the block has no way up
  EXPECT_FALSE(mesh_->find_path({-4, 0, 0}, {40, 0, 0}));    // far outside the floor
  EXPECT_FALSE(mesh_->find_path({-4, 0, 0}, {0, 3, 0}));     // the top of the wall is no floor
}

TEST_F(WalledFloorTest, AWalkRayStopsAtTheWall) {
  const auto blocked = mesh_->cast_ray({-4, 0, 0}, {4, 0, 0});
  ASSERT_TRUE(blocked);
  EXPECT_TRUE(blocked->blocked);
  EXPECT_LT(blocked->position.x, 0.0f);
  EXPECT_GT(blocked->position.x, -1.0f);
  EXPECT_NEAR(blocked->wall_normal.x, -1.0f, 0.05f);
  const auto clear = mesh_->cast_ray({-4, 0, 8}, {4, 0, 8});
  ASSERT_TRUE(clear);
  EXPECT_FALSE(clear->blocked);
  EXPECT_NEAR(clear->position.x, 4.0f, 1e-3f);
  EXPECT_FALSE(mesh_->cast_ray({40, 0, 0}, {0, 0, 0}));  // starting off the mesh
}

TEST_F(WalledFloorTest, PointsOnAndOffTheMesh) {
  EXPECT_TRUE(mesh_->is_on_mesh({-4, 0, 0}));
  EXPECT_FALSE(mesh_->is_on_mesh({-4, 2, 0}));              // in the air above it
  EXPECT_FALSE(mesh_->is_on_mesh({0, 0, 0}));               // where the wall stands
  EXPECT_FALSE(mesh_->is_on_mesh({-9.9f, 0, 0}));           // in the margin along the edge
  const auto snapped = mesh_->nearest_point({0, 0.5f, 0});  // beside the wall, snapped off it
  ASSERT_TRUE(snapped);
  EXPECT_GT(std::abs(snapped->x), 0.5f);
  EXPECT_NEAR(snapped->y, 0.0f, 0.15f);
  EXPECT_FALSE(mesh_->nearest_point({0, 20, 0}));
}

TEST_F(WalledFloorTest, RandomPointsComeFromTheSeedAndStayWhereAgentsCanWalk) {
  engine::Random first(7), second(7);
  for (int i = 0; i < 200; ++i) {
    const auto p = mesh_->random_point(first);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, *mesh_->random_point(second));
    EXPECT_LT(p->y, 0.5f) << "a point on the unreachable block";
    EXPECT_TRUE(mesh_->find_path({-4, 0, 0}, *p));
  }
  engine::Random random(3);
  for (int i = 0; i < 50; ++i) {
    const auto p = mesh_->random_point_near({-5, 0, -5}, 3.0f, random);
    ASSERT_TRUE(p);
    EXPECT_LE(std::hypot(p->x + 5.0f, p->z + 5.0f), 3.0f);
    EXPECT_TRUE(mesh_->find_path({-5, 0, -5}, *p));
  }
}

struct ClimbCase {
  const char* name;
  float rise_per_step;
  float run_per_step;
  bool reachable;
};

class ClimbTest : public ::testing::TestWithParam<ClimbCase> {};

// A 2 m platform beside a floor, joined by a flight of steps: climbable steps make a path.
TEST_P(ClimbTest, StepsAreClimbedOnlyWhenLowEnough) {
  const ClimbCase& c = GetParam();
  NavGeometry g;
  add_box(g, {-10, -1, -6}, {10, 0, 6}, true);
  add_box(g, {4, 0, -6}, {10, 2, 6}, true);
  const int steps = static_cast<int>(std::lround(2.0f / c.rise_per_step));
  for (int k = 0; k < steps - 1; ++k) {
    const float x0 = 4.0f - (steps - 1 - k) * c.run_per_step;
    add_box(g, {x0, 0, -1}, {x0 + c.run_per_step, (k + 1) * c.rise_per_step, 1}, true);
  }
  std::string error;
  auto mesh = NavMesh::build(g, {}, error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->find_path({-8, 0, 0}, {8, 2, 0}).has_value(), c.reachable);
}

INSTANTIATE_TEST_SUITE_P(Flights, ClimbTest,
                         ::testing::Values(ClimbCase{"Stairs", 0.2f, 0.3f, true},
                                           ClimbCase{"HighSteps", 0.5f, 0.5f, false}),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) { return std::string(info.param.name); });

TEST(NavMeshBuildTest, RefusesGeometryWithoutGround) {
  std::string error;
  EXPECT_FALSE(NavMesh::build(NavGeometry{}, {}, error));
  EXPECT_NE(error.find("no triangles"), std::string::npos);
  NavGeometry walls;
  add_box(walls, {0, 0, 0}, {1, 3, 1}, false);
  EXPECT_FALSE(NavMesh::build(walls, {}, error));
  EXPECT_NE(error.find("no walkable ground"), std::string::npos);
  NavGeometry broken = walled_floor();
  broken.indices.back() = 100000;
  EXPECT_FALSE(NavMesh::build(broken, {}, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
}

// --- The shipped levels ---

struct ShippedLevel {
  core::LevelLayout layout;
  std::unique_ptr<NavMesh> mesh;
};

const ShippedLevel& shipped(const std::string& name) {
  static std::map<std::string, ShippedLevel> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    ShippedLevel level{scenes::load_level_layout(scenes::level_file(name)), nullptr};
    if (auto built = NavMesh::build(scenes::navigation_geometry(level.layout))) level.mesh = std::make_unique<NavMesh>(std::move(*built));
    it = cache.emplace(name, std::move(level)).first;
  }
  return it->second;
}

class LevelNavigationTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelNavigationTest, EverySoldierCanBeWalkedToFromTheStartAndAlongItsRoute) {
  const ShippedLevel& level = shipped(GetParam());
  ASSERT_TRUE(level.mesh);
  for (const auto& slot : level.layout.slots) {
    const glm::vec3 start = slot.player.position;
    auto check = [&](const core::SoldierSpawn& s, const char* group) {
      EXPECT_TRUE(level.mesh->find_path(start, s.position))
          << "slot " << slot.slot << " " << group << " soldier at " << s.position.x << "," << s.position.y << ","
          << s.position.z;
      for (std::size_t k = 0; k + 1 < s.patrol_route.size(); ++k)
        EXPECT_TRUE(level.mesh->find_path(s.patrol_route[k], s.patrol_route[k + 1]))
            << "slot " << slot.slot << " patrol leg " << k << " from " << s.patrol_route[k].x << ","
            << s.patrol_route[k].z;
    };
    for (const auto& s : slot.soldiers) check(s, "group");
    for (const auto& wave : slot.waves)
      for (const auto& s : wave.soldiers) check(s, "wave");
  }
}

TEST_P(LevelNavigationTest, NothingOutsideTheBoundaryIsReachable) {
  const ShippedLevel& level = shipped(GetParam());
  ASSERT_TRUE(level.mesh);
  const auto& b = level.layout.boundary;
  const glm::vec3 start = level.layout.slots.front().player.position;
  EXPECT_FALSE(level.mesh->find_path(start, {b.max.x + 10.0f, 0.0f, (b.min.y + b.max.y) * 0.5f}));
  EXPECT_FALSE(level.mesh->find_path(start, {(b.min.x + b.max.x) * 0.5f, 0.0f, b.min.y - 10.0f}));
  EXPECT_GT(level.mesh->bounds_max().x, b.min.x);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelNavigationTest, ::testing::Values("env1", "env2"));

// Roofs that no stair reaches carry mesh, but no walk leads there.
struct RoofCase {
  const char* level;
  const char* roof;  ///< the roof piece
};

class UnreachableRoofTest : public ::testing::TestWithParam<RoofCase> {};

TEST_P(UnreachableRoofTest, HasNoPathFromAnyStart) {
  const ShippedLevel& level = shipped(GetParam().level);
  ASSERT_TRUE(level.mesh);
  const core::LevelPiece* roof = nullptr;
  for (const auto& p : level.layout.geometry)
    if (p.name == GetParam().roof) roof = &p;
  ASSERT_NE(roof, nullptr);
  const glm::vec3 on_roof = roof->center + glm::vec3(0.0f, roof->size.y * 0.5f, 0.0f);
  EXPECT_TRUE(level.mesh->nearest_point(on_roof).has_value());
  for (const auto& slot : level.layout.slots)
    EXPECT_FALSE(level.mesh->find_path(slot.player.position, on_roof)) << "slot " << slot.slot;
}

INSTANTIATE_TEST_SUITE_P(Roofs, UnreachableRoofTest,
                         ::testing::Values(RoofCase{"env1", "Warehouse B roof"}, RoofCase{"env2", "House C4 roof"}),
                         [](const ::testing::TestParamInfo<RoofCase>& info) { return std::string(info.param.level); });

}  // namespace
}  // namespace engine
