#pragma once
// The arena HUD's score line: the two teams' scores (or the leader in free-for-all) and the time
// left, refreshed four times a second.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Text;
}

namespace arena {

class ArenaHud : public engine::Component {
 public:
  engine::WeakRef<engine::Text> ScoreLine;
  engine::WeakRef<engine::Text> TimeText;

  void on_frame() override;

 private:
  double next_refresh_ = 0.0;
};

}  // namespace arena
