/*
 * Uploads each procedural tile as a repeating, mipmapped GL texture and keeps it by name in
 * patterns_, which find() reads and set_smooth() refilters; the destructor deletes the textures,
 * so a GL context must still be current then.
 */
#include "render/pattern_textures.hpp"

#include "render/procedural_textures.hpp"

namespace render {

PatternTextures::~PatternTextures() {
  for (auto& [name, p] : patterns_) glDeleteTextures(1, &p.texture);
}

void PatternTextures::init() {
  for (std::string_view name : kPatternNames) {
    const TextureImage image = make_pattern_texture(name);
    if (image.empty()) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Stored inverted, as tiles per metre: planks cover 2 m, so their scale is 0.5.
    patterns_.emplace(std::string(name), Pattern{texture, 1.0f / image.world_size});
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // With smooth_ still at -1, equal to neither 0 nor 1, this call gets past the early return and
  // sets the minifying filter.
  set_smooth(true);
}

std::pair<GLuint, float> PatternTextures::find(std::string_view name) const {
  auto it = patterns_.find(name);
  if (it == patterns_.end()) return {0, 1.0f};
  return {it->second.texture, it->second.scale};
}

void PatternTextures::set_smooth(bool smooth) {
  if (smooth_ == static_cast<int>(smooth)) return;
  smooth_ = static_cast<int>(smooth);
  for (auto& [name, p] : patterns_) {
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace render
