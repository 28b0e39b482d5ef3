#pragma once
// What the scene renderer knows of one drawn object for a frame: its mesh, its look as an
// instance record (the vertex attributes 3 to 8 of the surface programs), and what decides where
// and how it is drawn.
#include "render/gpu_mesh_cache.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace render {

/// One instance as the programs read it: colour, emission and roughness, metallic / pattern
/// scale / uv mode / fade, and the three rows of the model matrix.
struct InstanceData {
  glm::vec4 color{1.0f};
  glm::vec4 surface{0.0f, 0.0f, 0.0f, 0.8f};
  glm::vec4 extra{0.0f, 1.0f, 0.0f, 0.0f};
  glm::vec4 row0{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 row1{0.0f, 1.0f, 0.0f, 0.0f};
  glm::vec4 row2{0.0f, 0.0f, 1.0f, 0.0f};

  void set_model(const glm::mat4& m) {
    row0 = {m[0][0], m[1][0], m[2][0], m[3][0]};
    row1 = {m[0][1], m[1][1], m[2][1], m[3][1]};
    row2 = {m[0][2], m[1][2], m[2][2], m[3][2]};
  }
};
static_assert(sizeof(InstanceData) == 96, "six vec4 attributes");

/// A material decoded for drawing (once per change of the material).
struct MaterialLook {
  /// Linear colour for lit surfaces, the colour as given for unlit ones; alpha.
  glm::vec4 color{1.0f};
  glm::vec3 emission{0.0f};
  float roughness = 0.8f;
  float metallic = 0.0f;
  GLuint pattern = 0;
  float pattern_scale = 1.0f;
  bool unlit = false;
  bool decal = false;
  bool transparent = false;
  /// An outline pass material: its mesh is not drawn again with it.
  bool outline_pass = false;
  /// "_Outline" and "_OutlineColor".
  float outline_width = 0.0f;
  glm::vec4 outline_color{0.0f};
  /// "_TimeOffs", when the material has it.
  bool has_fade = false;
  float fade = 0.0f;
};

struct DrawItem {
  /// The object drawn (for finding one's way in a frame, not for drawing).
  const void* object = nullptr;
  const GpuMesh* mesh = nullptr;
  const MaterialLook* look = nullptr;
  InstanceData instance;
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  float distance = 0.0f;
  int layer = 0;
  bool viewmodel = false;
  bool cast_shadows = true;
  /// Something moves it (a body, an animator): a figure, a loose prop.
  bool moving = false;
  /// Closed solids are drawn front faces only; quads, planes and custom meshes both sides.
  bool cull = true;
  /// Drawn with its outline around the whole figure it belongs to.
  bool outlined = false;
  glm::vec4 outline_color{0.0f};
};

}  // namespace render
