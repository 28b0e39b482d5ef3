/*
 * Stores a material's properties in four maps by kind, so one name can hold a float and a colour
 * at once. Every setter that accepts its value ends in touch(), which raises the revision a client
 * compares to see that something changed. Refused values return before that, leaving both the old
 * value and the revision as they were.
 */
#include "engine/renderables/material.hpp"

#include "engine/log.hpp"

#include <cmath>

namespace engine {
namespace {
bool finite(const glm::vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
}  // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

glm::vec4 Material::color() const {
  auto it = colors_.find(kMainColor);
  // Only the main colour falls back to white; get_color() comes here for it, so both ways of
  // reading agree.
  return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

void Material::set_color(const glm::vec4& color) { set_color(kMainColor, color); }

void Material::set_float(std::string_view property, float value) {
  if (!std::isfinite(value)) {
    log::error("material '{}': {} = {} is not a number; ignored", name_, property, value);
    return;
  }
  // The maps compare string_view keys directly, so a std::string is built only when a property is
  // first set.
  if (auto it = floats_.find(property); it != floats_.end()) it->second = value;
  else floats_.emplace(std::string(property), value);
  // Raised even when the new value equals the old one.
  touch();
}

float Material::get_float(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::set_color(std::string_view property, const glm::vec4& color) {
  if (!finite(color)) {
    log::error("material '{}': colour {} is not a number; ignored", name_, property);
    return;
  }
  if (auto it = colors_.find(property); it != colors_.end()) it->second = color;
  else colors_.emplace(std::string(property), color);
  touch();
}

glm::vec4 Material::get_color(std::string_view property) const {
  if (property == kMainColor) return color();
  auto it = colors_.find(property);
  // All four components are 0, so an unset colour is transparent as well as black.
  return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

void Material::set_vector(std::string_view property, const glm::vec4& value) {
  if (!finite(value)) {
    log::error("material '{}': vector {} is not a number; ignored", name_, property);
    return;
  }
  if (auto it = vectors_.find(property); it != vectors_.end()) it->second = value;
  else vectors_.emplace(std::string(property), value);
  touch();
}

glm::vec4 Material::get_vector(std::string_view property) const {
  auto it = vectors_.find(property);
  return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

// An empty name is stored like any other: get_texture() then answers the same as for an unset
// property, but has_property() says true.
void Material::set_texture(std::string_view property, std::string texture_name) {
  if (auto it = textures_.find(property); it != textures_.end()) it->second = std::move(texture_name);
  else textures_.emplace(std::string(property), std::move(texture_name));
  touch();
}

std::string Material::get_texture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? std::string() : it->second;
}

// True only for what was explicitly set, so the main colour reads as white yet counts as absent
// until then.
bool Material::has_property(std::string_view property) const {
  return floats_.count(property) || colors_.count(property) || vectors_.count(property) || textures_.count(property);
}

void Material::copy_properties_from(const Material& other) {
  // Copying from itself changes nothing, so the revision stays put.
  if (&other == this) return;
  shader_ = other.shader_;
  // Whole maps are replaced, so properties that `other` lacks disappear here. The revision is not
  // copied but raised, so it never runs backwards.
  floats_ = other.floats_;
  colors_ = other.colors_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  touch();
}

MaterialRef make_material(std::string name, std::string shader) {
  return std::make_shared<Material>(std::move(name), std::move(shader));
}

}  // namespace engine
