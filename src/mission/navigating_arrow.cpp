/*
 * Turns an arrow smoothly towards a target entity after each frame and hides its mesh while there
 * is no active target. A lost target is replaced by the entity tagged "StartingPoint", which is
 * searched for again each frame until an active one turns up.
 */
#include "mission/navigating_arrow.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace mission {
namespace {

// The rotation whose +Z looks along `dir` (the transform's own look-at basis).
glm::quat facing(glm::vec3 dir) {
  // A zero vector cannot be normalised; after_frame returns before calling this when the target is
  // too close.
  dir = glm::normalize(dir);
  glm::vec3 up(0.0f, 1.0f, 0.0f);
  // A nearly vertical direction is parallel to the usual up, and their cross product would vanish,
  // so Z takes its place.
  if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right = glm::normalize(glm::cross(up, dir));
  return glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir));
}

}  // namespace

void NavigatingArrow::on_start() {
  if (!mesh && !entity().children().empty()) mesh = entity().children().front();
  if (!targetToLookAt) targetToLookAt = engine().find_tagged("StartingPoint");
  showMesh(targetToLookAt.get() != nullptr);
}

void NavigatingArrow::SetTarget(engine::Entity* target) { targetToLookAt = target; }

bool NavigatingArrow::meshShown() const {
  const engine::Entity* m = mesh.get();
  return m && m->active();
}

void NavigatingArrow::showMesh(bool on) {
  engine::Entity* m = mesh.get();
  // Only the mesh is switched, since after_frame has to keep running to show it again.
  if (m && m->active() != on) m->set_active(on);
}

void NavigatingArrow::after_frame() {
  engine::Entity* target = targetToLookAt.get();
  if (!target || !target->active_in_tree()) {
    // The replacement is first used next frame, so the arrow stays hidden for at least this one. A
    // target given through SetTarget is not restored when it becomes active again.
    targetToLookAt = engine().find_tagged("StartingPoint");
    showMesh(false);
    return;
  }
  showMesh(true);
  const glm::vec3 from = transform().position();
  const glm::vec3 to = target->transform().position() - from;
  if (glm::length(to) < 1e-4f) return;
  const glm::quat want = facing(to);
  const float dt = engine().clock().frame_seconds();
  // Exponential damping of the rotation itself: the same share of the remaining turn each second.
  const float k = dampSpeed > 0.0f ? 1.0f - std::exp(-dt / dampSpeed) : 1.0f;
  const glm::quat now = transform().rotation();
  // A quaternion and its negative are the same rotation; flipping the sign makes the turn take the
  // shorter way. With dt 0.016 and dampSpeed 0.2, k is about 0.077; a larger dampSpeed turns more
  // slowly, and zero or less snaps at once.
  const glm::quat next = glm::slerp(now, glm::dot(now, want) < 0.0f ? -want : want, k);
  // A frame of zero length would divide by zero, so angularVelocity, in degrees per second, keeps
  // its last value.
  if (dt > 0.0f) {
    const glm::quat delta = next * glm::inverse(now);
    angularVelocity = glm::degrees(glm::eulerAngles(delta)) / dt;
  }
  transform().set_rotation(next);
}

}  // namespace mission
