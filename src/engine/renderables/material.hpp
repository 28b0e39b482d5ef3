#pragma once
// How a surface is drawn: a shader by name and its named properties (floats such as "_Outline"
// and "_TimeOffs", colours such as "_Color" and "_OutlineColor", vectors, textures by name).
// Drawables share materials; Drawable::material() hands out a drawable's own copy.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material {
 public:
  static constexpr std::string_view kMainColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  explicit Material(std::string name = "Material", std::string shader = "Standard");

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); touch(); }
  const std::string& shader() const { return shader_; }
  void set_shader(std::string shader) { shader_ = std::move(shader); touch(); }

  /// "_Color" (white when never set).
  glm::vec4 color() const;
  void set_color(const glm::vec4& color);

  /// A non-finite value is refused with an error. Reading a property never set answers 0
  /// (black for a colour, no texture), as a shader without it would.
  void set_float(std::string_view property, float value);
  float get_float(std::string_view property) const;
  void set_color(std::string_view property, const glm::vec4& color);
  glm::vec4 get_color(std::string_view property) const;
  void set_vector(std::string_view property, const glm::vec4& value);
  glm::vec4 get_vector(std::string_view property) const;
  void set_texture(std::string_view property, std::string texture_name);
  std::string get_texture(std::string_view property) const;
  bool has_property(std::string_view property) const;

  /// Takes every property of `other` (not its name); the shader too.
  void copy_properties_from(const Material& other);

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }

  /// Changes with every change, so the client re-uploads only changed materials.
  std::uint64_t revision() const { return revision_; }

 private:
  void touch() { ++revision_; }

  std::string name_;
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, std::string, std::less<>> textures_;
  std::uint64_t revision_ = 0;
};

using MaterialRef = std::shared_ptr<Material>;

MaterialRef make_material(std::string name = "Material", std::string shader = "Standard");

}  // namespace engine
