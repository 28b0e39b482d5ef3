#include "engine/ui/ui_adjuster.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void UiAdjuster::on_enabled() {
  UiSystem& ui = UiSystem::of(engine());
  ui.add_adjuster(*this);
  adjust(ui.screen_size());
}

}  // namespace engine
