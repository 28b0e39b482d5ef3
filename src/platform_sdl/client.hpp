#pragma once
// The desktop client: opens the window, then runs the engine with real frame time, feeding it
// the devices and drawing and playing what each frame leaves behind ("simulate, then present").
#include "platform_sdl/frame_overlay.hpp"
#include "render/render_counters.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace client {

/// What one frame drew (for tests and tools).
struct FrameReport {
  int glyphs = 0;
  int ui_items = 0;
  int cameras = 0;
  int draws = 0;
  int outlines = 0;
  int particles = 0;
  /// Everything the renderer counted, and the render scale it drew at.
  render::RenderCounters counters;
  float render_scale = 1.0f;
  /// Where the frame-time overlay was drawn, when it was.
  std::optional<FrameOverlayLayout> frame_overlay;
};

struct ClientOptions {
  enum class WindowMode { Default, Windowed, FullScreen };

  WindowMode window_mode = WindowMode::Default;
  glm::ivec2 window_size{1280, 720};
  std::string title = "Graylock Operative";
  /// The on-screen stick and look area even without a touch screen (the mouse is a finger).
  bool touch = false;
  /// Draws at this quality (0 to 3) whatever the game chooses.
  std::optional<int> quality;
  /// Saves the window's last frame as a PNG when the run ends.
  std::optional<std::filesystem::path> screenshot;
  /// Ends the run after this much game time.
  std::optional<double> seconds;
  /// Renders this many frames of fixed time (after `seconds`, if given) and prints their median
  /// times as one JSON line.
  std::optional<int> bench_frames;
  /// With an autoplayed mission to measure: the benchmark's frames are counted from this many
  /// seconds of play on (not the menus and loading before it). The whole run then steps a fixed
  /// 1/60 s per frame, so the same seed measures the same moment.
  std::optional<double> bench_after_play_seconds;
  std::uint64_t seed = 0;
  /// Steps this many seconds per frame instead of the real frame time (0: real time), so a run
  /// ends in the same state however fast the machine draws.
  float fixed_frame_time = 0.0f;
  /// Called after every frame (tests and tools); answering true ends the run.
  std::function<bool(engine::Engine&)> stop_when;
  /// Called after every frame is drawn, before the screenshot is taken.
  std::function<void(const FrameReport&)> on_frame_drawn;
  /// Called after every frame is drawn; a file it answers gets that frame as a PNG (tests that
  /// photograph several screens in one run).
  std::function<std::optional<std::filesystem::path>(engine::Engine&)> save_frame_as;
  /// Draws only the frames someone looks at: the one after `frame_wanted` answered true, the last
  /// one, and the benchmark's. The game runs every frame as usual; tests that photograph a few
  /// moments of a long script skip the drawing of all the others.
  bool draw_only_judged_frames = false;
  /// Asked after each frame when only judged frames are drawn: true draws the next one.
  std::function<bool(engine::Engine&)> frame_wanted;
};

/// Exit codes: 0 finished, 1 the window or OpenGL could not be had (or the screenshot not written).
int run_client(engine::Engine& engine, const ClientOptions& options);

/// True when there is a display to open a window on (an X or Wayland session, or
/// SDL_VIDEODRIVER naming a driver such as "offscreen").
bool display_available();

}  // namespace client
