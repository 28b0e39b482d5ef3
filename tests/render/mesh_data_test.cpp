// The solids the renderer builds: every face wound outward (so culling keeps the outside), normals
// that agree with their faces, and the same size the engine gives the shape.
#include "render/mesh_data.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace render {
namespace {

// Builds renderer meshes from engine shapes and checks their geometry directly, without drawing.
// The closed solids go through one parameterized test of winding, normals and bounds; the quad and
// a custom mesh have no inside to measure from, so they get tests of their own.
struct ShapeCase {
  const char* name;
  engine::Mesh mesh;
};

const ShapeCase kShapes[] = {
    {"Box", engine::Mesh::box({1.2f, 1.0f, 2.5f})},
    {"Sphere", engine::Mesh::sphere(0.13f)},
    {"Capsule", engine::Mesh::capsule(0.35f, 1.8f)},
    {"Cylinder", engine::Mesh::cylinder(0.3f, 0.9f)},
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Solid : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Solid, EveryFaceLooksOutwardAndTheBoundsMatchTheEngines) {
  const MeshData d = build_mesh_data(GetParam().mesh);
  ASSERT_GT(d.triangle_count(), 0u);
  // The centre serves as a point inside the solid. An outward face then points the same way as the
  // line from the centre to the face, which holds for convex shapes like these but not for every
  // concave one.
  const glm::vec3 c = d.center();
  for (std::size_t t = 0; t < d.indices.size(); t += 3) {
    const Vertex& a = d.vertices[d.indices[t]];
    const Vertex& b = d.vertices[d.indices[t + 1]];
    const Vertex& e = d.vertices[d.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, e.position - a.position);
    // A triangle collapsed to almost no area has no usable direction, so it is skipped.
    if (glm::length(face) < 1e-9f) continue;
    const glm::vec3 centroid = (a.position + b.position + e.position) / 3.0f;
    EXPECT_GT(glm::dot(face, centroid - c), 0.0f) << "triangle " << t / 3 << " faces inward";
    EXPECT_GT(glm::dot(face, a.normal + b.normal + e.normal), 0.0f) << "triangle " << t / 3 << " disagrees with its normals";
  }
  const auto bounds = GetParam().mesh.local_bounds();
  EXPECT_NEAR(glm::distance(d.min, bounds.min), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(d.max, bounds.max), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Solid, ::testing::ValuesIn(kShapes), [](const auto& info) { return std::string(info.param.name); });

TEST(MeshData, AQuadFacesMinusZAndSpansItsTextureOnce) {
  const MeshData d = build_mesh_data(engine::Mesh::quad({0.09f, 0.09f}));
  ASSERT_EQ(d.vertices.size(), 4u);
  for (const Vertex& v : d.vertices) {
    EXPECT_EQ(v.normal, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
  }
  // The cross product follows the index order, so this checks the first triangle's winding apart
  // from the stored normals.
  const glm::vec3 face = glm::cross(d.vertices[d.indices[1]].position - d.vertices[d.indices[0]].position,
                                    d.vertices[d.indices[2]].position - d.vertices[d.indices[0]].position);
  EXPECT_LT(face.z, 0.0f);
}

TEST(MeshData, ACustomMeshWithoutNormalsIsShadedFlat) {
  // With the order 0, 2, 1 the edges (0, 1, 1) and (1, 0, 0) give the cross product (0, 1, -1),
  // whose length is about 1.41, so the unit length checked below needs a normalized result.
  auto mesh = engine::Mesh::custom("ramp", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, 2, 1});
  ASSERT_TRUE(mesh.has_value());
  const MeshData d = build_mesh_data(*mesh);
  ASSERT_EQ(d.vertices.size(), 3u);
  const glm::vec3 n = d.vertices[0].normal;
  EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
  for (const Vertex& v : d.vertices) EXPECT_EQ(v.normal, n);
}

}  // namespace
}  // namespace render
