/*
 * Expands a level layout into a flat list of convex solids, tests points and upright bodies
 * against such a list, and cuts solids into triangles. level_solids gathers the list from
 * piece_solids, prop_solids and boundary_solids, while a prop's light goes separately through
 * prop_light. Queries and triangulation work in a solid's own frame, where it is unturned and
 * centred on the origin; to_local and to_world carry points in and out. navigation_geometry runs
 * the whole chain from layout to world triangles, which LevelEnvironment hands to the mesh
 * builder. No state is kept between calls.
 */
#include "scenes/level_geometry.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenes {
namespace {

// A target, not the exact rise: piece_solids divides the flight's height evenly by the rounded
// step count.
constexpr float kStepRise = 0.2f;
// Affects the triangles only. disc_touches and top_height_at use the true circle, which the
// 16-sided mesh touches at its corners and otherwise stays just inside.
constexpr int kCylinderSides = 16;
// Sample heights of a standing body, from above a stair step to the top of the head.
constexpr float kBodySamples[] = {0.4f, 0.8f, 1.2f, 1.6f};

// Turns about +Y: at 90 degrees local +Z becomes world +X, and local +X becomes world -Z. The
// opposite angle undoes the turn, which to_local relies on.
glm::vec3 rotate_yaw(const glm::vec3& v, float yaw_degrees) {
  const float a = glm::radians(yaw_degrees);
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// `index` is the piece's place in layout.geometry. The steps of a flight all keep the same one, so
// each can be traced back to its piece.
LevelSolid solid_from(const core::LevelPiece& piece, int index, SolidShape shape) {
  LevelSolid s;
  s.shape = shape;
  s.center = piece.center;
  s.size = piece.size;
  s.yaw = piece.yaw;
  s.surface = piece.surface;
  s.material = piece.material;
  s.walkable = piece.walkable;
  s.name = piece.name;
  s.source = SolidSource::Piece;
  s.source_index = index;
  return s;
}

// `local_center` is measured from the prop's position, which lies at the height of its base, and
// turns with the prop. Parts are not walkable, so floor_height_under passes over the top of a
// crate and navigation gets it as an obstacle.
LevelSolid prop_part(const core::LevelProp& prop, int index, std::string part, SolidShape shape, const glm::vec3& local_center,
                     const glm::vec3& size, core::SurfaceTag surface) {
  LevelSolid s;
  s.shape = shape;
  s.center = prop.position + rotate_yaw(local_center, prop.yaw);
  s.size = size;
  s.yaw = prop.yaw;
  s.surface = surface;
  s.material = prop.material;
  s.walkable = false;
  s.name = part.empty() ? prop.name : prop.name + "/" + part;
  s.source = SolidSource::Prop;
  s.source_index = index;
  return s;
}

// Adds a convex polygon (given in order around its edge) as a fan, flipped if needed so that its
// normal points away from the solid's centre (the origin of the local frame).
void add_face(std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices, std::initializer_list<glm::vec3> face) {
  // The first three corners must not lie on one line, or the normal is zero and the face cannot be
  // oriented.
  std::vector<glm::vec3> corners(face);
  glm::vec3 centroid(0.0f);
  for (const auto& c : corners) centroid += c;
  centroid /= static_cast<float>(corners.size());
  const glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  // With the origin inside a convex solid, the face's centroid points outward, so a negative dot
  // product means the winding faces inward. Callers may therefore list corners in either direction
  // round the edge.
  if (glm::dot(normal, centroid) < 0.0f) std::reverse(corners.begin(), corners.end());
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners.begin(), corners.end());
  // A quad whose first vertex is number 8 gives the triangles 8, 9, 10 and 8, 10, 11. Corners are
  // not shared between faces.
  for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

// Horizontal distance from (x, z) to a rectangle centred on the origin.
float distance_to_rect(float x, float z, float half_x, float half_z) {
  // Each axis clamps to zero within the rectangle's extent, so a point inside has distance 0. With
  // half sizes of 1, the point (4, 5) gives 3 and 4, hence 5.
  const float dx = std::max(std::abs(x) - half_x, 0.0f);
  const float dz = std::max(std::abs(z) - half_z, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

// Whether a horizontal disc at height y around (x, z) touches the solid's cross-section there.
bool disc_touches(const LevelSolid& s, const glm::vec3& point, float radius) {
  // Both ends are excluded, so a sample level with the top does not touch. This also rules out a
  // zero height before the wedge case divides by size.y.
  if (point.y <= s.bottom() || point.y >= s.top()) return false;
  const glm::vec3 local = s.to_local(point);
  const glm::vec3 half = s.size * 0.5f;
  switch (s.shape) {
    case SolidShape::Box:
      return distance_to_rect(local.x, local.z, half.x, half.z) < radius;
    case SolidShape::Cylinder:
      return std::hypot(local.x, local.z) < half.x + radius;
    case SolidShape::Wedge: {
      // At height y the wedge fills local z from where its slope reaches y to its back face.
      const float rise_fraction = (local.y + half.y) / s.size.y;
      // For a wedge 2 high and 4 deep, local y = 0 is half way up: the slope is met at z = 0, and
      // the section runs from 0 to 2, a rectangle centred on z = 1 with a half depth of 1.
      const float z_front = -half.z + rise_fraction * s.size.z;
      const float mid_z = (z_front + half.z) * 0.5f;
      return distance_to_rect(local.x, local.z - mid_z, half.x, (half.z - z_front) * 0.5f) < radius;
    }
  }
  return false;
}

}  // namespace

glm::vec3 LevelSolid::to_world(const glm::vec3& local) const { return center + rotate_yaw(local, yaw); }

// Undoes to_world in reverse order: the centre is taken off first, then the turn is reversed.
glm::vec3 LevelSolid::to_local(const glm::vec3& world) const { return rotate_yaw(world - center, -yaw); }

// A rise of 1.05 gives 5 steps of 0.21. A rise of 0.05 would round to 0, so the lower limit keeps
// one step and keeps piece_solids from dividing by zero.
int stair_step_count(float rise) { return std::max(1, static_cast<int>(std::lround(rise / kStepRise))); }

std::vector<LevelSolid> piece_solids(const core::LevelPiece& piece, int index) {
  switch (piece.shape) {
    case core::PieceShape::Box:
      return {solid_from(piece, index, SolidShape::Box)};
    case core::PieceShape::Ramp:
      return {solid_from(piece, index, SolidShape::Wedge)};
    case core::PieceShape::Cylinder:
      return {solid_from(piece, index, SolidShape::Cylinder)};
    case core::PieceShape::Stairs: break;
  }
  // Stairs: one solid block per step, each as deep as one run and as high as its own tread.
  const int steps = stair_step_count(piece.size.y);
  const float rise = piece.size.y / static_cast<float>(steps);
  const float run = piece.size.z / static_cast<float>(steps);
  // Serves as the template for the steps and as the frame they are placed in, so they share the
  // flight's yaw, surface and walkable flag.
  const LevelSolid whole = solid_from(piece, index, SolidShape::Box);
  std::vector<LevelSolid> out;
  out.reserve(static_cast<std::size_t>(steps));
  for (int k = 0; k < steps; ++k) {
    LevelSolid step = whole;
    const float height = rise * static_cast<float>(k + 1);
    step.size = {piece.size.x, height, run};
    // Every block stands on the flight's bottom and the steps climb towards local +Z. For a flight
    // 1 high and 2 deep there are 5 steps with a run of 0.4: step 0 is 0.2 high and centred at y
    // -0.4, z -0.8; step 4 is 1 high and centred at y 0, z 0.8.
    step.center = whole.to_world({0.0f, -piece.size.y * 0.5f + height * 0.5f, -piece.size.z * 0.5f + run * (k + 0.5f)});
    step.name = piece.name + "/step " + std::to_string(k);
    out.push_back(std::move(step));
  }
  return out;
}

std::vector<LevelSolid> prop_solids(const core::LevelProp& prop, int index) {
  const glm::vec3 size = prop.size;
  switch (prop.type) {
    case core::PropType::Crate:
      return {prop_part(prop, index, "", SolidShape::Box, {0.0f, size.y * 0.5f, 0.0f}, size, core::SurfaceTag::Wood)};
    case core::PropType::Barrel:
      return {prop_part(prop, index, "", SolidShape::Cylinder, {0.0f, size.y * 0.5f, 0.0f}, size, core::SurfaceTag::Metal)};
    case core::PropType::Lamp: {
      // Only the height comes from the layout. The head rests on top of the pole and reaches from
      // z -0.1 to 0.6, so it overhangs towards the prop's local +Z.
      const float h = size.y;
      return {prop_part(prop, index, "pole", SolidShape::Box, {0.0f, h * 0.5f, 0.0f}, {0.2f, h, 0.2f}, core::SurfaceTag::Metal),
              prop_part(prop, index, "head", SolidShape::Box, {0.0f, h + 0.1f, 0.25f}, {0.4f, 0.2f, 0.7f},
                        core::SurfaceTag::Metal)};
    }
    case core::PropType::Crane: {
      // A gantry that straddles the quay: four legs with room to walk between them, two girders,
      // cross beams, a cab under one girder and a boom reaching out over the water (-Z).
      const float span = size.x, h = size.y, depth = size.z;
      const float leg = 0.8f;
      // Leg centres are drawn in by half a leg, so the outer faces line up with the prop's size.
      // With a span of 10, lx is 4.6 and the gap between the legs is 8.4.
      const float lx = span * 0.5f - leg * 0.5f, lz = depth * 0.5f - leg * 0.5f;
      std::vector<LevelSolid> out;
      int n = 0;
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          out.push_back(prop_part(prop, index, "leg " + std::to_string(n++), SolidShape::Box, {sx * lx, h * 0.5f, sz * lz},
                                  {leg, h, leg}, core::SurfaceTag::Metal));
      // The girders are 1.2 high and centred 0.6 above the legs, so they rest exactly on the leg
      // tops.
      for (float sz : {-1.0f, 1.0f})
        out.push_back(prop_part(prop, index, sz < 0 ? "girder front" : "girder back", SolidShape::Box,
                                {0.0f, h + 0.6f, sz * lz}, {span, 1.2f, leg}, core::SurfaceTag::Metal));
      // Shortened by one leg width at each end to fit between the girders without overlapping
      // them; depth must exceed 1.6 for a beam to have any length.
      for (float sx : {-1.0f, 1.0f})
        out.push_back(prop_part(prop, index, sx < 0 ? "beam left" : "beam right", SolidShape::Box,
                                {sx * lx, h + 0.6f, 0.0f}, {leg, 1.2f, depth - 2.0f * leg}, core::SurfaceTag::Metal));
      out.push_back(prop_part(prop, index, "cab", SolidShape::Box, {span * 0.2f, h - 1.4f, -lz}, {2.4f, 2.4f, 2.4f},
                              core::SurfaceTag::Metal));
      // Starts flush with the crane's front face: with a depth of 10 the boom is 12 long, centred
      // at z -11, and covers -5 to -17.
      out.push_back(prop_part(prop, index, "boom", SolidShape::Box, {0.0f, h + 0.6f, -depth * 0.5f - depth * 0.6f},
                              {1.0f, 1.0f, depth * 1.2f}, core::SurfaceTag::Metal));
      return out;
    }
    case core::PropType::Light:
      // Has no body to collide with or draw; prop_light supplies what it carries.
      return {};
  }
  return {};
}

std::optional<PropLight> prop_light(const core::LevelProp& prop) {
  if (prop.type != core::PropType::Lamp && prop.type != core::PropType::Light) return std::nullopt;
  PropLight light;
  light.name = prop.name;
  // The offset is turned with the prop so that the light stays below the overhanging head. For a
  // lamp 5 high it sits at 4.9, just under the head's underside at 5.0, rather than inside the
  // box.
  light.position = prop.type == core::PropType::Lamp ? prop.position + glm::vec3(0.0f, prop.size.y - 0.1f, 0.0f) +
                                                     rotate_yaw({0.0f, 0.0f, 0.35f}, prop.yaw)
                                               : prop.position;
  light.color = prop.light_color;
  light.range = prop.light_range;
  light.intensity = prop.light_intensity;
  return light;
}

std::vector<LevelSolid> boundary_solids(const core::LevelBoundary& b, float floor_y) {
  constexpr float kThickness = 1.0f;
  const float bottom = floor_y, top = b.height;
  // Keeps the walls at least 0.5 high even when the boundary's height is at or below the floor, so
  // a size never becomes zero or negative.
  const float height = std::max(top - bottom, 0.5f);
  const float cy = bottom + height * 0.5f;
  // The south and north walls run one thickness past each end to close the corners: a boundary 40
  // wide gets walls 42 long. The boundary is a 2D rectangle whose y is world z.
  const float width = b.max.x - b.min.x + 2.0f * kThickness;
  const float depth = b.max.y - b.min.y;
  const float mid_x = (b.min.x + b.max.x) * 0.5f, mid_z = (b.min.y + b.max.y) * 0.5f;
  const glm::vec3 centers[4] = {{mid_x, cy, b.min.y - kThickness * 0.5f},
                                {mid_x, cy, b.max.y + kThickness * 0.5f},
                                {b.min.x - kThickness * 0.5f, cy, mid_z},
                                {b.max.x + kThickness * 0.5f, cy, mid_z}};
  const glm::vec3 sizes[4] = {{width, height, kThickness},
                              {width, height, kThickness},
                              {kThickness, height, depth},
                              {kThickness, height, depth}};
  const char* names[4] = {"Boundary south", "Boundary north", "Boundary west", "Boundary east"};
  std::vector<LevelSolid> out;
  for (int i = 0; i < 4; ++i) {
    // What is not set here keeps its default: an unturned box, not walkable, with an empty
    // material.
    LevelSolid s;
    s.center = centers[i];
    s.size = sizes[i];
    s.name = names[i];
    s.source = SolidSource::Boundary;
    s.source_index = i;
    out.push_back(std::move(s));
  }
  return out;
}

// The order of the list matters to solid_around, which returns the first hit: a piece is reported
// before a prop, and a prop before a boundary wall.
std::vector<LevelSolid> level_solids(const core::LevelLayout& layout, bool with_boundary) {
  std::vector<LevelSolid> out;
  for (std::size_t i = 0; i < layout.geometry.size(); ++i) {
    auto part = piece_solids(layout.geometry[i], static_cast<int>(i));
    out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  for (std::size_t i = 0; i < layout.props.size(); ++i) {
    auto part = prop_solids(layout.props[i], static_cast<int>(i));
    out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  if (with_boundary) {
    // Walls begin at height 0, or lower if some solid reaches deeper, so a sunken area is enclosed
    // too. This has to be worked out before the walls join the list.
    float floor_y = 0.0f;
    for (const auto& s : out) floor_y = std::min(floor_y, s.bottom());
    auto walls = boundary_solids(layout.boundary, floor_y);
    out.insert(out.end(), walls.begin(), walls.end());
  }
  return out;
}

std::optional<float> top_height_at(const LevelSolid& s, float x, float z) {
  // The height passed in is only a filler, since a turn about the vertical axis leaves x and z
  // independent of it.
  const glm::vec3 local = s.to_local({x, s.center.y, z});
  const glm::vec3 half = s.size * 0.5f;
  switch (s.shape) {
    case SolidShape::Box:
      if (std::abs(local.x) > half.x || std::abs(local.z) > half.z) return std::nullopt;
      return s.top();
    case SolidShape::Cylinder:
      if (std::hypot(local.x, local.z) > half.x) return std::nullopt;
      return s.top();
    case SolidShape::Wedge:
      if (std::abs(local.x) > half.x || std::abs(local.z) > half.z) return std::nullopt;
      // The slope climbs from the bottom at local z = -half.z to the top at +half.z. With bottom
      // 0, height 2, depth 4 and local z = 1, the answer is 2 * 3 / 4 = 1.5.
      return s.bottom() + s.size.y * (local.z + half.z) / s.size.z;
  }
  return std::nullopt;
}

std::optional<float> floor_height_under(const std::vector<LevelSolid>& solids, const glm::vec3& feet, float max_drop,
                                        float max_rise) {
  std::optional<float> best;
  for (const auto& s : solids) {
    if (!s.walkable) continue;
    const auto top = top_height_at(s, feet.x, feet.z);
    // Surfaces outside the window are dropped before the highest is chosen, so a roof overhead
    // cannot win over the floor. With the default limits, feet at 1.0 accept tops from 0.7 to 1.1.
    if (!top || *top < feet.y - max_drop || *top > feet.y + max_rise) continue;
    if (!best || *top > *best) best = top;
  }
  return best;
}

// Walkable solids count as well as obstacles. The pointer refers into `solids`, so it lasts only
// as long as that vector is left unchanged.
const LevelSolid* solid_around(const std::vector<LevelSolid>& solids, const glm::vec3& feet, float radius, float height) {
  for (const auto& s : solids) {
    if (s.bottom() >= feet.y + height || s.top() <= feet.y) continue;
    for (float h : kBodySamples) {
      // Samples are in ascending order, so the first one above the body ends the search: a height
      // of 1.0 tests 0.4 and 0.8 only.
      if (h > height) break;
      if (disc_touches(s, feet + glm::vec3(0.0f, h, 0.0f), radius)) return &s;
    }
  }
  return nullptr;
}

// Appends to both lists without clearing them, and numbers new indices from the vertices already
// present.
void local_triangles(const LevelSolid& s, std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx) {
  const glm::vec3 h = s.size * 0.5f;
  switch (s.shape) {
    case SolidShape::Box: {
      auto c = [&](float x, float y, float z) { return glm::vec3(x * h.x, y * h.y, z * h.z); };
      add_face(v, idx, {c(-1, 1, -1), c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1)});      // top
      add_face(v, idx, {c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)});  // bottom
      add_face(v, idx, {c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)});      // +Z
      add_face(v, idx, {c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1), c(1, -1, -1)});  // -Z
      add_face(v, idx, {c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)});      // +X
      add_face(v, idx, {c(-1, -1, -1), c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1)});  // -X
      break;
    }
    case SolidShape::Wedge: {
      const glm::vec3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
      const glm::vec3 t2(h.x, h.y, h.z), t3(-h.x, h.y, h.z);
      // Faces are oriented against the wedge's centroid, which lies inside it (the box centre may not).
      const glm::vec3 centroid = (b0 + b1 + b2 + b3 + t2 + t3) / 6.0f;
      // The faces are built in separate lists because add_face orients against the origin. Each
      // face is shifted so that the centroid becomes the origin, oriented, then shifted back.
      std::vector<glm::vec3> local;
      std::vector<std::uint32_t> local_idx;
      auto face = [&](std::initializer_list<glm::vec3> f) {
        std::vector<glm::vec3> shifted;
        for (const auto& p : f) shifted.push_back(p - centroid);
        const auto base = local.size();
        // add_face takes an initializer list, whose length is fixed where it is written, so three
        // and four corners need separate calls.
        switch (shifted.size()) {
          case 3: add_face(local, local_idx, {shifted[0], shifted[1], shifted[2]}); break;
          default: add_face(local, local_idx, {shifted[0], shifted[1], shifted[2], shifted[3]}); break;
        }
        // Only the corners just added are moved back; earlier faces are already in place.
        for (auto i = base; i < local.size(); ++i) local[i] += centroid;
      };
      face({b0, b1, b2, b3});  // bottom
      face({b0, t3, t2, b1});  // slope
      face({b3, b2, t2, t3});  // back
      face({b0, b3, t3});      // left
      face({b1, t2, b2});      // right
      const auto base = static_cast<std::uint32_t>(v.size());
      v.insert(v.end(), local.begin(), local.end());
      // These indices count from the wedge's own first vertex, so they are moved past whatever `v`
      // already held.
      for (auto i : local_idx) idx.push_back(base + i);
      break;
    }
    case SolidShape::Cylinder: {
      const float r = h.x;
      std::vector<glm::vec3> ring;
      for (int i = 0; i < kCylinderSides; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kCylinderSides;
        ring.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
      }
      for (int i = 0; i < kCylinderSides; ++i) {
        const glm::vec3& p = ring[static_cast<std::size_t>(i)];
        // The remainder joins the last side to the first: after corner 15 comes corner 0.
        const glm::vec3& q = ring[static_cast<std::size_t>((i + 1) % kCylinderSides)];
        add_face(v, idx, {p + glm::vec3(0, -h.y, 0), q + glm::vec3(0, -h.y, 0), q + glm::vec3(0, h.y, 0),
                          p + glm::vec3(0, h.y, 0)});
      }
      // Caps as fans around the axis.
      for (float y : {-h.y, h.y})
        for (int i = 0; i < kCylinderSides; ++i) {
          const glm::vec3& p = ring[static_cast<std::size_t>(i)];
          const glm::vec3& q = ring[static_cast<std::size_t>((i + 1) % kCylinderSides)];
          // Both caps list their corners in the same direction, which faces down; add_face flips
          // the upper one.
          add_face(v, idx, {glm::vec3(0, y, 0), p + glm::vec3(0, y, 0), q + glm::vec3(0, y, 0)});
        }
      break;
    }
  }
}

