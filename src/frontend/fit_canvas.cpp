#include "frontend/fit_canvas.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_system.hpp"

namespace frontend {

void FitCanvas::fit() {
  auto* canvas = entity().find<engine::UiRoot>();
  if (!canvas) return;
  const glm::vec2 screen = engine::UiSystem::of(engine()).screen_size();
  const glm::vec2 design = canvas->design_size;
  if (design.x <= 0.0f || design.y <= 0.0f) return;
  // 1 follows the height, 0 the width: whichever gives the smaller scale.
  canvas->width_height_balance = screen.x / design.x < screen.y / design.y ? 0.0f : 1.0f;
}

}  // namespace frontend
