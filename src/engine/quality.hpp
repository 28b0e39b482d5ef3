#pragma once
// The graphics quality the game chooses (0 = low to 3 = ultra) and the frame pacing, as values
// the client applies after the frame. The screen's resolution is on Screen
// (engine/camera/screen.hpp); orientation and keep-awake are on engine::Device.
#include "engine/subsystem.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

class Engine;

class Quality final : public Subsystem {
 public:
  static constexpr int kLevelCount = 4;
  static constexpr std::array<std::string_view, kLevelCount> kLevelNames = {"Low", "Medium", "High", "Ultra"};
  /// Until the game chooses, the best level.
  static constexpr int kDefaultLevel = kLevelCount - 1;
  /// target_frame_rate() of "as fast as the platform likes".
  static constexpr int kPlatformFrameRate = -1;
  /// The smallest render scale a player may choose.
  static constexpr float kMinRenderScale = 0.5f;

  Quality() = default;
  /// The engine's quality settings, added when it has none yet.
  static Quality& of(Engine& engine);

  int level() const { return level_; }
  std::string_view level_name() const { return kLevelNames[static_cast<std::size_t>(level_)]; }
  /// Levels outside 0 to 3 are clamped (and logged). `apply_expensive_changes` lets the client
  /// redo costly work (anti-aliasing, shadow maps) now rather than at the next scene.
  void set_level(int level, bool apply_expensive_changes = true);
  bool expensive_changes_requested() const { return expensive_changes_; }
  /// Changes with every set_level(), so the client applies each change once.
  std::uint64_t revision() const { return revision_; }

  /// The highest level the machine's graphics hold, as the client found it when its window
  /// opened (nothing without a window); the first run chooses its level from it.
  std::optional<int> graphics_level() const { return graphics_level_; }
  void set_graphics_level(int level);

  /// Vertical blanks to wait per frame: 0 (no vertical sync) to 4.
  int vsync_count() const { return vsync_count_; }
  void set_vsync_count(int count);
  /// Frames per second to aim for; kPlatformFrameRate (any value of 0 or less) for no cap.
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int frames_per_second);
  /// The share of the window's pixels the 3-D view is drawn at, as the player chose (0.5 to 1;
  /// other values are clamped, not-a-number is ignored).
  float render_scale() const { return render_scale_; }
  void set_render_scale(float scale);

 private:
  int level_ = kDefaultLevel;
  std::optional<int> graphics_level_;
  bool expensive_changes_ = false;
  std::uint64_t revision_ = 0;
  int vsync_count_ = 1;
  int target_frame_rate_ = kPlatformFrameRate;
  float render_scale_ = 1.0f;
};

}  // namespace engine
