/*
 * Records each request before touching the label, so the count and position stay right even
 * without a label.
 */
#include "frontend/store_stand_in.hpp"

#include <string>

namespace frontend {

void StoreStandIn::_WeaponsButton() {
  ++weaponsTabPresses;
  if (auto* t = statusText.get()) t->text = "Weapons";
}

void StoreStandIn::_OpenFullSpecsButton(int position) {
  lastFullSpecsPosition = position;
  if (auto* t = statusText.get()) t->text = "Weapon " + std::to_string(position);
}

}  // namespace frontend
