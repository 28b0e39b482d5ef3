#pragma once
// Stand-in for the weapon store's controller on the menu's store panel, until the store itself
// lands: it takes the calls the main menu makes (the weapons tab, the full view of one weapon)
// and shows which one was asked for. The real store replaces this component, not its callers.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

namespace frontend {

class StoreStandIn : public engine::Component {
 public:
  engine::WeakRef<engine::Text> statusText;
  /// The store position of the last full view asked for (-1: none).
  int lastFullSpecsPosition = -1;
  int weaponsTabPresses = 0;

  /// The weapons tab.
  void _WeaponsButton();
  /// The full view of the weapon at store position `position`.
  void _OpenFullSpecsButton(int position);
};

}  // namespace frontend
