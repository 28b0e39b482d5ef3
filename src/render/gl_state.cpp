/*
 * Each setter compares the request with the remembered value, and only a difference reaches the
 * driver and the change counter. blend(), polygon_offset() and stencil() switch their capability
 * through set_enabled(). Since blend() and stencil() return early on their own remembered mode,
 * GL_BLEND and GL_STENCIL_TEST should be switched through them and not directly.
 */
#include "render/gl_state.hpp"

namespace render {
namespace {
// The position here is the slot in capabilities_, so both need the same length.
constexpr GLenum kCapabilities[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST,
                                    GL_STENCIL_TEST};
}  // namespace

// Fills each field with a value that no normal request equals. Object names use ~0u because 0 is a
// real request (unbind), while 0 will do for the depth function and cull face, whose GL constants
// are not zero.
void GlState::forget() {
  known_ = false;
  program_ = vao_ = framebuffer_ = ~0u;
  textures_.fill(~0u);
  active_unit_ = -1;
  capabilities_.fill(-1);
  depth_mask_ = color_mask_ = blend_ = stencil_ = stencil_ref_ = -1;
  depth_func_ = cull_face_ = 0;
  offset_factor_ = offset_units_ = -1e9f;
}

// Answers -1 for a capability that is not tracked; set_enabled() then sends it every time.
int GlState::capability_index(GLenum capability) const {
  for (int i = 0; i < static_cast<int>(std::size(kCapabilities)); ++i)
    if (kCapabilities[i] == capability) return i;
  return -1;
}

void GlState::use_program(GLuint program) {
  if (program == program_) return;
  program_ = program;
  glUseProgram(program);
  changed();
}

void GlState::bind_vertex_array(GLuint vao) {
  if (vao == vao_) return;
  vao_ = vao;
  glBindVertexArray(vao);
  changed();
}

void GlState::bind_texture(int unit, GLuint texture) {
  if (unit < 0 || unit >= static_cast<int>(textures_.size())) return;
  if (textures_[static_cast<std::size_t>(unit)] == texture) return;
  // glBindTexture acts on the active unit, so the unit has to be switched first.
  if (active_unit_ != unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    active_unit_ = unit;
  }
  textures_[static_cast<std::size_t>(unit)] = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
  changed();
}

void GlState::bind_framebuffer(GLuint framebuffer) {
  if (framebuffer == framebuffer_) return;
  framebuffer_ = framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  changed();
}

void GlState::set_enabled(GLenum capability, bool on) {
  const int i = capability_index(capability);
  if (i >= 0 && capabilities_[static_cast<std::size_t>(i)] == static_cast<int>(on)) return;
  if (i >= 0) capabilities_[static_cast<std::size_t>(i)] = static_cast<int>(on);
  if (on) glEnable(capability);
  else glDisable(capability);
  changed();
}

void GlState::depth_mask(bool write) {
  if (depth_mask_ == static_cast<int>(write)) return;
  depth_mask_ = static_cast<int>(write);
  glDepthMask(write ? GL_TRUE : GL_FALSE);
  changed();
}

void GlState::depth_func(GLenum func) {
  if (depth_func_ == func) return;
  depth_func_ = func;
  glDepthFunc(func);
  changed();
}

void GlState::color_mask(bool write) {
  if (color_mask_ == static_cast<int>(write)) return;
  color_mask_ = static_cast<int>(write);
  const GLboolean on = write ? GL_TRUE : GL_FALSE;
  glColorMask(on, on, on, on);
  changed();
}

void GlState::cull_face(GLenum face) {
  if (cull_face_ == face) return;
  cull_face_ = face;
  glCullFace(face);
  changed();
}

void GlState::blend(Blend mode) {
  if (blend_ == static_cast<int>(mode)) return;
  blend_ = static_cast<int>(mode);
  switch (mode) {
    // set_enabled() has already counted this change. Going from Off to Alpha counts two changes,
    // from Alpha to Add one.
    case Blend::Off: set_enabled(GL_BLEND, false); return;
    case Blend::Alpha:
      set_enabled(GL_BLEND, true);
      // Alpha has its own source factor of one so that coverage builds up: 0.5 over 0.5 gives
      // 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Add:
      set_enabled(GL_BLEND, true);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  changed();
}

void GlState::polygon_offset(float factor, float units) {
  const bool on = factor != 0.0f || units != 0.0f;
  set_enabled(GL_POLYGON_OFFSET_FILL, on);
  // The last offsets stay remembered while the capability is off, so returning to the same values
  // only enables it.
  if (!on || (factor == offset_factor_ && units == offset_units_)) return;
  offset_factor_ = factor;
  offset_units_ = units;
  glPolygonOffset(factor, units);
  changed();
}

void GlState::stencil(Stencil mode, int ref) {
  // The reference value does not matter while the stencil is off.
  if (stencil_ == static_cast<int>(mode) && (mode == Stencil::Off || stencil_ref_ == ref)) return;
  stencil_ = static_cast<int>(mode);
  stencil_ref_ = ref;
  switch (mode) {
    case Stencil::Off: set_enabled(GL_STENCIL_TEST, false); return;
    case Stencil::Write:
      set_enabled(GL_STENCIL_TEST, true);
      glStencilFunc(GL_ALWAYS, ref, 0xff);
      // Only fragments that also pass the depth test write the reference.
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      glStencilMask(0xff);
      break;
    case Stencil::OutsideOf:
      set_enabled(GL_STENCIL_TEST, true);
      glStencilFunc(GL_NOTEQUAL, ref, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      // Drawing outside the marks must not alter them. This write mask stays in force until Write
      // is set again.
      glStencilMask(0x00);
      break;
  }
  changed();
}

}  // namespace render
