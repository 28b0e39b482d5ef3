#pragma once
// Materials decoded for drawing: the shader's name, the colours taken to linear light and the
// pattern looked up once per change of a material (its revision), not once per object and frame.
#include "engine/renderables/material.hpp"
#include "render/draw_item.hpp"

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace render {

class MaterialCache {
 public:
  /// Answers the texture and the scale (1 / metres a tile covers) of a pattern by name, or a
  /// texture of 0 when it is unknown.
  using PatternLookup = std::function<std::pair<GLuint, float>(std::string_view name)>;

  explicit MaterialCache(PatternLookup patterns = {}) : patterns_(std::move(patterns)) {}
  void set_patterns(PatternLookup patterns) { patterns_ = std::move(patterns); }

  /// The look of `material` (a white default for none). The answer stays valid until `collect`.
  const MaterialLook& look(const engine::MaterialRef& material);
  /// Forgets materials nobody holds any more.
  void collect();
  std::size_t size() const { return entries_.size(); }

  /// The decoding itself (for tests).
  static MaterialLook decode(const engine::Material& material, const PatternLookup& patterns);

 private:
  struct Entry {
    std::weak_ptr<engine::Material> owner;
    std::uint64_t revision = 0;
    MaterialLook look;
  };
  PatternLookup patterns_;
  std::unordered_map<const engine::Material*, Entry> entries_;
  MaterialLook default_;
};

}  // namespace render
