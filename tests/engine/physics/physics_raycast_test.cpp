// Rays against every collider shape, with exact distances and normals, and the ray's filters.
#include "engine/log.hpp"
#include "engine/physics/physics_fixture.hpp"

#include <cmath>
#include <functional>

namespace physics_test {
namespace {

using engine::Entity;
using engine::QueryTriggers;
using glm::vec3;

// Casts rays at scenes whose answers can be worked out by hand. A table of single-collider scenes
// feeds one parameterised test, which builds the scene, syncs the transforms, casts, and compares
// distance, normal and point. The tests after it build their own scenes through the fixture and
// cover ray length, bad input, layers, triggers, ordering and changes to the scene. Colliders
// answer from the pose that physics last took over, so a transform edited after its collider was
// added counts only after sync_transforms or a step.
constexpr float kExact = 1e-4f;

// Compares axis by axis with EXPECT, so a failure names the axis that is off and the remaining
// axes are still checked.
void expect_vec_near(const vec3& actual, const vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ShapeRayCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;  // builds one collider named "Target"
  vec3 origin;
  // Need not have unit length; BoxFromAbove passes (0, -2, 0).
  vec3 direction;
  // World units along the normalised direction, not multiples of the direction vector.
  // BoxFromAbove starts at y = 7 above a top face at y = 1, so it expects 6 although its direction
  // is 2 long.
  float distance;
  // Unit length, in world space, pointing back against the ray.
  vec3 normal;
};

class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeRayCase> {};

// Two triangles share the diagonal from corner 0 to corner 2. Their winding gives +z by the
// right-hand rule, yet MeshFront expects -z, so the reported normal has to follow the ray and not
// the winding. The mesh rays at x = y = 0.5 run exactly through that diagonal, so a gap between
// the two triangles would show as a miss.
std::shared_ptr<const engine::TriangleMesh> quad(float z, float half) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// A plane through the x axis rising one unit in y per unit of z, before scale.
std::shared_ptr<const engine::TriangleMesh> slope() {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-5, 0, 0}, {5, 0, 0}, {5, 5, 5}, {-5, 5, 5}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// Expected values come from geometry, not from a recorded run. For Sphere, the ray passes the
// centre at (0.3, 0.2), so 0.25 - 0.13 = 0.12 is left under the root and the hit lies sqrt(0.12)
// before z = 10; dividing the offset by the radius 0.5 gives the normal (0.6, 0.4, -0.693).
// CapsuleSide and CapsuleCap both have an offset of 0.3, which leaves sqrt(0.25 - 0.09) = 0.4 and
// a distance of 9.6.
const ShapeRayCase kShapeRays[] = {
    {"Box", [](PhysicsTest& t) { t.box("Target", {0, 0, 10}, {2, 2, 2}); },
     {0.3f, 0.2f, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
    {"BoxFromAbove", [](PhysicsTest& t) { t.box("Target", {0, 0, 10}, {2, 2, 2}); },
     {0.9f, 7, 10.9f}, {0, -2, 0}, 6.0f, {0, 1, 0}},
    {"RotatedBox",  // turned a quarter about X: its 3-long side now spans y, its 2-long side z
     [](PhysicsTest& t) { t.box("Target", {0, 0, 10}, {1, 2, 3}, about({1, 0, 0}, 90)); },
     {0, 1.4f, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
    {"BoxWithCenter",
     [](PhysicsTest& t) {
       // The centre offset moves the box to z = 11, so its near face is at 10 and not at 9.
       t.object("Target", {0, 0, 10}).add<engine::BoxCollider>(vec3(2), vec3(0, 0, 1));
     },
     {0, 0, 0}, {0, 0, 1}, 10.0f, {0, 0, -1}},
    {"BoxUnderScaledParent",
     [](PhysicsTest& t) {
       // The child has no offset of its own and takes place, turn and scale from the parent: its 1
       // m box becomes 2 m wide, with the near face at z = 9.
       Entity& parent = t.object("Parent", {0, 0, 10}, about({0, 1, 0}, 90));
       parent.transform().local_scale = vec3(2.0f);
       Entity& child = t.object("Target");
       child.set_parent(&parent, false);
       child.add<engine::BoxCollider>(vec3(1.0f));
     },
     {0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
    {"Sphere", [](PhysicsTest& t) { t.sphere("Target", {0, 0, 10}, 0.5f); },
     {0.3f, 0.2f, 0}, {0, 0, 1}, 10.0f - std::sqrt(0.12f), {0.6f, 0.4f, -std::sqrt(0.12f) * 2}},
    {"SphereStretchedByScale",
     [](PhysicsTest& t) {
       // A sphere stays round under uneven scale and grows by the largest factor: radius 0.5 * 2 =
       // 1 even along z, where the scale is 1, hence 9.
       t.sphere("Target", {0, 0, 10}, 0.5f).entity().transform().local_scale = {2, 1, 1};
     },
     {0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
    {"CapsuleSide",
     [](PhysicsTest& t) { t.object("Target", {0, 0, 10}).add<engine::CapsuleCollider>(0.5f, 2.0f); },
     {0.3f, 0.2f, 0}, {0, 0, 1}, 9.6f, {0.6f, 0, -0.8f}},
    {"CapsuleCap",
     [](PhysicsTest& t) { t.object("Target", {0, 0, 10}).add<engine::CapsuleCollider>(0.5f, 2.0f); },
     {0, 0.8f, 0}, {0, 0, 1}, 9.6f, {0, 0.6f, -0.8f}},
    {"CapsuleTop",
     [](PhysicsTest& t) { t.object("Target", {0, 0, 10}).add<engine::CapsuleCollider>(0.5f, 2.0f); },
     {0, 5, 10}, {0, -1, 0}, 4.0f, {0, 1, 0}},
    {"CapsuleAlongX",
     [](PhysicsTest& t) {
       // The length of 3 includes both caps, so the cap centres sit at x = ±(1.5 - 0.5) = ±1. The
       // ray at x = 1.2 meets a cap 0.2 off its centre, which leaves sqrt(0.25 - 0.04) =
       // sqrt(0.21).
       t.object("Target", {0, 0, 10}).add<engine::CapsuleCollider>(
           0.5f, 3.0f, engine::CapsuleCollider::kAxisX);
     },
     {1.2f, 0, 0}, {0, 0, 1}, 10.0f - std::sqrt(0.21f), {0.4f, 0, -std::sqrt(0.21f) * 2}},
    {"MeshFront",
     [](PhysicsTest& t) { t.object("Target").add<engine::MeshCollider>(quad(10, 2)); },
     {0.5f, 0.5f, 0}, {0, 0, 1}, 10.0f, {0, 0, -1}},
    {"MeshBack",  // both faces are solid; the normal faces the ray
     [](PhysicsTest& t) { t.object("Target").add<engine::MeshCollider>(quad(10, 2)); },
     {0.5f, 0.5f, 20}, {0, 0, -1}, 10.0f, {0, 0, 1}},
    {"MeshUnevenlyScaled",  // scale (1, 2, 1) makes the slope rise 2 per unit: normal ∝ (0, 1, -2)
     [](PhysicsTest& t) {
       // At z = 0.5 the scaled slope is at y = 1, so a ray from y = 10 travels 9. Scaling the
       // normal like a point would turn (0, 1, -1) into (0, 2, -1); it has to be scaled by the
       // inverse.
       t.object("Target").add<engine::MeshCollider>(slope()).entity().transform().local_scale = {1, 2, 1};
     },
     {0, 10, 0.5f}, {0, -1, 0}, 9.0f, glm::normalize(vec3(0, 1, -2))},
};

TEST_P(ShapeRayTest, HitsAtTheExactDistanceAndNormal) {
  const ShapeRayCase& c = GetParam();
  c.build(*this);
  // Some rows set a scale after adding the collider, and without this sync the ray would still
  // meet the unscaled shape.
  physics.sync_transforms();
  const auto hit = physics.cast_ray(c.origin, c.direction);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name, "Target");
  EXPECT_EQ(hit->collider, hit->object->find<engine::Collider>());
  EXPECT_NEAR(hit->distance, c.distance, kExact);
  expect_vec_near(hit->normal, c.normal, kExact);
  // The direction is normalised here because the expected distance is in world units.
  expect_vec_near(hit->point, c.origin + glm::normalize(c.direction) * c.distance, kExact);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRayTest, ::testing::ValuesIn(kShapeRays),
                         [](const auto& info) { return std::string(info.param.name); });

class RaycastTest : public PhysicsTest {};

// The near face is at z = 9, so limits of 8.99 and 9.01 bracket it. A segment is bounded by its
// end point in the same way: 9.5 reaches the wall, 8.5 does not.
TEST_F(RaycastTest, MaxDistanceEndsTheRay) {
  box("Wall", {0, 0, 10}, vec3(2.0f));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, 8.99f));
  EXPECT_TRUE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, 9.01f));
  EXPECT_TRUE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, engine::Physics::kInfinity));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, -1}));
  EXPECT_TRUE(physics.cast_segment({0, 0, 0}, {0, 0, 9.5f}));
  EXPECT_FALSE(physics.cast_segment({0, 0, 0}, {0, 0, 8.5f}));
}

