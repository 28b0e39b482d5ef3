#pragma once
// The gold shown on the menus: the home screen's, the store's and the level list's gold texts all
// read the saved "gold" when the display starts, after all per-frame work every frame, and
// whenever `UpdateCurrency` is called (after every purchase), grouped by thousands as every
// counter of the menus is. One instance lives in the menu scene; a second one destroys its own
// object. A text left unset is shown by its own screen.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class Engine;
}

namespace economy {

class ConstantUpdate : public engine::Component {
 public:
  static inline engine::WeakRef<ConstantUpdate> Instance;

  engine::WeakRef<engine::Text> mainMenuGold;
  engine::WeakRef<engine::Text> storeGold;
  engine::WeakRef<engine::Text> levelGold;

  void on_create() override;
  void on_start() override { UpdateCurrency(); }
  void after_frame() override { UpdateCurrency(); }
  /// Writes the saved gold into the three texts.
  void UpdateCurrency();
  /// The scene's display, when there is one, refreshed at once.
  static void Refresh(engine::Engine& engine);
};

}  // namespace economy
