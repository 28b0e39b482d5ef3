#include "render/shadow_map.hpp"

#include "engine/log.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace render {

ShadowMap::~ShadowMap() { ensure(0); }

bool ShadowMap::ensure(int size) {
  if (size == size_ && (size <= 0 || framebuffer_)) return framebuffer_ != 0;
  if (texture_) glDeleteTextures(1, &texture_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  texture_ = framebuffer_ = 0;
  size_ = size;
  valid_ = false;
  if (size <= 0) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Outside the map everything is lit: the border reads as the farthest depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    engine::log::warn("render: the shadow map cannot be made; drawing without shadows");
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
  }
  return framebuffer_ != 0;
}

glm::mat4 ShadowMap::light_view_proj(const glm::vec3& eye, const glm::vec3& sun_direction, float distance) const {
  // A square round the eye, `distance` each way, that moves in steps of an eighth of its size, so
  // that turning round redraws nothing and a walk across the ground redraws it now and then.
  const float radius = distance;
  const float step = std::max(radius * 0.125f, 1.0f);
  const glm::vec3 focus{std::round(eye.x / step) * step, std::round(eye.y / step) * step, std::round(eye.z / step) * step};
  const glm::vec3 dir = glm::normalize(sun_direction);
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  glm::mat4 light_view = glm::lookAt(focus - dir * 150.0f, focus, up);
  // Whole texels only, so shadow edges keep still when the square moves.
  const float texel = 2.0f * radius / static_cast<float>(std::max(size_, 1));
  const glm::vec4 origin = light_view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light_view;
  return glm::ortho(-radius, radius, -radius, radius, 1.0f, 400.0f) * light_view;
}

bool ShadowMap::needs_redraw(const glm::mat4& light_view_proj, std::uint64_t casters) {
  if (valid_ && light_view_proj == matrix_ && casters == casters_) return false;
  valid_ = true;
  matrix_ = light_view_proj;
  casters_ = casters;
  return true;
}

std::uint64_t fingerprint_of(const glm::mat4& m, std::uint64_t hash) {
  // Millimetres and thousandths: a caster that has not visibly moved leaves the map alone.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) hash = fingerprint_mix(hash, static_cast<std::uint64_t>(std::llround(m[c][r] * 1000.0f)));
  return hash;
}

}  // namespace render
