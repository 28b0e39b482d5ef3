#pragma once
// A camera on a scene object: it looks along its object's +Z (forward) with +Y up and +X to the
// right. The client draws each enabled camera in depth order with view_matrix() and
// projection_matrix() (OpenGL conventions); game code projects points with the functions below.
//
// Coordinates:
//  - screen points: pixels, origin at the bottom-left corner of the screen (see Screen);
//  - viewport points: 0 to 1 across the camera's own rectangle, origin bottom-left;
//  - the z of a projected point is its distance in front of the camera along the view direction
//    in world units; negative means behind the camera, and then x and y are mirrored (meaningless).
#include "engine/component.hpp"

#include <glm/glm.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  /// The part of the screen a camera draws to, as fractions of the screen (0 to 1).
  struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
  };
  struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 point(float distance) const { return origin + direction * distance; }
  };

  static constexpr std::string_view kMainCameraTag = "MainCamera";

  /// The first active, enabled camera on an object tagged "MainCamera", or null.
  static Camera* main(const Engine& engine);
  /// Every active, enabled camera, lowest depth first (the order they are drawn in).
  static std::vector<Camera*> all(const Engine& engine);

  float depth = 0.0f;
  bool orthographic = false;
  int culling_mask = ~0;
  ClearFlags clear_flags = ClearFlags::Skybox;
  glm::vec4 background_color{0.19f, 0.30f, 0.47f, 1.0f};
  ViewportRect rect;
  /// Drawn after the interface instead of under it, into its own rectangle: a 3-D view that sits
  /// inside a panel (a weapon preview). The camera that owns it keeps `rect` on the panel's hole.
  bool draws_over_interface = false;

  /// Vertical field of view in degrees, 0.01 to 179 (clamped).
  float field_of_view() const { return field_of_view_; }
  void set_field_of_view(float degrees);
  float near_clip_plane() const { return near_; }
  /// At least 0.01.
  void set_near_clip_plane(float distance);
  /// Used as at least the near plane plus 0.01.
  float far_clip_plane() const { return far_; }
  void set_far_clip_plane(float distance);
  /// Half the view's height in world units when orthographic.
  float orthographic_size() const { return orthographic_size_; }
  void set_orthographic_size(float size);
  /// Width over height: the camera's pixel rectangle unless set explicitly.
  float aspect() const;
  void set_aspect(float aspect);
  void reset_aspect() { aspect_override_ = 0.0f; }

  /// The camera's rectangle in pixels of the current screen.
  glm::vec2 pixel_size() const;

  glm::vec3 world_to_viewport_point(const glm::vec3& world) const;
  glm::vec3 viewport_to_world_point(const glm::vec3& viewport) const;
  glm::vec3 world_to_screen_point(const glm::vec3& world) const;
  /// `screen.z` is the distance in front of the camera at which the point lies.
  glm::vec3 screen_to_world_point(const glm::vec3& screen) const;
  glm::vec3 screen_to_viewport_point(const glm::vec3& screen) const;
  glm::vec3 viewport_to_screen_point(const glm::vec3& viewport) const;
  /// The ray from the near plane through the point (for orthographic cameras, along forward).
  Ray viewport_point_to_ray(const glm::vec2& viewport) const;
  Ray screen_point_to_ray(const glm::vec2& screen) const;

  /// The same against an explicit screen size in pixels (no Screen lookup).
  glm::vec3 world_to_screen_point(const glm::vec3& world, glm::vec2 screen_size) const;
  glm::vec3 screen_to_world_point(const glm::vec3& screen, glm::vec2 screen_size) const;
  Ray screen_point_to_ray(const glm::vec2& screen, glm::vec2 screen_size) const;

  /// World to OpenGL eye space (the eye looks down -Z there).
  glm::mat4 view_matrix() const;
  /// OpenGL clip space for the camera's aspect, or for `aspect` when given.
  glm::mat4 projection_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;

  void on_create() override;
  /// A live camera is listed in the engine's DrawRegistry.
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class DrawRegistry;
  std::size_t registry_slot_ = static_cast<std::size_t>(-1);
  float aspect_for(glm::vec2 screen_size) const;
  glm::vec3 to_viewport(const glm::vec3& world, float aspect) const;
  glm::vec3 from_viewport(const glm::vec3& viewport, float aspect) const;
  Ray ray_from_viewport(const glm::vec2& viewport, float aspect) const;
  glm::vec2 screen_size() const;
  float effective_far() const;

  float field_of_view_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float orthographic_size_ = 5.0f;
  float aspect_override_ = 0.0f;
};

}  // namespace engine
