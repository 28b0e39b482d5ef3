#pragma once
// The screen (window) the game draws to: its size in pixels, density and full-screen flag. The
// game requests a resolution; the client applies it when `revision()` changes and reports the
// window's real size back. Orientation and the keep-awake flag live on engine::Device.
//
// Screen points have their origin at the bottom-left corner, x to the right and y up, in pixels
// from (0, 0) to (width, height); from_top_left/to_top_left convert for windows and interface
// code whose origin is the top-left corner.
#include "engine/subsystem.hpp"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Engine;

class Screen final : public Subsystem {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 96.0f;
  /// Larger requests than this, or sizes below 1, are refused with an error.
  static constexpr int kMaxDimension = 16384;

  Screen() = default;
  /// The engine's screen, added when it has none yet.
  static Screen& of(Engine& engine);

  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  /// Dots per inch of the display (the client reports it; 96 until it does).
  float dpi() const { return dpi_; }
  bool full_screen() const { return full_screen_; }

  /// The game asks for a resolution. Headless it takes effect at once; the client applies it and
  /// reports what it got. Answers false (logged) when the size is refused.
  bool set_resolution(int width, int height, bool full_screen);
  void set_full_screen(bool full_screen);
  /// Changes with every request of the game; the client applies requests when it sees a change.
  std::uint64_t revision() const { return revision_; }

  /// The client: the window's real size (after a resize, or after applying a request).
  void report_window_size(int width, int height);
  void report_dpi(float dpi);

  glm::vec2 from_top_left(glm::vec2 top_left_point) const {
    return {top_left_point.x, static_cast<float>(height_) - top_left_point.y};
  }
  glm::vec2 to_top_left(glm::vec2 screen_point) const {
    return {screen_point.x, static_cast<float>(height_) - screen_point.y};
  }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
  bool full_screen_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
