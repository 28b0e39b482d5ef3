#pragma once
// The on-screen weapon switcher of touch devices: next and previous buttons and a preview of the
// gun drawn.
#include "engine/component.hpp"

#include <string>

namespace engine {
class Engine;
}

namespace weapons {

class kv_WeaponSwitcher : public engine::Component {
 public:
  static kv_WeaponSwitcher* Find(engine::Engine& engine);

  std::string previewIcon;
  int previews = 0;

  /// Shows the preview picture of a gun.
  void ShowPreview(const std::string& icon);
  /// The buttons: switch the player's gun manager to the next or previous slot.
  void OnNext();
  void OnPrevious();
};

}  // namespace weapons
