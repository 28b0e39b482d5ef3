#pragma once
// A solid contact between two colliders, as handed to Component::on_contact.
#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Collider;
class Entity;
class Body;

struct ContactPoint {
  /// World position of the contact (midway between the two surfaces).
  glm::vec3 point{0.0f};
  /// Unit normal pointing from the other collider toward the receiver's.
  glm::vec3 normal{0.0f};
  /// Signed gap between the surfaces; negative while they overlap.
  float separation = 0.0f;
};

/// Seen from the receiving object: everything here describes the other side of the contact.
struct Collision {
  /// The other collider and its object.
  Collider* collider = nullptr;
  Entity* entity = nullptr;
  /// The other collider's body, or null.
  Body* body = nullptr;
  /// The deepest contact point of the pair (contacts[0]) and its normal (toward the receiver).
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// The other side's velocity minus the receiver's, just before the contact.
  glm::vec3 relative_velocity{0.0f};
  /// Every contact point of the pair, deepest first.
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
