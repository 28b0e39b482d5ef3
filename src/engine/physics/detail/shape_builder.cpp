/*
 * Turns a collider's geometry and its object's world scale into a Bullet shape, the matching exact
 * form and the collider's offset in object space. A null shape with error text means unusable
 * input, while a null shape with an empty error means there is no mesh yet. A mesh result carries
 * its own vertex and index copies, which Bullet reads through raw pointers, so they have to live
 * as long as the shape.
 */
#include "engine/physics/detail/shape_builder.hpp"

#include "engine/physics/detail/bullet_math.hpp"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// A floor for half extents and radii, so a zero size or scale still yields a shape with some
// volume.
constexpr btScalar kMinExtent = btScalar(1e-4);
// Bullet rounds convex edges by the margin; small margins keep contacts close to the true box.
constexpr btScalar kMaxBoxMargin = btScalar(0.04);

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

BuiltShape build_shape(const ColliderGeometry& g, const glm::vec3& scale_in, std::string& error) {
  BuiltShape out;
  error.clear();
  // One non-finite component resets the whole scale to 1. The signed scale places centres and
  // meshes; sizes use its absolute value.
  const glm::vec3 scale = finite(scale_in) ? scale_in : glm::vec3(1.0f);
  const glm::vec3 s = glm::abs(scale);
  if (!finite(g.center) || !finite(g.size) || !std::isfinite(g.radius) || !std::isfinite(g.height)) {
    error = "its size, radius, height or centre is not a finite number";
    return out;
  }
  out.offset.setIdentity();
  out.offset.setOrigin(to_bt(g.center * scale));
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      btVector3 half = to_bt(glm::abs(g.size) * s * 0.5f);
      half.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
      auto box = std::make_unique<btBoxShape>(half);
      // A fifth of the thinnest half extent, capped: 0.05 gives 0.01, and from 0.2 up the cap
      // holds.
      box->setMargin(std::min(kMaxBoxMargin, half[half.minAxis()] * btScalar(0.2)));
      out.shape = std::move(box);
      out.exact.kind = ExactShape::Kind::Box;
      out.exact.half_extents = half;
      break;
    }
    case ColliderGeometry::Kind::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      const btScalar r = std::max(kMinExtent, std::abs(g.radius) * std::max({s.x, s.y, s.z}));
      out.shape = std::make_unique<btSphereShape>(r);
      out.exact.kind = ExactShape::Kind::Sphere;
      out.exact.radius = r;
      break;
    }
    case ColliderGeometry::Kind::Capsule: {
      const int axis = (g.direction >= 0 && g.direction <= 2) ? g.direction : 1;
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const btScalar r = std::max(kMinExtent, std::abs(g.radius) * across);
      // The height includes both caps: height 2 with radius 0.5 leaves 0.5 here, a cylinder of
      // length 1 for Bullet. A height below the diameter gives 0, in effect a sphere.
      const btScalar half_height = std::max(btScalar(0), std::abs(g.height) * s[axis] * btScalar(0.5) - r);
      switch (axis) {
        case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, half_height * 2); break;
        case 2: out.shape = std::make_unique<btCapsuleShapeZ>(r, half_height * 2); break;
        default: out.shape = std::make_unique<btCapsuleShape>(r, half_height * 2); break;
      }
      out.exact.kind = ExactShape::Kind::Capsule;
      out.exact.radius = r;
      out.exact.half_height = half_height;
      out.exact.axis = axis;
      break;
    }
    case ColliderGeometry::Kind::Mesh: {
      if (!g.mesh) return out;  // no mesh yet: simply not in the world
      if (std::string why = g.mesh->validate(); !why.empty()) {
        error = "its mesh is unusable: " + why;
        return out;
      }
      out.offset.setIdentity();  // a mesh has no centre of its own
      const auto& vertices = g.mesh->vertices;
      out.mesh_vertices.reserve(vertices.size() * 3);
      for (const glm::vec3& v : vertices) out.mesh_vertices.insert(out.mesh_vertices.end(), {v.x, v.y, v.z});
      out.mesh_indices.assign(g.mesh->indices.begin(), g.mesh->indices.end());
      // Stores pointers into both vectors, so they must be full by now and never reallocate later.
      out.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.mesh_indices.size() / 3), out.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(vertices.size()), out.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(out.mesh_interface.get(), true);
      if (scale == glm::vec3(1.0f)) {
        out.shape = std::move(bvh);
      } else {
        // A scaled wrapper reuses the tree instead of rebuilding it for every scale.
        out.mesh_scale = to_bt(scale);
        // The wrapper does not own the tree it points to, so inner has to keep it alive.
        out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), out.mesh_scale);
        out.inner = std::move(bvh);
      }
      break;
    }
  }
  return out;
}

}  // namespace engine::physics_detail
