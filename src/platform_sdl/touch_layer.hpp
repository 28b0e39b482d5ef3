#pragma once
// The on-screen controls a touch screen adds to the mission's buttons: a movement stick that
// appears where the left thumb lands and a look area over the rest of the view. Fingers that land
// on an interface widget are not taken here (they press the widget). Feeds the engine's virtual
// axes only.
#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Input;
}

namespace client {

class TouchLayer {
 public:
  /// The stick's reach, in pixels at 720 lines.
  static constexpr float kStickRadius = 80.0f;
  /// The resting stick's centre, in pixels at 720 lines from the lower-left corner.
  static constexpr glm::vec2 kStickRest{210.0f, 150.0f};
  /// "Mouse X"/"Mouse Y" per pixel of look drag at 720 lines.
  static constexpr float kLookScale = 0.12f;

  explicit TouchLayer(engine::Input& input) : input_(input) {}

  void set_screen_size(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1.0f)); }
  /// A finger touched at `position` (pixels, origin bottom-left); answers whether the stick or
  /// the look area took it.
  bool finger_down(long long finger, glm::vec2 position);
  /// Answers whether the finger is one of this layer's.
  bool finger_move(long long finger, glm::vec2 position);
  bool finger_up(long long finger, glm::vec2 position);
  /// Lets go of everything (the mission paused, the window lost focus).
  void reset();

  struct StickView {
    glm::vec2 base{0.0f};
    glm::vec2 knob{0.0f};
    float radius = 0.0f;
  };
  /// Where to draw the stick while a thumb is on it.
  std::optional<StickView> stick() const;
  /// Where the stick waits, drawn faintly in play so a player sees there is one to take: low on
  /// the left, clear of the buttons on that side.
  StickView resting_stick() const;
  /// True in the part of the screen where a touch starts the stick (the lower left).
  bool in_stick_zone(glm::vec2 position) const;
  glm::vec2 movement() const { return movement_; }

 private:
  float unit() const { return screen_.y / 720.0f; }
  void set_movement(glm::vec2 m);

  engine::Input& input_;
  glm::vec2 screen_{1280.0f, 720.0f};
  std::optional<long long> stick_finger_, look_finger_;
  glm::vec2 stick_base_{0.0f}, stick_knob_{0.0f}, look_last_{0.0f};
  glm::vec2 movement_{0.0f};
};

}  // namespace client