TEST_F(RaycastTest, FarAwayHitsStayExact) {
  box("Far", {0, 0, 5000}, vec3(2.0f));
  const auto hit = physics.cast_ray({0.25f, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  // Near 5000 neighbouring floats are about 0.0005 apart, so the usual tolerance of 1e-4 would be
  // finer than the type can hold.
  EXPECT_NEAR(hit->distance, 4999.0f, 1e-3f);
}

// The origin lies inside a box, a sphere and a capsule at once. None of them may report a hit,
// neither at distance 0 nor on the way out, so the wall comes first.
TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
  box("Around", {0, 0, 0}, vec3(4.0f));
  sphere("Ball", {0, 0, 0}, 1.0f);
  object("Pill").add<engine::CapsuleCollider>(0.5f, 2.0f);
  box("Wall", {0, 0, 10}, vec3(2.0f));
  const auto hit = physics.cast_ray({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "Wall");
}

// Each bad value gives an empty result, not an exception. The wall stands ahead on the z axis, so
// the misses come from the input and not from an empty scene.
TEST_F(RaycastTest, BadRaysFindNothing) {
  box("Wall", {0, 0, 10}, vec3(2.0f));
  const float nan = std::nanf("");
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics.cast_ray({nan, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, nan, 1}));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, 0.0f));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, -5.0f));
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, nan));
}

