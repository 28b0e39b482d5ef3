/*
 * Advances a fill image on each physics step and takes the shown percentage from the fill read
 * back.
 */
#include "frontend/loading_controller.hpp"

#include "engine/engine.hpp"

#include <cmath>
#include <string>

namespace frontend {

void LoadingController::on_physics_step() {
  engine::Image* bar = slider.get();
  if (!bar) return;
  if (bar->fill_amount() != 1.0f) {
    bar->set_fill_amount(bar->fill_amount() + kFillPerStep);
    value = static_cast<int>(std::lround(bar->fill_amount() * 100.0f));
    if (engine::Text* t = percent.get()) t->text = std::to_string(value) + "%";
  }
  if (bar->fill_amount() == 1.0f && once) {
    // Cleared before the load, so later steps with a full bar request nothing.
    once = false;
    engine().load_scene(kNextBuildIndex);
  }
}

}  // namespace frontend
