#pragma once
// The mode marker every play scene runs at its start: it shows the scene's objects of the mode the
// main menu chose (the campaign's or the match's), counts the play of that mode, and tells
// analytics.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace frontend {

class ModeController : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> offline;
  engine::WeakRef<engine::Entity> multiPlayer;

  /// "onceShow" 0 becomes 1; mode number 1 shows `multiPlayer` and counts "MultiPlayer", any other
  /// shows `offline` and counts "SinglePlayer"; the event of the counter's name carries the new count.
  void on_start() override;
};

}  // namespace frontend
