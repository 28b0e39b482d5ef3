#pragma once
// The OpenGL state the scene renderer sets, remembered so that a switch to what is already set
// never reaches the driver, and counted (the frame's state changes). Anything else that touches
// the state (the interface renderer) is followed by `forget()`.
#include "render/render_counters.hpp"

#include <epoxy/gl.h>

#include <array>

namespace render {

class GlState {
 public:
  void set_counters(RenderCounters* counters) { counters_ = counters; }
  /// The driver's state is unknown again: the next switch of each kind is sent.
  void forget();

  void use_program(GLuint program);
  void bind_vertex_array(GLuint vao);
  void bind_texture(int unit, GLuint texture);
  void bind_framebuffer(GLuint framebuffer);
  void set_enabled(GLenum capability, bool on);
  void depth_mask(bool write);
  void depth_func(GLenum func);
  void color_mask(bool write);
  void cull_face(GLenum face);
  /// Blending off, alpha blending, or adding light.
  enum class Blend { Off, Alpha, Add };
  void blend(Blend mode);
  void polygon_offset(float factor, float units);
  /// Stencil off, writing `ref` wherever drawn, or drawing only where the stencil is not `ref`.
  enum class Stencil { Off, Write, OutsideOf };
  void stencil(Stencil mode, int ref = 1);

  /// Counts a change made outside these calls.
  void count_change() { changed(); }

 private:
  void changed() {
    if (counters_) ++counters_->state_changes;
  }
  int capability_index(GLenum capability) const;

  RenderCounters* counters_ = nullptr;
  bool known_ = false;
  GLuint program_ = 0, vao_ = 0, framebuffer_ = 0;
  std::array<GLuint, 4> textures_{};
  int active_unit_ = 0;
  std::array<int, 6> capabilities_{};  // -1 unknown, 0 off, 1 on
  int depth_mask_ = -1, color_mask_ = -1;
  GLenum depth_func_ = 0, cull_face_ = 0;
  int blend_ = -1;
  float offset_factor_ = 0.0f, offset_units_ = 0.0f;
  int stencil_ = -1, stencil_ref_ = -1;
};

}  // namespace render
