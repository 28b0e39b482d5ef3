// The solids a layout is made of: stairs cut into steps, ramps that rise, props expanded, and the
// floor and body tests that the loader's placement checks rest on.
#include "scenes/level_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace scenes {
namespace {

core::LevelPiece piece(core::PieceShape shape, glm::vec3 center, glm::vec3 size, float yaw = 0.0f, bool walkable = true) {
  core::LevelPiece p;
  p.name = "piece";
  p.shape = shape;
  p.center = center;
  p.size = size;
  p.yaw = yaw;
  p.material = "m";
  p.walkable = walkable;
  return p;
}

struct StairCase {
  float rise, run;
  int steps;
};

class StairsTest : public ::testing::TestWithParam<StairCase> {};

TEST_P(StairsTest, AreCutIntoClimbableStepsThatFillTheFlight) {
  const auto [rise, run, steps] = GetParam();
  const auto solids = piece_solids(piece(core::PieceShape::Stairs, {0, rise / 2, 0}, {2, rise, run}, 90.0f), 0);
  ASSERT_EQ(static_cast<int>(solids.size()), steps);
  float previous_top = 0.0f;
  for (const auto& step : solids) {
    EXPECT_NEAR(step.bottom(), 0.0f, 1e-4f);
    EXPECT_LE(step.top() - previous_top, 0.35f + 1e-4f);  // every step can be walked up
    previous_top = step.top();
  }
  EXPECT_NEAR(previous_top, rise, 1e-4f);
  // Turned by 90 degrees the flight climbs toward +X: the highest step is at the +X end.
  EXPECT_NEAR(solids.back().center.x, run / 2 - run / steps / 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Flights, StairsTest,
                         ::testing::Values(StairCase{1.0f, 1.5f, 5}, StairCase{4.15f, 6.3f, 21},
                                           StairCase{0.15f, 0.3f, 1}, StairCase{5.2f, 7.8f, 26}));

TEST(LevelGeometryTest, ARampRisesFromItsFrontToItsBack) {
  const LevelSolid ramp = piece_solids(piece(core::PieceShape::Ramp, {0, 1, 0}, {4, 2, 8}), 0).front();
  EXPECT_NEAR(*top_height_at(ramp, 0, -4), 0.0f, 1e-4f);
  EXPECT_NEAR(*top_height_at(ramp, 1, 0), 1.0f, 1e-4f);
  EXPECT_NEAR(*top_height_at(ramp, -1, 4), 2.0f, 1e-4f);
  EXPECT_FALSE(top_height_at(ramp, 3, 0));
  // A body on the low end stands clear of it; one at the high end is inside it.
  std::vector<LevelSolid> solids{ramp};
  EXPECT_EQ(solid_around(solids, {0, 0, -5}), nullptr);
  EXPECT_NE(solid_around(solids, {0, 0, 3.5f}), nullptr);
}

TEST(LevelGeometryTest, FloorAndBodyTestsSeeTurnedBoxes) {
  std::vector<LevelSolid> solids = piece_solids(piece(core::PieceShape::Box, {0, -0.5f, 0}, {20, 1, 20}), 0);
  auto wall = piece_solids(piece(core::PieceShape::Box, {0, 1.5f, 0}, {6, 3, 0.4f}, 45.0f, false), 1);
  solids.push_back(wall.front());
  EXPECT_NEAR(*floor_height_under(solids, {5, 0, 5}), 0.0f, 1e-5f);
  EXPECT_FALSE(floor_height_under(solids, {5, 1, 5}));    // in the air
  EXPECT_FALSE(floor_height_under(solids, {15, 0, 0}));   // past the floor's edge
  EXPECT_FALSE(floor_height_under(solids, {0, 3, 0}));    // on the wall, which is no floor
  // The wall runs along the diagonal x = -z after its 45 degree turn.
  EXPECT_NE(solid_around(solids, {1.5f, 0, -1.5f}), nullptr);
  EXPECT_EQ(solid_around(solids, {1.5f, 0, 1.5f}), nullptr);
}

TEST(LevelGeometryTest, PropsBecomeSolidsAndLampsCarryALight) {
  core::LevelProp crane;
  crane.name = "crane";
  crane.type = core::PropType::Crane;
  crane.size = {16, 16, 10};
  crane.material = "steel";
  const auto parts = prop_solids(crane, 0);
  EXPECT_GE(parts.size(), 6u);
  for (const auto& p : parts) {
    EXPECT_EQ(p.surface, core::SurfaceTag::Metal);
    EXPECT_FALSE(p.walkable);
  }
  // People walk between the legs: the middle of the gantry is clear up to the girders.
  EXPECT_EQ(solid_around(parts, {0, 0, 0}), nullptr);

  core::LevelProp lamp;
  lamp.name = "lamp";
  lamp.type = core::PropType::Lamp;
  lamp.position = {3, 0, 4};
  lamp.size = {0.2f, 6, 0.2f};
  const auto light = prop_light(lamp);
  ASSERT_TRUE(light);
  EXPECT_NEAR(light->position.y, 5.9f, 1e-4f);
  core::LevelProp crate;
  crate.type = core::PropType::Crate;
  EXPECT_FALSE(prop_light(crate));
}

TEST(LevelGeometryTest, TrianglesFaceOutward) {
  for (auto shape : {core::PieceShape::Box, core::PieceShape::Ramp, core::PieceShape::Cylinder}) {
    const LevelSolid s = piece_solids(piece(shape, {0, 1, 0}, {2, 2, 2}), 0).front();
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    local_triangles(s, v, idx);
    ASSERT_EQ(idx.size() % 3, 0u);
    glm::vec3 centroid(0.0f);
    for (const auto& p : v) centroid += p;
    centroid /= static_cast<float>(v.size());
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
      const glm::vec3 n = glm::cross(b - a, c - a);
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centroid), 0.0f) << "shape " << static_cast<int>(shape);
    }
  }
}

}  // namespace
}  // namespace scenes