// LevelEnvironment hashes the vertices, indices and walkable flags as raw bytes to find a cached
// mesh, so even a change in the order of the triangles gives a new key and a new build.
engine::NavGeometry navigation_geometry(const core::LevelLayout& layout) {
  engine::NavGeometry out;
  // Nothing beyond the boundary walls can be walked; leaving it out keeps the build small.
  out.area_min = layout.boundary.min - glm::vec2(1.5f);
  // The margin of 1.5 is wider than the walls' thickness of 1, so the walls lie wholly inside the
  // area and still act as obstacles.
  out.area_max = layout.boundary.max + glm::vec2(1.5f);
  const std::vector<LevelSolid> solids = level_solids(layout);
  // A wedge counts from its bottom, where its slope begins, and other shapes from their top.
  // Without any walkable solid this stays infinite, and all downward faces are left out.
  float lowest_floor = std::numeric_limits<float>::infinity();
  for (const auto& s : solids)
    if (s.walkable) lowest_floor = std::min(lowest_floor, s.bottom() + (s.shape == SolidShape::Wedge ? 0.0f : s.size.y));
  std::vector<glm::vec3> local;
  std::vector<std::uint32_t> idx;
  for (const auto& s : solids) {
    // local_triangles appends, so the buffers must be emptied for each solid; reusing them saves
    // allocations.
    local.clear();
    idx.clear();
    local_triangles(s, local, idx);
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      const glm::vec3 a = s.to_world(local[idx[t]]), b = s.to_world(local[idx[t + 1]]), c = s.to_world(local[idx[t + 2]]);
      // The underside of a slab that lies below every floor roofs nothing anyone walks under.
      const bool faces_down = glm::cross(b - a, c - a).y < 0.0f;
      // With the lowest floor at 0, the underside of its slab at -0.5 is dropped, while the
      // underside of a platform at 2.5 stays as a ceiling.
      if (faces_down && std::max({a.y, b.y, c.y}) <= lowest_floor) continue;
      // The flag belongs to the whole solid, so the sides and any kept underside of a walkable
      // piece carry it as well as its top.
      out.add_triangle(a, b, c, s.walkable);
    }
  }
  return out;
}

}  // namespace scenes
