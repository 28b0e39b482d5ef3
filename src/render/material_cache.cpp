/*
 * Turns engine materials into the values the renderer draws with and keeps each result until the
 * material changes. look() finds the entry by address and calls decode() when the entry is new,
 * its owner is gone or the revision differs; collect() drops entries whose owner is gone. Entries
 * hold weak references, so the cache keeps no material alive.
 */
#include "render/material_cache.hpp"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Approximates the display curve with a power of 2.2, so 0.5 becomes about 0.218. Negative
// channels are raised to 0 first, since pow would give NaN for them.
glm::vec3 to_linear(glm::vec3 c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f)};
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

MaterialLook MaterialCache::decode(const engine::Material& m, const PatternLookup& patterns) {
  MaterialLook p;
  const std::string_view shader = m.shader();
  p.unlit = shader == "Unlit" || starts_with(shader, "Unlit/") || shader.find("Particle") != std::string_view::npos;
  p.decal = shader == "Decal";
  p.outline_pass = shader.find("Outline") != std::string_view::npos;
  const glm::vec4 color = m.color();
  p.transparent = p.decal || color.a < 0.999f || shader.find("Transparent") != std::string_view::npos;
  const glm::vec3 emission = m.has_property("_EmissionColor") ? glm::vec3(m.get_color("_EmissionColor")) : glm::vec3(0.0f);
  // Lit surfaces are shaded in linear light; unlit ones show their colours as given.
  p.color = p.unlit ? color : glm::vec4(to_linear(glm::vec3(color)), color.a);
  p.emission = p.unlit ? emission : to_linear(emission);
  // Alpha from 0.999 up counts as opaque, so the small remainder is removed here.
  if (p.unlit && !p.transparent) p.color.a = 1.0f;
  // Roughness wins when both properties exist; glossiness is its opposite, so 0.8 becomes 0.2.
  if (m.has_property("_Roughness")) p.roughness = std::clamp(m.get_float("_Roughness"), 0.0f, 1.0f);
  else if (m.has_property("_Glossiness")) p.roughness = 1.0f - std::clamp(m.get_float("_Glossiness"), 0.0f, 1.0f);
  if (m.has_property("_Metallic")) p.metallic = std::clamp(m.get_float("_Metallic"), 0.0f, 1.0f);
  if (p.unlit) p.metallic = 0.0f;
  if (patterns) {
    const std::string pattern = m.get_texture("_Pattern");
    if (!pattern.empty()) {
      const auto [texture, scale] = patterns(pattern);
      p.pattern = texture;
      p.pattern_scale = scale;
    }
  }
  p.outline_width = m.get_float("_Outline");
  p.outline_color = m.get_color("_OutlineColor");
  p.has_fade = m.has_property("_TimeOffs");
  // Past the end of a fade the body is whole; before its start, not there yet.
  if (p.has_fade) p.fade = std::clamp(m.get_float("_TimeOffs"), 0.0f, 1.0f);
  return p;
}

const MaterialLook& MaterialCache::look(const engine::MaterialRef& material) {
  if (!material) return default_;
  // References into an unordered_map survive rehashing, so looks handed out earlier stay valid
  // while others are added.
  auto [it, added] = entries_.try_emplace(material.get());
  Entry& e = it->second;
  // A new material at the address of a gone one is decoded afresh.
  if (added || e.owner.expired() || e.revision != material->revision()) {
    e.owner = material;
    e.revision = material->revision();
    e.look = decode(*material, patterns_);
  }
  return e.look;
}

void MaterialCache::collect() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.owner.expired(); });
}

}  // namespace render