TEST_F(RaycastTest, LayerMasksSkipOtherLayers) {
  box("Near", {0, 0, 5}, vec3(1.0f)).entity().layer = 8;
  box("Hidden", {0, 0, 3}, vec3(1.0f)).entity().layer = engine::kIgnoreRaysLayer;
  box("Far", {0, 0, 10}, vec3(1.0f));
  physics.sync_transforms();
  EXPECT_EQ(physics.cast_ray({0, 0, 0}, {0, 0, 1})->object->name, "Near");  // the default mask skips layer 2
  EXPECT_EQ(physics.cast_ray({0, 0, 0}, {0, 0, 1}, engine::Physics::kInfinity, engine::kAllLayers)->object->name, "Hidden");
  // The complement binds before the &, so this is the default mask with layer 8 taken out as well.
  // Both nearer boxes drop out and Far is left.
  EXPECT_EQ(physics.cast_ray({0, 0, 0}, {0, 0, 1}, engine::Physics::kInfinity, ~engine::layer_bit(8) & engine::kDefaultRayLayers)
                ->object->name,
            "Far");
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}, engine::Physics::kInfinity, engine::layer_bit(9)));
}

TEST_F(RaycastTest, TriggersAreHitOrIgnoredAsAsked) {
  box("Zone", {0, 0, 5}, vec3(2.0f)).set_is_trigger(true);
  box("Wall", {0, 0, 10}, vec3(2.0f));
  const vec3 o(0), d(0, 0, 1);
  const float inf = engine::Physics::kInfinity;
  EXPECT_EQ(physics.cast_ray(o, d, inf, engine::kAllLayers, QueryTriggers::Ignore)->object->name, "Wall");
  EXPECT_EQ(physics.cast_ray(o, d, inf, engine::kAllLayers, QueryTriggers::Collide)->object->name, "Zone");
  // With no argument the world setting decides, and it starts out as hitting triggers.
  EXPECT_EQ(physics.cast_ray(o, d)->object->name, "Zone");
  physics.set_queries_hit_triggers(false);
  EXPECT_EQ(physics.cast_ray(o, d)->object->name, "Wall");
  // An explicit Collide wins over the world setting just switched off.
  EXPECT_EQ(physics.cast_ray(o, d, inf, engine::kAllLayers, QueryTriggers::Collide)->object->name, "Zone");
}

