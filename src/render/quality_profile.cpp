#include "render/quality_profile.hpp"

#include <algorithm>

namespace render {

QualityProfile quality_profile(int level) {
  QualityProfile p;
  switch (std::clamp(level, 0, 3)) {
    case 0:
      // The lowest scale and no lamps on the world (the gun keeps its shoulder light): on a
      // software rasterizer the frame goes with the lit pixels.
      p.min_render_scale = 0.4f;
      p.frame_budget_ms = 1000.0f / 60.0f;
      p.draw_distance = 140.0f;
      p.max_point_lights = 0;
      break;
    case 1:
      p.min_render_scale = 0.6f;
      p.frame_budget_ms = 20.0f;
      p.shadow_map_size = 1024;
      p.shadow_distance = 40.0f;
      p.draw_distance = 220.0f;
      p.max_point_lights = 2;
      break;
    case 2:
      p.min_render_scale = 0.7f;
      p.frame_budget_ms = 25.0f;
      p.shadow_map_size = 2048;
      p.shadow_distance = 60.0f;
      p.moving_shadows = true;
      p.draw_distance = 350.0f;
      p.max_point_lights = 4;
      p.specular = true;
      break;
    default:
      // The full look. Lamps past the four nearest add little to a pixel and each costs every
      // lit pixel, and a frame that misses its budget may go down to 0.7 of the window (the edge
      // smoothing pass scales it up).
      p.min_render_scale = 0.7f;
      p.frame_budget_ms = 1000.0f / 30.0f;
      p.shadow_map_size = 2048;
      p.shadow_distance = 80.0f;
      p.soft_shadows = true;
      p.moving_shadows = true;
      p.draw_distance = 600.0f;
      p.max_point_lights = 4;
      p.specular = true;
      p.smooth_patterns = true;
      p.edge_smoothing = true;
      break;
  }
  return p;
}

}  // namespace render
