#pragma once
// The sun's shadow map: one depth texture over the ground around the view, with its casters
// culled to the light's frustum. It is drawn again only when something in it changed: the area
// it covers (which moves in steps as the view travels), the level's merged geometry, or the place
// of a moving caster inside it. A still scene keeps the same map frame after frame.
#include "render/render_counters.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>

namespace render {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Makes the texture `size` texels square (0 frees it). Answers whether a map is there.
  bool ensure(int size);
  int size() const { return size_; }
  GLuint texture() const { return texture_; }
  GLuint framebuffer() const { return framebuffer_; }

  /// The light's view and projection for a view at `eye`, with shadows `distance` metres out:
  /// the covered square moves only in steps of an eighth of its size.
  glm::mat4 light_view_proj(const glm::vec3& eye, const glm::vec3& sun_direction, float distance) const;

  /// Whether the map must be drawn again for `light_view_proj` and a fingerprint of what casts
  /// into it; remembers both when it answers true.
  bool needs_redraw(const glm::mat4& light_view_proj, std::uint64_t casters);
  /// Forgets the drawn map (a new level, a new quality).
  void invalidate() { valid_ = false; }
  const glm::mat4& matrix() const { return matrix_; }

 private:
  GLuint texture_ = 0, framebuffer_ = 0;
  int size_ = 0;
  bool valid_ = false;
  glm::mat4 matrix_{1.0f};
  std::uint64_t casters_ = 0;
};

/// Mixes `value` into a fingerprint.
inline std::uint64_t fingerprint_mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}
std::uint64_t fingerprint_of(const glm::mat4& m, std::uint64_t hash);

}  // namespace render
