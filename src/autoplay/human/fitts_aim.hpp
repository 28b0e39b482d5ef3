#pragma once
// A person's hand bringing the crosshair (or the pointer) onto a target. The move takes the time
// Fitts's law gives for its distance and the target's width: a quick ballistic stroke that usually
// overshoots a little and lands with some scatter, then the eye's slower corrections that settle it
// on the target. The eye sees the target a moment late (the feedback lag), so a target that moves
// is followed a step behind. A target that jumps far away starts a new stroke.
//
// The units are the caller's: degrees of view for the crosshair, pixels for the pointer. Nothing
// here reads the game; the caller says where the target is seen and applies the motion answered.
#include "engine/random.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>

namespace autoplay {

class FittsAim {
 public:
  struct Settings {
    /// Fitts's law, movement time = intercept + slope * log2(distance / width + 1), seconds.
    double intercept = 0.10;
    double slope = 0.13;
    /// Share of the movement time the ballistic stroke takes; the rest goes to corrections.
    double stroke_share = 0.7;
    /// The stroke overshoots by this share of its distance on average (a little undershoot now and then).
    float overshoot_mean = 0.08f;
    float overshoot_spread = 0.06f;
    /// Scatter of where the stroke lands, in target widths (standard deviation, each axis).
    float landing_spread = 0.3f;
    /// Speed of the eye's corrections: the share of the seen error taken out per second (1/s).
    float correction_rate = 9.0f;
    /// Seconds between the world and what the eye reports of it.
    double feedback_lag = 0.1;
    /// Hand tremor while correcting, in target widths per step (standard deviation).
    float tremor = 0.02f;
    /// A target seen this many widths off while correcting gets a new stroke.
    float restroke_widths = 4.0f;
  };

  enum class Phase { Idle, Stroke, Correcting };

  explicit FittsAim(std::uint64_t seed = 0);
  FittsAim(std::uint64_t seed, const Settings& settings);

  Settings settings;

  /// Seconds Fitts's law gives for a move of `distance` to a target `width` across.
  static double movement_time(double distance, double width, const Settings& settings);

  /// One step of `dt` seconds: the target is seen at `offset` from the crosshair now and is `width`
  /// across. Answers the motion to make in this step (the same units).
  glm::vec2 step(glm::vec2 offset, float width, double now, float dt);
  /// A new target: the next step starts a new stroke toward it.
  void retarget();
  /// Lets go of the target (nothing to aim at): the hand rests.
  void rest();

  Phase phase() const { return phase_; }
  /// When the current stroke began and how long it is planned to take.
  double stroke_start() const { return stroke_start_; }
  double stroke_seconds() const { return stroke_seconds_; }
  /// Strokes begun so far.
  int strokes() const { return strokes_; }

 private:
  struct Seen {
    double time;
    glm::vec2 offset;
    glm::vec2 moved;  // the hand's total motion at that time
  };

  /// The target as the eye reports it now: where it was seen a lag ago, less what the hand has
  /// moved since (a person feels their own hand at once).
  glm::vec2 perceived(double now) const;
  void begin_stroke(glm::vec2 toward, float width, double now);
  float normal();

  engine::Random random_;
  Phase phase_ = Phase::Idle;
  std::deque<Seen> seen_;
  glm::vec2 moved_{0.0f};
  bool retarget_ = true;
  // The stroke: from where the hand was, to `stroke_to_` from there, over `stroke_seconds_`.
  double stroke_start_ = 0.0;
  double stroke_seconds_ = 0.0;
  glm::vec2 stroke_to_{0.0f};
  float stroke_done_ = 0.0f;  // share of the stroke made so far
  int strokes_ = 0;
};

}  // namespace autoplay
