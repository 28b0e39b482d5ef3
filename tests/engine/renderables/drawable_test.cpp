/*
 * Checks what renderers draw with and how they follow the scene: materials shared or copied per
 * renderer, mesh data checked before it becomes a mesh, bounds, trails and skinned bones.
 * Materials, meshes and bounds are read directly, while the trail and bone tests change the scene
 * and step the runner before they look.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "engine/renderables/trail.hpp"

namespace {

using engine::Material;
using engine::Mesh;

// The engine comes first because the runner is built from it; destruction runs the other way
// round.
struct RendererFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
};

TEST_F(RendererFixture, InstancedMaterialsChangeOnlyTheirRenderer) {
  auto body = engine::make_material("Soldier", "Outlined");
  auto outline = engine::make_material("SoldierOutline", "Outlined");
  auto& a = engine.create_entity("Bot A").add<engine::SkinnedMeshView>();
  auto& b = engine.create_entity("Bot B").add<engine::SkinnedMeshView>();
  a.assign_materials({body, outline});
  b.assign_materials({body, outline});

  // material_at gives a its own copy to write to, while assigned_materials on b still answers the
  // shared material, so body and b keep 0.
  a.material_at(0)->set_float("_Outline", 0.00001f);
  a.material_at(1)->set_color("_OutlineColor", {0.725f, 0, 0, 1});
  EXPECT_FLOAT_EQ(a.material_at(0)->get_float("_Outline"), 0.00001f);
  EXPECT_EQ(a.material_at(0)->name(), "Soldier (Instance)");
  EXPECT_EQ(a.material_at(0), a.material_at(0)) << "later calls answer the same copy";
  EXPECT_FLOAT_EQ(b.assigned_materials()[0]->get_float("_Outline"), 0.0f);
  EXPECT_FLOAT_EQ(body->get_float("_Outline"), 0.0f);

  // The copy held by a was taken before this write, so a still reads 0, while b reads 1 through
  // body.
  body->set_float("_TimeOffs", 1.0f);
  EXPECT_FLOAT_EQ(b.assigned_materials()[0]->get_float("_TimeOffs"), 1.0f) << "shared materials are shared";
  EXPECT_FLOAT_EQ(a.material_at(0)->get_float("_TimeOffs"), 0.0f);
  EXPECT_EQ(a.material_at(2), nullptr);
}

TEST_F(RendererFixture, MaterialPropertiesReadBackAndRefuseNonsense) {
  engine::log::Capture capture;
  Material m("Fade");
  EXPECT_EQ(m.color(), glm::vec4(1.0f));
  const auto revision = m.revision();
  m.set_float("_TimeOffs", 0.5f);
  // The refused write leaves the earlier 0.5 in place and logs a message, which the capture above
  // must already be there to catch.
  m.set_float("_TimeOffs", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(m.get_float("_TimeOffs"), 0.5f);
  EXPECT_GT(m.revision(), revision);
  EXPECT_TRUE(capture.contains("not a number"));
  EXPECT_EQ(m.get_color("_OutlineColor"), glm::vec4(0.0f)) << "an unset colour reads black";
  EXPECT_FALSE(m.has_property("_OutlineColor"));

  Material optimized("Optimized", "Mobile/Diffuse");
  optimized.set_texture("_MainTex", "wall_low");
  m.copy_properties_from(optimized);
  EXPECT_EQ(m.shader(), "Mobile/Diffuse");
  EXPECT_EQ(m.get_texture("_MainTex"), "wall_low");
  EXPECT_EQ(m.name(), "Fade");
  EXPECT_FALSE(m.has_property("_TimeOffs")) << "the copy replaces every property";
}

TEST_F(RendererFixture, CustomMeshesAreChecked) {
  engine::log::Capture capture;
  const std::vector<glm::vec3> tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Rows after the first break one rule apiece: index 3 with only vertices 0 to 2, two indices
  // where a triangle takes three, one normal for three vertices, an infinite coordinate. Leaving
  // the normals out altogether is allowed.
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec3> normals;
    bool valid;
  } cases[] = {
      {"triangle", tri, {0, 1, 2}, {}, true},
      {"index past the end", tri, {0, 1, 3}, {}, false},
      {"not whole triangles", tri, {0, 1}, {}, false},
      {"normals missing for some", tri, {0, 1, 2}, {{0, 0, 1}}, false},
      {"vertex not a number", {{0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Mesh::custom(c.name, c.vertices, c.indices, c.normals).has_value(), c.valid) << c.name;
  const auto bounds = Mesh::custom("triangle", tri, {0, 1, 2})->local_bounds();
  EXPECT_EQ(bounds.max, glm::vec3(1, 1, 0));
}

TEST_F(RendererFixture, BoundsFollowTheObject) {
  auto& object = engine.create_entity("Crate");
  auto& renderer = object.add<engine::MeshView>();
  renderer.set_mesh(Mesh::box({2, 2, 2}));
  object.transform().set_position({10, 0, 0});
  object.transform().local_scale = {2, 1, 1};
  // The box reaches 1 from its centre; the x scale makes that 2 and the move to 10 gives 8 to 12,
  // while y and z stay at -1 to 1.
  const auto b = renderer.bounds();
  EXPECT_EQ(b.min, glm::vec3(8, -1, -1));
  EXPECT_EQ(b.max, glm::vec3(12, 1, 1));
  EXPECT_EQ(Mesh::capsule(0.5f, 0.2f).height(), 1.0f) << "a capsule is at least its two caps";
}

TEST_F(RendererFixture, ATrailKeepsTheLastSecondsOfTravel) {
  auto& bullet = engine.create_entity("bullet");
  auto& trail = bullet.add<engine::Trail>();
  trail.time = 0.11f;
  trail.min_vertex_distance = 0.5f;
  // A move of 1 exceeds the 0.5 minimum, so no frame is skipped. At 60 frames a second a point 6
  // frames old (0.1 s) stays and one 7 frames old (0.117 s) goes, leaving ages 0 to 6.
  for (int frame = 0; frame < 30; ++frame) {
    bullet.transform().translate({0, 0, 1.0f}, engine::Space::World);
    runner.step();
  }
  // One point per frame (1 unit apart), none older than 0.11 s: the last 7 frames.
  EXPECT_EQ(trail.position_count(), 7);
  trail.clear();
  trail.emitting = false;
  runner.step();
  EXPECT_EQ(trail.position_count(), 0);
}

TEST_F(RendererFixture, SkinnedBonesGoNullWhenDestroyed) {
  auto& body = engine.create_entity("Body");
  auto& hip = engine.create_entity("Hip", &body);
  auto& renderer = body.add<engine::SkinnedMeshView>();
  renderer.bones = {&hip};
  renderer.root_bone = &hip;
  engine.destroy(hip);
  // The bones were set from plain pointers, yet they read null once the frame after the destroy
  // has run.
  runner.step();
  EXPECT_EQ(renderer.bones[0].get(), nullptr);
  EXPECT_FALSE(renderer.root_bone);
}

}  // namespace
