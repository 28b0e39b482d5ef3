// The banner that tells a player the multiplayer room removed them.
#include "scenes/main_menu_parts.hpp"

#include "engine/ui/image.hpp"

#include <string>

namespace scenes::menu_parts {

Entity& build_warning(Menu& m) {
  // Anchor and pivot are both the top centre and y grows upward, so the negative offset hangs the
  // banner 16 units below a strip of kBarHeight.
  Entity& banner = w::panel(m.engine, *m.canvas, "WarningMulti",
                            {{0.5f, 1.0f}, {0.0f, -style::kBarHeight - 16.0f}, {680.0f, 56.0f}, {0.5f, 1.0f}},
                            style::kDanger);
  // The lookup is dereferenced unchecked: it relies on w::panel having put an Image on the banner.
  banner.find<engine::Image>()->catches_presses = false;
  m.label(banner, "Text", centred(0.0f, 0.0f, 660.0f, 50.0f), "You were removed from the multiplayer room.",
          style::kBodySize - 2, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  banner.set_active(false);
  return banner;
}

}  // namespace scenes::menu_parts
