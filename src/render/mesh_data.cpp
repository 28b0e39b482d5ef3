/*
 * Builds vertex and index lists on the CPU for each kind of mesh descriptor. build_mesh_data()
 * picks an add_ function by shape; these append to a shared Builder, and finish() then measures
 * the bounding box. Sphere, capsule and cylinder sides go through add_revolved(), which sweeps a
 * profile around the Y axis. Generated triangles pass through oriented_triangle(), so the winding
 * follows the outward normal, whereas custom meshes keep the winding they come with.
 */
#include "render/mesh_data.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr float kPi = glm::pi<float>();

// Collects one mesh. Indices refer to positions in data.vertices, so vertices are only ever
// appended, and finish() comes last.
struct Builder {
  MeshData data;

  std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    data.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(data.vertices.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { data.indices.insert(data.indices.end(), {a, b, c}); }

  /// A flat quad with corners in order around its edge; `outward` picks the winding.
  void quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, const glm::vec3& outward,
            const glm::vec2& uv_size) {
    // Four fresh vertices per quad let neighbouring faces keep separate normals and so a hard edge
    // between them.
    const glm::vec3 n = glm::normalize(outward);
    const std::uint32_t a = vertex(p0, n, {0.0f, 0.0f});
    const std::uint32_t b = vertex(p1, n, {uv_size.x, 0.0f});
    const std::uint32_t c = vertex(p2, n, {uv_size.x, uv_size.y});
    const std::uint32_t d = vertex(p3, n, {0.0f, uv_size.y});
    oriented_triangle(a, b, c, n);
    oriented_triangle(a, c, d, n);
  }

  /// Adds the triangle wound so that its face normal agrees with `outward`.
  void oriented_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    const glm::vec3& pa = data.vertices[a].position;
    const glm::vec3 face = glm::cross(data.vertices[b].position - pa, data.vertices[c].position - pa);
    // Swapping two corners reverses the face normal. A triangle without area gives a dot product
    // of 0 and keeps its order.
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    triangle(a, b, c);
  }

  // An empty mesh keeps the zero box it started with. Otherwise the box starts from a real vertex,
  // because starting from zero would wrongly include the origin.
  void finish() {
    if (data.vertices.empty()) return;
    data.min = data.max = data.vertices.front().position;
    for (const auto& v : data.vertices) {
      data.min = glm::min(data.min, v.position);
      data.max = glm::max(data.max, v.position);
    }
  }
};

// Six quads make 24 vertices and 36 indices.
void add_box(Builder& b, const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  // Texture coordinates in metres, so patterns keep their scale on any box.
  b.quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1}, {size.x, size.y});
  b.quad({h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1}, {size.x, size.y});
  b.quad({h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0}, {size.z, size.y});
  b.quad({-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0}, {size.z, size.y});
  b.quad({-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0}, {size.x, size.z});
  b.quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0}, {size.x, size.z});
}

/// A ring-and-cap solid of revolution about +Y: `profile` gives (radius, y) from the bottom to
/// the top pole; normals come from `normal_of` at each profile point.
template <typename NormalOf>
void add_revolved(Builder& b, const std::vector<glm::vec2>& profile, NormalOf normal_of) {
  const int seg = kRoundSegments;
  // At least two profile points are needed, because the v coordinate divides by rows - 1.
  const auto rows = static_cast<int>(profile.size());
  const auto base = static_cast<std::uint32_t>(b.data.vertices.size());
  for (int r = 0; r < rows; ++r) {
    // The first column is repeated at the end, 17 columns for 16 sides, so that u can reach 1 at
    // the seam instead of running back to 0 across the last side.
    for (int s = 0; s <= seg; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(seg);
      const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      const glm::vec3 p{dir.x * profile[r].x, profile[r].y, dir.z * profile[r].x};
      b.vertex(p, normal_of(r, dir), {static_cast<float>(s) / static_cast<float>(seg), static_cast<float>(r) / static_cast<float>(rows - 1)});
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < seg; ++s) {
      const std::uint32_t i0 = base + static_cast<std::uint32_t>(r * (seg + 1) + s);
      const std::uint32_t i1 = i0 + 1;
      const std::uint32_t j0 = i0 + static_cast<std::uint32_t>(seg + 1);
      const std::uint32_t j1 = j0 + 1;
      // The normals at two opposite corners are summed to give a direction for the whole cell,
      // which decides the winding of both its triangles.
      const glm::vec3 outward = b.data.vertices[i0].normal + b.data.vertices[j1].normal;
      // At a pole the row's points coincide, so the triangle with an edge on that row has no area
      // and is left out. A sphere has 8 bands of 16 cells: 256 triangles less 16 at each pole
      // leaves 224.
      if (profile[r].x > 1e-6f) b.oriented_triangle(i0, i1, j1, outward);
      if (profile[r + 1].x > 1e-6f) b.oriented_triangle(i0, j1, j0, outward);
    }
  }
}

void add_sphere(Builder& b, float radius) {
  // Half as many rings as sides gives equal steps of 22.5 degrees in both directions.
  const int rings = kRoundSegments / 2;
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float phi = -kPi * 0.5f + kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(phi), radius * std::sin(phi)});
  }
  add_revolved(b, profile, [&](int r, const glm::vec3& dir) {
    const float phi = -kPi * 0.5f + kPi * static_cast<float>(r) / static_cast<float>(rings);
    return glm::vec3(dir.x * std::cos(phi), std::sin(phi), dir.z * std::cos(phi));
  });
}

