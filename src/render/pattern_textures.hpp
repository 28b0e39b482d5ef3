#pragma once
// The surface patterns as textures, made once at start-up from their procedural tiles, with the
// filtering a quality level asks for (blended between sizes, or the nearest size only).
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace render {

class PatternTextures {
 public:
  PatternTextures() = default;
  ~PatternTextures();
  PatternTextures(const PatternTextures&) = delete;
  PatternTextures& operator=(const PatternTextures&) = delete;

  void init();
  /// The texture of `name` and its scale (1 / metres a tile covers); a texture of 0 when unknown.
  std::pair<GLuint, float> find(std::string_view name) const;
  void set_smooth(bool smooth);

 private:
  struct Pattern {
    GLuint texture = 0;
    float scale = 1.0f;
  };
  std::map<std::string, Pattern, std::less<>> patterns_;
  int smooth_ = -1;
};

}  // namespace render
