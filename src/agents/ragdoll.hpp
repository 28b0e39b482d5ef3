#pragma once
// A soldier's body as loose physics parts: while he lives every part (an object below this one
// with a Body) is kinematic and follows the body; on death the parts go dynamic, with their
// colliders enabled, and fall where the hit pushed them.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Body;
}

namespace agents {

class Ragdoll : public engine::Component {
 public:
  /// Collects the parts and makes them kinematic.
  void on_create() override;

  /// Turns the ragdoll on (parts dynamic, colliders enabled) or off (kinematic again). Turning it
  /// on pushes every part away from `hit_from` at about `push_speed` m/s (0: they just drop).
  void SetRagdoll(bool on, const glm::vec3& hit_from = glm::vec3(0.0f), float push_speed = 0.0f);
  bool IsRagdoll() const { return on_; }
  /// The parts found on creation (entries go null when a part is destroyed).
  const std::vector<engine::WeakRef<engine::Body>>& Parts() const { return parts_; }

 private:
  void collect();

  std::vector<engine::WeakRef<engine::Body>> parts_;
  bool on_ = false;
};

}  // namespace agents
