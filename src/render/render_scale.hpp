#pragma once
// The render scale that follows the frame time: the view is drawn at the ceiling (the scale the
// player chose, the window's full size unless lowered) while frames keep to their budget; when they
// do not, the scale goes down (in one step toward what the budget allows, since the time follows
// the pixel count) but never below the floor; once frames have had room to spare for a while, it
// comes back up a little at a time, never above the ceiling.
namespace render {

class RenderScale {
 public:
  /// Frames over the budget in a row before the scale goes down.
  static constexpr int kFramesOver = 4;
  /// Frames well under the budget in a row before it goes up a step.
  static constexpr int kFramesUnder = 45;
  static constexpr float kStepUp = 0.05f;
  /// Frames longer than this many budgets are hitches, not the cost of drawing, unless more than
  /// kHitchFrames of them come in a row.
  static constexpr double kHitchFactor = 3.0;
  static constexpr int kHitchFrames = 2;

  /// `floor` and `ceiling` 0.25 to 1 (a floor above the ceiling is taken down to it); a budget of
  /// 0 or less keeps the ceiling.
  void configure(float floor, float budget_ms, float ceiling = 1.0f);
  /// One frame's time in milliseconds (loop to loop, without any deliberate wait).
  void report(double frame_ms);
  /// Back to the ceiling (a new scene, a new quality).
  void reset();
  float scale() const { return scale_; }
  float floor() const { return floor_; }
  float ceiling() const { return ceiling_; }

 private:
  float floor_ = 1.0f;
  float ceiling_ = 1.0f;
  float budget_ms_ = 0.0f;
  float scale_ = 1.0f;
  double smoothed_ms_ = 0.0;
  int over_ = 0;
  int under_ = 0;
  int settle_ = 0;
  int long_frames_ = 0;
};

}  // namespace render
