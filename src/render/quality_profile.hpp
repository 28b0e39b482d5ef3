#pragma once
// What each of the engine's quality levels (0 low to 3 ultra) changes in the picture.
namespace render {

struct QualityProfile {
  /// The 3D view is drawn at this fraction of the window's pixels, then scaled up (the interface
  /// is always drawn at full size).
  float render_scale = 1.0f;
  /// Side of the sun's shadow map in texels; 0 draws no shadows.
  int shadow_map_size = 0;
  /// Shadows are drawn this far from the camera (metres).
  float shadow_distance = 0.0f;
  /// Filtered (soft) shadow edges.
  bool soft_shadows = false;
  /// Objects farther than this are not drawn (metres; the camera's far plane still applies).
  float draw_distance = 0.0f;
  /// Multisample anti-aliasing samples of the 3D view (0 = none).
  int msaa_samples = 0;
  /// Lamps lighting a surface at once.
  int max_point_lights = 0;
};

/// The profile of engine quality `level` (clamped to 0..3).
QualityProfile quality_profile(int level);

}  // namespace render
