#pragma once
// How far the view turns for a pixel of mouse motion, as a person gets the feel of it: a first
// guess, then what they see the view do when they move the mouse. The feel is kept apart for the
// hip and for aiming down the sights, which turn at different speeds.
#include <glm/glm.hpp>

namespace autoplay {

class MouseFeel {
 public:
  /// Degrees of view per pixel guessed before any motion has been felt.
  static constexpr float kFirstGuess = 0.2f;
  /// Share of each new impression taken in.
  static constexpr float kLearning = 0.4f;
  /// Pixels of motion gathered before the view's answer is judged (fewer say too little).
  static constexpr float kEnoughPixels = 6.0f;

  /// Degrees of view per pixel of mouse motion, as felt so far.
  float degrees_per_pixel(bool sights) const { return sights ? sights_ : hip_; }
  /// The mouse was moved `pixels` this frame (x right, y down), with the aim button held or not.
  void moved(glm::vec2 pixels, bool sights);
  /// The view then turned `degrees` (x to the right, y downward); `steady` false when something
  /// else may have turned it too (the recoil of a shot, a hit).
  void saw_turn(glm::vec2 degrees, bool steady);
  /// Starts over (a new mission, a new sensitivity).
  void reset();

 private:
  float hip_ = kFirstGuess;
  float sights_ = kFirstGuess;
  glm::vec2 last_{0.0f};
  bool last_sights_ = false;
  // Motion gathered so far, and what the view did with it.
  glm::vec2 pixels_{0.0f};
  glm::vec2 turned_{0.0f};
  bool gathering_sights_ = false;
};

}  // namespace autoplay
