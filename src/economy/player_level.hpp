#pragma once
// The level badge of the menus: the player's level, the progress inside it in points, and a bar
// filled by the progress fraction. It reads the saved keys once, when it starts.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace economy {

class PlayerLevel : public engine::Component {
 public:
  /// The level number.
  engine::WeakRef<engine::Text> level;
  /// Progress in points ("120/ 780").
  engine::WeakRef<engine::Text> experience;
  /// Filled by the progress fraction.
  engine::WeakRef<engine::Image> fillImage;

  /// Without "Experience": writes "LastLevel" = 0 and shows "0", "0 / 440" and an empty bar.
  /// Otherwise shows "LastLevel", "CurrentExp" + "/ " + "Next" and fills by "Val".
  void on_start() override;
};

}  // namespace economy