TEST_F(RaycastTest, RaycastAllIsSortedAndReportsEachColliderOnce) {
  // Added out of order along the ray, so sorted results cannot come from the order of creation.
  box("C", {0, 0, 15}, vec3(1.0f));
  box("A", {0, 0, 5}, vec3(1.0f));
  auto mesh = std::make_shared<engine::TriangleMesh>();  // two parallel quads in one collider
  for (float z : {10.0f, 12.0f}) {
    // Indices count from the start of the whole vertex list, so the second quad has to begin at 4.
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}});
    mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  object("B").add<engine::MeshCollider>(mesh);
  box("Skipped", {0, 0, 7}, vec3(1.0f)).entity().layer = 5;
  physics.sync_transforms();
  const auto hits = physics.cast_ray_all({0, 0, 0}, {0, 0, 1}, engine::Physics::kInfinity, ~engine::layer_bit(5));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->name, "A");
  EXPECT_NEAR(hits[0].distance, 4.5f, kExact);
  EXPECT_EQ(hits[1].object->name, "B");
  // The ray crosses both quads, at 10 and 12, but the collider is listed once, with its nearest
  // crossing.
  EXPECT_NEAR(hits[1].distance, 10.0f, kExact);
  EXPECT_EQ(hits[2].object->name, "C");
  EXPECT_NEAR(hits[2].distance, 14.5f, kExact);
  // The first box begins at 4.5, beyond this limit.
  EXPECT_TRUE(physics.cast_ray_all({0, 0, 0}, {0, 0, 1}, 4.0f).empty());
}

TEST_F(RaycastTest, CollidersFollowTheirTransformOnceSynced) {
  engine::BoxCollider& door = box("Door", {0, 0, 10}, vec3(2.0f));
  door.entity().transform().local_position = {0, 0, 20};
  EXPECT_NEAR(physics.cast_ray({0, 0, 0}, {0, 0, 1})->distance, 9.0f, kExact);  // not synced yet
  physics.sync_transforms();
  EXPECT_NEAR(physics.cast_ray({0, 0, 0}, {0, 0, 1})->distance, 19.0f, kExact);
  // A parent's move carries the child's collider at the next step.
  Entity& parent = object("Parent");
  door.entity().set_parent(&parent, true);
  parent.transform().local_position = {0, 0, -5};
  step();
  // The door goes from z = 20 to 15, so its near face is at 14, which is 64 from z = -50.
  EXPECT_NEAR(physics.cast_ray({0, 0, -50}, {0, 0, 1})->distance, 64.0f, kExact);
}

