#pragma once
// What one frame of the renderer cost, counted as it draws: the calls that reach the driver, the
// state it had to change, the uniforms it uploaded, the passes it made and, where the driver can
// count them, the fragments it shaded. The frame-time overlay and the frame benchmark print them,
// so that a change that adds cost shows.
#include <cstdint>

namespace render {

struct RenderCounters {
  /// Draw calls of the 3D view (a multi-draw or an instanced draw is one call).
  int draw_calls = 0;
  /// Objects drawn, and of them those drawn as instances of a shared mesh.
  int objects_drawn = 0;
  int instances = 0;
  /// Objects left out because they were outside the view or too far.
  int culled = 0;
  /// Programs, vertex arrays, textures, buffers and fixed-function switches that changed.
  int state_changes = 0;
  /// Uniform values set one by one, and uniform or instance buffers filled.
  int uniform_uploads = 0;
  int buffer_uploads = 0;
  /// Shadow-map renders (0 while the map is still good) and the casters drawn into them.
  int shadow_passes = 0;
  int shadow_casters = 0;
  /// Passes over the whole target: the sky, the scale-up and post effects.
  int fullscreen_passes = 0;
  /// Cameras drawn, outlines, particles.
  int cameras = 0;
  int outlines = 0;
  int particles = 0;
  /// Triangles submitted to the 3D view.
  std::int64_t triangles = 0;
  /// Fragment-shader runs of the 3D view (-1: the driver cannot count them), and the pixels of
  /// the view they were for.
  std::int64_t fragments = -1;
  std::int64_t view_pixels = 0;
  /// CPU time of the drawing thread for the frame (milliseconds): the renderer's own work and
  /// the driver's submission, not the waits for the rasterizer.
  double cpu_ms = 0.0;

  /// Fragments per pixel of the view (0 when not counted).
  double overdraw() const {
    return fragments > 0 && view_pixels > 0 ? static_cast<double>(fragments) / static_cast<double>(view_pixels) : 0.0;
  }
};

}  // namespace render
