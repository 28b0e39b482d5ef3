#pragma once
// The values every program of the 3D view reads, laid out as the "Frame" uniform block (std140),
// and the one buffer that holds them for a frame: one block for the world and one for the guns in
// the hands, written once per frame and bound by range, instead of a dozen uniforms per draw.
#include "render/render_counters.hpp"
#include "render/scene_shaders.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <vector>

namespace render {

struct FrameUniforms {
  glm::mat4 view_proj{1.0f};
  glm::mat4 light_matrix{1.0f};
  glm::mat4 figure_matrix{1.0f};
  glm::vec4 eye{0.0f, 0.0f, 0.0f, 1.0f};  ///< w: exposure
  glm::vec4 sun_dir{0.0f, -1.0f, 0.0f, 0.001f};  ///< w: one texel of the level's shadow map
  glm::vec4 sun_color{1.0f};
  glm::vec4 ambient_sky{0.0f};
  glm::vec4 ambient_ground{0.0f};
  glm::vec4 fog_color{0.0f};   ///< w: fog start
  glm::vec4 fog_params{0.0f};  ///< x: 1 / fog depth, y: outline width (pixels), zw: viewport
  glm::vec4 shadow_params{0.0f};  ///< x: one texel of the figures' shadow map
  glm::vec4 point_pos[kMaxPointLights]{};    ///< w: 1 / range
  glm::vec4 point_color[kMaxPointLights]{};
};
static_assert(sizeof(FrameUniforms) == 3 * 64 + 8 * 16 + 2 * kMaxPointLights * 16, "std140 layout");

class FrameUniformBuffer {
 public:
  FrameUniformBuffer() = default;
  ~FrameUniformBuffer();
  FrameUniformBuffer(const FrameUniformBuffer&) = delete;
  FrameUniformBuffer& operator=(const FrameUniformBuffer&) = delete;

  /// Starts a frame's blocks.
  void begin();
  /// Adds a block; answers its index for `bind`.
  int add(const FrameUniforms& block);
  /// Uploads the blocks added since `begin` (one buffer upload).
  void upload(RenderCounters& counters);
  /// Makes block `index` the one the programs read.
  void bind(int index);

 private:
  GLuint buffer_ = 0;
  GLsizeiptr capacity_ = 0;
  GLint alignment_ = 256;
  std::vector<unsigned char> staging_;
  int count_ = 0;
  int bound_ = -1;
};

}  // namespace render
