#pragma once
// What each of the engine's quality levels (0 low to 3 ultra) changes in the picture, and what it
// costs: level 0 draws no shadows and no post effects and may drop to the lowest render scale,
// level 3 is the full look. Every level draws the view at the window's full size while the frame
// keeps to its budget, and lowers the scale (never below its floor) only when it does not.
namespace render {

struct QualityProfile {
  /// The lowest fraction of the window's pixels the 3D view is drawn at when frames miss the
  /// budget (the interface is always drawn at full size).
  float min_render_scale = 1.0f;
  /// Milliseconds a frame may take before the render scale goes down.
  float frame_budget_ms = 33.3f;
  /// Side of the sun's shadow map in texels; 0 draws no shadows.
  int shadow_map_size = 0;
  /// Shadows are drawn this far from the camera (metres).
  float shadow_distance = 0.0f;
  /// Shadow edges filtered from four taps instead of one.
  bool soft_shadows = false;
  /// Soldiers, bots and other moving things cast shadows too (not only the level).
  bool moving_shadows = false;
  /// Objects farther than this are not drawn (metres; the camera's far plane still applies).
  float draw_distance = 0.0f;
  /// Lamps lighting a surface at once.
  int max_point_lights = 0;
  /// The sun's highlight on glossy surfaces.
  bool specular = false;
  /// Patterns blended between their sizes (trilinear) rather than taken from the nearest size.
  bool smooth_patterns = false;
  /// An edge-smoothing pass over the view as it is scaled to the window.
  bool edge_smoothing = false;
  /// The depth of the opaque scene first, so that each pixel is shaded once.
  bool depth_prepass = false;
};

/// The profile of engine quality `level` (clamped to 0..3).
QualityProfile quality_profile(int level);

}  // namespace render