void add_capsule(Builder& b, float radius, float height) {
  const int cap_rings = kRoundSegments / 4;
  // The height includes both caps, so this is half the straight part: radius 0.5 and height 2 give
  // 0.5, with the poles at -1 and 1. A height below twice the radius gives 0, and the shape
  // becomes a sphere of the full radius.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<glm::vec2> profile;
  std::vector<glm::vec2> normals;  // (horizontal, vertical) parts of the normal
  for (int r = 0; r <= cap_rings; ++r) {
    const float phi = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(cap_rings);
    profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi)});
    normals.push_back({std::cos(phi), std::sin(phi)});
  }
  // The equator is added a second time, at the upper end of the straight part; the band between
  // the two equator rows is the capsule's wall.
  for (int r = 0; r <= cap_rings; ++r) {
    const float phi = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(cap_rings);
    profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi)});
    normals.push_back({std::cos(phi), std::sin(phi)});
  }
  add_revolved(b, profile, [&](int r, const glm::vec3& dir) {
    return glm::vec3(dir.x * normals[r].x, normals[r].y, dir.z * normals[r].x);
  });
}

void add_cylinder(Builder& b, float radius, float height) {
  const float h = height * 0.5f;
  // The side uses horizontal normals, so the caps below need their own rim vertices to look flat.
  add_revolved(b, {{radius, -h}, {radius, h}}, [](int, const glm::vec3& dir) { return dir; });
  // Flat caps with their own normals.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 n{0.0f, side, 0.0f};
    const std::uint32_t centre = b.vertex({0.0f, side * h, 0.0f}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.data.vertices.size());
    for (int s = 0; s <= kRoundSegments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kRoundSegments);
      b.vertex({std::sin(a) * radius, side * h, std::cos(a) * radius}, n, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // A fan around the centre. The same order of corners faces up on both caps, so
    // oriented_triangle() flips the lower one.
    for (int s = 0; s < kRoundSegments; ++s)
      b.oriented_triangle(centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s + 1), n);
  }
}

// Normals and texture coordinates may be absent, but when present they need an entry for each
// vertex, as they are read by vertex index.
void add_custom(Builder& b, const engine::Mesh& mesh) {
  const auto& vs = mesh.vertices();
  const auto& ns = mesh.normals();
  const auto& uvs = mesh.uvs();
  const auto& is = mesh.indices();
  if (!ns.empty()) {
    for (std::size_t i = 0; i < vs.size(); ++i) {
      // A normal too short to normalize becomes straight up, which avoids dividing by zero.
      const glm::vec3 n = glm::length(ns[i]) > 1e-8f ? glm::normalize(ns[i]) : glm::vec3(0.0f, 1.0f, 0.0f);
      // Without texture coordinates, u is x + z and v is y, so patterns advance along walls facing
      // either horizontal axis.
      b.vertex(vs[i], n, uvs.empty() ? glm::vec2(vs[i].x + vs[i].z, vs[i].y) : uvs[i]);
    }
    // This replaces the index list and does not shift the indices, so the builder must be empty
    // when the mesh is added.
    b.data.indices = is;
    return;
  }
  // No normals: every triangle gets its own corners and its face normal (flat shading).
  for (std::size_t t = 0; t + 2 < is.size(); t += 3) {
    const glm::vec3 a = vs[is[t]], c1 = vs[is[t + 1]], c2 = vs[is[t + 2]];
    glm::vec3 n = glm::cross(c1 - a, c2 - a);
    n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t src = is[t + static_cast<std::size_t>(k)];
      b.data.indices.push_back(b.vertex(vs[src], n, uvs.empty() ? glm::vec2(vs[src].x + vs[src].z, vs[src].y) : uvs[src]));
    }
  }
}

}  // namespace

MeshData build_mesh_data(const engine::Mesh& mesh) {
  Builder b;
  switch (mesh.shape()) {
    case engine::MeshShape::Named: add_box(b, glm::vec3(1.0f)); break;
    case engine::MeshShape::Box: add_box(b, mesh.size()); break;
    case engine::MeshShape::Sphere: add_sphere(b, mesh.radius()); break;
    case engine::MeshShape::Capsule: add_capsule(b, mesh.radius(), mesh.height()); break;
    case engine::MeshShape::Cylinder: add_cylinder(b, mesh.radius(), mesh.height()); break;
    case engine::MeshShape::Plane: {
      // A plane lies flat, so the y of its size runs along z: a size of 4 by 6 reaches from -2 to
      // 2 in x and -3 to 3 in z.
      const glm::vec3 h{mesh.size().x * 0.5f, 0.0f, mesh.size().y * 0.5f};
      b.quad({-h.x, 0.0f, -h.z}, {h.x, 0.0f, -h.z}, {h.x, 0.0f, h.z}, {-h.x, 0.0f, h.z}, {0, 1, 0},
             {mesh.size().x, mesh.size().y});
      break;
    }
    case engine::MeshShape::Quad: {
      const glm::vec2 h = glm::vec2(mesh.size()) * 0.5f;
      // Texture coordinates 0 to 1 across the quad: decals and sprites are drawn whole.
      b.quad({-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {h.x, h.y, 0.0f}, {-h.x, h.y, 0.0f}, {0, 0, -1}, {1.0f, 1.0f});
      break;
    }
    case engine::MeshShape::Custom: add_custom(b, mesh); break;
  }
  b.finish();
  // A member of a local object is not moved implicitly on return, so without std::move both
  // vectors would be copied.
  return std::move(b.data);
}

}  // namespace render