// Enabling and activating take effect on the very next cast, with no sync or step between, unlike
// a moved transform.
TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNotHit) {
  engine::BoxCollider& wall = box("Wall", {0, 0, 10}, vec3(2.0f));
  wall.set_enabled(false);
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}));
  wall.set_enabled(true);
  EXPECT_TRUE(physics.cast_ray({0, 0, 0}, {0, 0, 1}));
  wall.entity().set_active(false);
  EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {0, 0, 1}));
  wall.entity().set_active(true);
  EXPECT_TRUE(physics.cast_ray({0, 0, 0}, {0, 0, 1}));
}

TEST_F(RaycastTest, ABodysCollidersAreHitOneByOne) {
  Entity& crate = object("Crate", {0, 0, 10});
  auto& body = crate.add<engine::Body>();
  body.set_use_gravity(false);
  // Spans y from 0.75 to 1.25, so the ray at y = 1 meets only the lid and the one at y = -1 only
  // the sphere.
  auto& lid = crate.add<engine::BoxCollider>(vec3(2, 0.5f, 2), vec3(0, 1, 0));
  auto& base = crate.add<engine::SphereCollider>(0.5f, vec3(0, -1, 0));
  const auto top = physics.cast_ray({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->collider, &lid);
  EXPECT_NEAR(top->distance, 9.0f, kExact);
  EXPECT_EQ(top->body(), &body);
  const auto bottom = physics.cast_ray({0, -1, 0}, {0, 0, 1});
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->collider, &base);
  EXPECT_NEAR(bottom->distance, 9.5f, kExact);
}

// A new engine has no physics until its first collider is added. Physics::of must then return that
// same instance, and the collider that caused it must be counted.
TEST_F(RaycastTest, PhysicsIsAddedOnDemandOnce) {
  engine::Engine other;
  EXPECT_EQ(other.subsystem<engine::Physics>(), nullptr);
  other.create_entity("Wall").add<engine::BoxCollider>();
  engine::Physics* created = other.subsystem<engine::Physics>();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(&engine::Physics::of(other), created);
  EXPECT_EQ(created->collider_count(), 1);
}

TEST_F(RaycastTest, ABrokenTransformIsLoggedAndTheColliderStaysPut) {
  engine::log::Capture capture;
  engine::BoxCollider& wall = box("Wall", {0, 0, 10}, vec3(2.0f));
  wall.entity().transform().local_position.x = std::nanf("");
  // Physics keeps the last usable pose while the transform holds a NaN, so the wall is still hit
  // at 9. Once the position is finite again, the next step takes it over.
  step(3);
  EXPECT_TRUE(capture.contains("'Wall' has a transform that is not usable"));
  EXPECT_NEAR(physics.cast_ray({0, 0, 0}, {0, 0, 1})->distance, 9.0f, kExact);
  wall.entity().transform().local_position = {0, 0, 20};
  step();
  EXPECT_NEAR(physics.cast_ray({0, 0, 0}, {0, 0, 1})->distance, 19.0f, kExact);
}

TEST_F(RaycastTest, UnusableMeshesAreLoggedAndLeftOut) {
  engine::log::Capture capture;
  auto bad = std::make_shared<engine::TriangleMesh>();
  bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The third index points past the three vertices. The collider component still exists but stays
  // out of the world until set_mesh gives it a usable mesh, which puts it in at once.
  bad->indices = {0, 1, 7};
  auto& collider = object("Broken").add<engine::MeshCollider>(bad);
  EXPECT_FALSE(collider.in_world());
  EXPECT_TRUE(capture.contains("index 2 refers to vertex 7 of 3"));
  collider.set_mesh(quad(10, 1));
  EXPECT_TRUE(collider.in_world());
  EXPECT_TRUE(physics.cast_ray({0, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace physics_test
