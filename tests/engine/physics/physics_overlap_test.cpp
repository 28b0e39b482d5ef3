// Sphere overlaps with exact shapes (not bounding boxes), and sphere casts.
#include "engine/physics/physics_fixture.hpp"

#include <algorithm>
#include <functional>

namespace physics_test {
namespace {

using engine::Collider;
using engine::QueryTriggers;
using glm::vec3;

struct OverlapCase {
  const char* name;
  // A function, not a ready collider, because the table is built before any test has its engine;
  // the test passes itself in.
  std::function<void(PhysicsTest&)> build;  // builds one collider named "Target"
  vec3 center;
  float radius;
  bool overlaps;
};

class OverlapShapeTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

// Two triangles share the diagonal x = z, and the mesh cases query right above it at (1, 0.1, 1).
// The hit must still list the collider once.
std::shared_ptr<const engine::TriangleMesh> ground_quad() {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// The query at (1.2, 0, 1.2) is 1.697 m from the centre and faces a side 1 m out, so the gap is
// 0.697: radius 0.65 misses and 0.72 hits.
void turned_box(PhysicsTest& t) { t.box("Target", vec3(0), vec3(2), about({0, 1, 0}, 45)); }
// With 3 m as the height over both caps, the cap centres sit at y = 1 and y = -1. The point beside
// the upper cap is 0.75 m from its centre, a gap of 0.25 that a 0.1 radius cannot close.
void capsule(PhysicsTest& t) { t.object("Target").add<engine::CapsuleCollider>(0.5f, 3.0f); }

// The turned box's corners reach ±1.414 on x and z, its faces 1 m out along the diagonals.
const OverlapCase kOverlaps[] = {
    {"TurnedBoxCornerRegionMiss", turned_box, {1.2f, 0, 1.2f}, 0.65f, false},  // within its bounding box
    {"TurnedBoxFaceHit", turned_box, {1.2f, 0, 1.2f}, 0.72f, true},
    {"TurnedBoxCornerHit", turned_box, {1.6f, 0, 0}, 0.2f, true},
    {"TurnedBoxCornerJustMissed", turned_box, {1.7f, 0, 0}, 0.28f, false},
    {"SphereTouching", [](PhysicsTest& t) { t.sphere("Target", vec3(0), 1.0f); }, {0, 0, 1.5f}, 0.5f, true},
    {"SphereApart", [](PhysicsTest& t) { t.sphere("Target", vec3(0), 1.0f); }, {1.1f, 0, 1.1f}, 0.5f, false},
    {"CapsuleBesideTheSide", capsule, {0.8f, 0.9f, 0}, 0.25f, false},
    {"CapsuleSideHit", capsule, {0.7f, 0.9f, 0}, 0.25f, true},
    {"CapsuleBesideTheCapMiss", capsule, {0.45f, 1.4f, 0.45f}, 0.1f, false},  // inside its bounding box
    {"CapsuleCapHit", capsule, {0, 1.55f, 0}, 0.1f, true},
    {"MeshAbove", [](PhysicsTest& t) { t.object("Target").add<engine::MeshCollider>(ground_quad()); },
     {1, 0.1f, 1}, 0.05f, false},
    {"MeshTouched", [](PhysicsTest& t) { t.object("Target").add<engine::MeshCollider>(ground_quad()); },
     {1, 0.1f, 1}, 0.15f, true},
};

// Exact touching counts as an overlap: radii 1 and 0.5 at a distance of 1.5 are expected to be
// found.
TEST_P(OverlapShapeTest, ReportsOnlyTrueOverlaps) {
  GetParam().build(*this);
  const auto found = physics.overlap_sphere(GetParam().center, GetParam().radius);
  if (GetParam().overlaps) {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->entity().name, "Target");
  } else {
    EXPECT_TRUE(found.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OverlapShapeTest, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

class OverlapTest : public PhysicsTest {};

TEST_F(OverlapTest, FiltersByLayerAndTrigger) {
  box("Wall", {1, 0, 0}, vec3(1)).entity().layer = 4;
  box("Zone", {-1, 0, 0}, vec3(1)).set_is_trigger(true);
  sphere("Ball", {0, 1, 0}, 0.5f);
  physics.sync_transforms();
  // Sorted, so the comparisons don't depend on the order in which the query returns colliders.
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->entity().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(physics.overlap_sphere(vec3(0), 1.0f)), (std::vector<std::string>{"Ball", "Wall", "Zone"}));
  // The mask lists the layers to keep, so inverting the wall's bit drops only the wall. Triggers
  // are found unless the query asks to ignore them.
  EXPECT_EQ(names(physics.overlap_sphere(vec3(0), 1.0f, ~engine::layer_bit(4))), (std::vector<std::string>{"Ball", "Zone"}));
  EXPECT_EQ(names(physics.overlap_sphere(vec3(0), 1.0f, engine::kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Ball", "Wall"}));
  // A negative radius finds nothing, even at a spot where the same query with radius 1 finds three
  // colliders.
  EXPECT_TRUE(physics.overlap_sphere(vec3(0), -1.0f).empty());
}

TEST_F(OverlapTest, NamesTheBodysColliderThatOverlaps) {
  engine::Entity& bot = object("Bot", {0, 0, 0});
  bot.add<engine::Body>().set_kinematic(true);
  bot.add<engine::BoxCollider>(vec3(0.5f), vec3(0, 0.25f, 0));
  auto& head = bot.add<engine::SphereCollider>(0.2f, vec3(0, 1.7f, 0));
  // The query reaches down to y = 1.8; the head's top is at 1.9 and the box ends at 0.5, so only
  // the head may be named.
  const auto found = physics.overlap_sphere({0, 2.2f, 0}, 0.4f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], &head);
  // This sphere spans y = 0 to 2 and meets both shapes; one body then gives two results, one for
  // each collider.
  EXPECT_EQ(physics.overlap_sphere({0, 1.0f, 0}, 1.0f).size(), 2u);
}

TEST_F(OverlapTest, SphereCastFindsTheFirstThingInTheWay) {
  box("Wall", {0, 0, 10}, vec3(2));  // its face at z = 9
  sphere("Start", vec3(0), 0.3f);    // overlapped where the cast starts: passed through
  const auto hit = physics.cast_sphere(vec3(0), 0.5f, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "Wall");
  // The distance is how far the sphere's centre travels, 9 - 0.5, while the hit point lies on the
  // wall's face.
  EXPECT_NEAR(hit->distance, 8.5f, 2e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.0f, 2e-3f);
  // A thin cast that passes the wall's edge where a ray would not.
  EXPECT_FALSE(physics.cast_ray({1.3f, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(physics.cast_sphere({1.3f, 0, 0}, 0.5f, {0, 0, 1}));
  // The limit applies to that travel too: 8 m ends short of the 8.5 needed.
  EXPECT_FALSE(physics.cast_sphere(vec3(0), 0.5f, {0, 0, 1}, 8.0f));
}

}  // namespace
}  // namespace physics_test
