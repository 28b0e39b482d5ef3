/*
 * Converts points between world, viewport and screen space and builds the matrices for drawing.
 * Screen functions first map pixels to fractions of the camera's rectangle, then share
 * to_viewport() and from_viewport(), which do the projection by hand from the same field of view,
 * size and aspect that projection_matrix() uses. A change to one side must be made to the other,
 * or picked points drift from the drawn picture. Setters keep the lens values within ranges where
 * the divisions stay finite. Enabling and disabling a camera adds it to and removes it from the
 * DrawRegistry, from which all() builds its list.
 */
#include "engine/camera/camera.hpp"

#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/draw_registry.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// These limits keep the projection defined: a zero angle would give a zero half height to divide
// by, the tangent of half the angle runs away towards 180 degrees, and near and far planes that
// coincide leave no depth range.
constexpr float kMinFieldOfView = 0.01f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNear = 0.01f;
constexpr float kMinDepthGap = 0.01f;
// Points on the camera's own plane would divide by zero; they are nudged off it instead.
constexpr float kMinViewDepth = 1e-6f;

bool usable(float value, const char* what) {
  if (std::isfinite(value)) return true;
  log::error("camera: {} {} is not a number; ignored", what, value);
  return false;
}

}  // namespace

Camera* Camera::main(const Engine& engine) {
  for (Entity* object : engine.find_all_tagged(kMainCameraTag))
    for (Camera* camera : object->find_all<Camera>())
      if (camera->is_live()) return camera;
  return nullptr;
}

std::vector<Camera*> Camera::all(const Engine& engine) {
  std::vector<Camera*> cameras;
  // Works on a local copy, so filtering and sorting leave the registry's own order alone. Without
  // a registry the list is empty.
  if (const DrawRegistry* registry = DrawRegistry::find(engine)) cameras = registry->cameras();
  std::erase_if(cameras, [](const Camera* c) { return !c->is_live(); });
  // Equal depths keep the order the cameras were made in.
  std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->id() < b->id();
  });
  return cameras;
}

void Camera::on_enabled() { DrawRegistry::of(engine()).add(*this); }

void Camera::on_disabled() {
  // The registry may be absent here, and then there is nothing to leave.
  if (auto* registry = engine().subsystem<DrawRegistry>()) registry->remove(*this);
}

// Ready before the first projection, which may come from inside another subsystem's hook.
void Camera::on_create() { Screen::of(engine()); }

void Camera::set_field_of_view(float degrees) {
  if (usable(degrees, "field of view")) field_of_view_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::set_near_clip_plane(float distance) {
  if (usable(distance, "near clipping distance")) near_ = std::max(distance, kMinNear);
}

void Camera::set_far_clip_plane(float distance) {
  if (usable(distance, "far clipping distance")) far_ = std::max(distance, kMinNear + kMinDepthGap);
}

// The far plane is stored as set and only corrected on use, so near and far can be set in either
// order. With near 10 and far 5 the projection uses 10.01.
float Camera::effective_far() const { return std::max(far_, near_ + kMinDepthGap); }

// Kept above 0 because to_viewport() divides by it.
void Camera::set_orthographic_size(float size) {
  if (usable(size, "orthographic size")) orthographic_size_ = std::max(size, 1e-4f);
}

void Camera::set_aspect(float aspect) {
  if (!usable(aspect, "aspect")) return;
  // An override of 0 means "not set", so only positive values may be stored.
  if (aspect <= 0.0f) {
    log::error("camera: aspect {} must be above 0; ignored", aspect);
    return;
  }
  aspect_override_ = aspect;
}

glm::vec2 Camera::screen_size() const { return Screen::of(engine()).size(); }

glm::vec2 Camera::pixel_size() const {
  const glm::vec2 screen = screen_size();
  return {screen.x * rect.width, screen.y * rect.height};
}

// An explicit aspect wins; otherwise the rectangle's shape in pixels decides. Half the width of a
// 1920 by 1080 screen gives 960 / 1080, about 0.89. An empty rectangle or screen gives 1, so
// callers never divide by zero.
float Camera::aspect_for(glm::vec2 screen_size) const {
  if (aspect_override_ > 0.0f) return aspect_override_;
  const float w = screen_size.x * rect.width;
  const float h = screen_size.y * rect.height;
  return (w > 0.0f && h > 0.0f) ? w / h : 1.0f;
}

float Camera::aspect() const { return aspect_for(screen_size()); }

// Moves the point into camera space, ignoring the object's scale, then divides by the half extents
// of the view at that depth. With a 90 degree field of view and aspect 1, camera-space (1, 0, 2)
// has half height 1, so nx is 1 / 2 and the result is (0.75, 0.5, 2).
glm::vec3 Camera::to_viewport(const glm::vec3& world, float aspect) const {
  const Transform& t = transform();
  const glm::vec3 c = glm::inverse(t.rotation()) * (world - t.position());
  float nx, ny;
  if (orthographic) {
    nx = c.x / (orthographic_size_ * aspect);
    ny = c.y / orthographic_size_;
  } else {
    const float half_height = std::tan(glm::radians(field_of_view_) * 0.5f);
    float z = c.z;
    // The sign is kept so that a point just behind the camera stays mirrored; the returned z is
    // still the true depth.
    if (std::abs(z) < kMinViewDepth) z = std::copysign(kMinViewDepth, z);
    nx = c.x / (z * half_height * aspect);
    ny = c.y / (z * half_height);
  }
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, c.z};
}

