#include "frontend/fit_canvas.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_root.hpp"

namespace frontend {

void FitCanvas::adjust(glm::vec2 screen) {
  auto* canvas = entity().find<engine::UiRoot>();
  if (!canvas || design.x <= 0.0f || design.y <= 0.0f) return;
  canvas->scale_mode = engine::UiScaleMode::FitScreen;
  canvas->design_size = design;
  // 1 follows the height, 0 the width: whichever gives the smaller scale.
  canvas->width_height_balance = screen.x / design.x < screen.y / design.y ? 0.0f : 1.0f;
}

}  // namespace frontend
