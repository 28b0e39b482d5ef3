#pragma once
// A gold label that shows the saved "gold" and follows it: it reads the key whenever it is
// enabled, refreshed, and at the end of every frame, so a purchase or a payout anywhere shows at
// once (the home panel's). `RefreshAll` is the refresh the menus and the briefing call after a
// purchase; it also refreshes the store's currency display (`economy::ConstantUpdate`).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class Engine;
}

namespace frontend {

class CurrencyDisplay : public engine::Component {
 public:
  engine::WeakRef<engine::Text> goldText;

  void on_enabled() override { Refresh(); }
  void after_frame() override { Refresh(); }
  void Refresh();
  /// Refreshes every currency display of the scene.
  static void RefreshAll(engine::Engine& engine);
};

}  // namespace frontend
