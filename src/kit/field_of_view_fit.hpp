#pragma once
// Keeps the player camera's field of view on the player's setting ("FieldOfView", degrees of
// horizontal view on a 4:3 screen) for the window's shape, every frame, so a change in the
// settings or a resized window shows at once. Without a saved setting the camera keeps the
// field of view its builder gave it.
#include "engine/component.hpp"

namespace kit {

class FieldOfViewFit : public engine::Component {
 public:
  void on_start() override;
  void on_frame() override;

  /// The vertical field of view applied last (0 before any).
  float applied() const { return applied_; }

 private:
  void fit();
  float applied_ = 0.0f;
};

}  // namespace kit