// Undoes to_viewport() for the same aspect. In perspective, x and y scale with z, so at z 0 every
// viewport point lands on the camera's position.
glm::vec3 Camera::from_viewport(const glm::vec3& viewport, float aspect) const {
  const float nx = viewport.x * 2.0f - 1.0f;
  const float ny = viewport.y * 2.0f - 1.0f;
  const float z = viewport.z;
  glm::vec3 c;
  if (orthographic) {
    c = {nx * orthographic_size_ * aspect, ny * orthographic_size_, z};
  } else {
    const float half_height = std::tan(glm::radians(field_of_view_) * 0.5f);
    c = {nx * z * half_height * aspect, ny * z * half_height, z};
  }
  const Transform& t = transform();
  return t.position() + t.rotation() * c;
}

Camera::Ray Camera::ray_from_viewport(const glm::vec2& viewport, float aspect) const {
  Ray ray;
  ray.origin = from_viewport({viewport, near_}, aspect);
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // Depth 1 serves only to find the direction; the difference always has a forward part of 1, so
    // normalizing it is well defined.
    const glm::vec3 through = from_viewport({viewport, 1.0f}, aspect);
    ray.direction = glm::normalize(through - transform().position());
  }
  return ray;
}

glm::vec3 Camera::world_to_viewport_point(const glm::vec3& world) const { return to_viewport(world, aspect()); }

glm::vec3 Camera::viewport_to_world_point(const glm::vec3& viewport) const { return from_viewport(viewport, aspect()); }

glm::vec3 Camera::screen_to_viewport_point(const glm::vec3& screen) const {
  const glm::vec2 size = screen_size();
  // The floor avoids dividing by zero for an empty rectangle. With a 1000 pixel wide screen and a
  // rectangle at x 0.5 of width 0.5, pixel 750 gives (750 - 500) / 500 = 0.5.
  const float w = std::max(size.x * rect.width, 1e-6f);
  const float h = std::max(size.y * rect.height, 1e-6f);
  return {(screen.x - rect.x * size.x) / w, (screen.y - rect.y * size.y) / h, screen.z};
}

glm::vec3 Camera::viewport_to_screen_point(const glm::vec3& viewport) const {
  const glm::vec2 size = screen_size();
  return {rect.x * size.x + viewport.x * rect.width * size.x, rect.y * size.y + viewport.y * rect.height * size.y,
          viewport.z};
}

glm::vec3 Camera::world_to_screen_point(const glm::vec3& world) const {
  return world_to_screen_point(world, screen_size());
}

glm::vec3 Camera::screen_to_world_point(const glm::vec3& screen) const {
  return screen_to_world_point(screen, screen_size());
}

Camera::Ray Camera::viewport_point_to_ray(const glm::vec2& viewport) const {
  return ray_from_viewport(viewport, aspect());
}

Camera::Ray Camera::screen_point_to_ray(const glm::vec2& screen) const {
  return screen_point_to_ray(screen, screen_size());
}

// The given size drives both the aspect and the pixel mapping; taking one of them from the current
// screen would stretch the result.
glm::vec3 Camera::world_to_screen_point(const glm::vec3& world, glm::vec2 size) const {
  const glm::vec3 v = to_viewport(world, aspect_for(size));
  return {rect.x * size.x + v.x * rect.width * size.x, rect.y * size.y + v.y * rect.height * size.y, v.z};
}

glm::vec3 Camera::screen_to_world_point(const glm::vec3& screen, glm::vec2 size) const {
  const float w = std::max(size.x * rect.width, 1e-6f);
  const float h = std::max(size.y * rect.height, 1e-6f);
  const glm::vec3 v{(screen.x - rect.x * size.x) / w, (screen.y - rect.y * size.y) / h, screen.z};
  return from_viewport(v, aspect_for(size));
}

Camera::Ray Camera::screen_point_to_ray(const glm::vec2& screen, glm::vec2 size) const {
  const float w = std::max(size.x * rect.width, 1e-6f);
  const float h = std::max(size.y * rect.height, 1e-6f);
  return ray_from_viewport({(screen.x - rect.x * size.x) / w, (screen.y - rect.y * size.y) / h}, aspect_for(size));
}

// Built from position and rotation alone, so the object's scale does not affect the view, in line
// with to_viewport(). The mirror is applied last: a point 5 units ahead ends up at z -5.
glm::mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  const glm::mat4 camera_to_world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // Our cameras look down +Z; OpenGL's eye looks down -Z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camera_to_world);
}

glm::mat4 Camera::projection_matrix() const { return projection_matrix(aspect()); }

glm::mat4 Camera::projection_matrix(float aspect) const {
  if (orthographic) {
    // The size is already half the view's height, so it is used as it is on both sides of the
    // axis; only the width takes the aspect.
    const float h = orthographic_size_;
    return glm::ortho(-h * aspect, h * aspect, -h, h, near_, effective_far());
  }
  return glm::perspective(glm::radians(field_of_view_), aspect, near_, effective_far());
}

}  // namespace engine
