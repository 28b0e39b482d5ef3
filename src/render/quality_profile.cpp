#include "render/quality_profile.hpp"

#include <algorithm>

namespace render {

QualityProfile quality_profile(int level) {
  QualityProfile p;
  switch (std::clamp(level, 0, 3)) {
    case 0:
      p.min_render_scale = 0.5f;
      p.frame_budget_ms = 1000.0f / 60.0f;
      p.draw_distance = 140.0f;
      p.max_point_lights = 1;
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
      p.min_render_scale = 0.8f;
      p.frame_budget_ms = 1000.0f / 30.0f;
      p.shadow_map_size = 2048;
      p.shadow_distance = 80.0f;
      p.soft_shadows = true;
      p.moving_shadows = true;
      p.draw_distance = 600.0f;
      p.max_point_lights = 8;
      p.specular = true;
      p.smooth_patterns = true;
      p.edge_smoothing = true;
      break;
  }
  return p;
}

}  // namespace render
