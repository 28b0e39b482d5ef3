#pragma once
// Shared by the files of the scene renderer: the vertex of particle quads and ribbon strips, and the
// layer test of a culling mask.
#include <glm/glm.hpp>

namespace render::detail {

struct DynamicVertex {
  glm::vec3 pos;
  glm::vec2 corner;
  glm::vec4 color;
  float size;
};

/// Whether a camera's culling mask takes in the layer.
inline bool in_mask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

}  // namespace render::detail
