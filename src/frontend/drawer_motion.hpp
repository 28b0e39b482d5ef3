#pragma once
// Slides a drawer in and out as its animator's boolean says: the drawer's rectangle eases between
// its closed and open offsets. The animator holds the state; this only moves the picture.
#include "engine/animation/animator.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <string>

namespace frontend {

class DrawerMotion : public engine::Component {
 public:
  engine::WeakRef<engine::Animator> animator;
  std::string parameter = "State";
  glm::vec2 closedOffset{0.0f};
  glm::vec2 openOffset{0.0f};
  /// Seconds of game time from closed to open.
  float seconds = 0.3f;

  /// How far out the drawer is, 0 closed to 1 open.
  float openness() const { return openness_; }

  void on_enabled() override;
  void on_frame() override;

 private:
  void place();
  float openness_ = 0.0f;
};

}  // namespace frontend
