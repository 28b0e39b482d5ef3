#pragma once
// One day tile of the daily bonus: claimed (its mark shows), today's (highlighted and a little
// larger) or neither.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace economy {

class DailyBonusItem : public engine::Component {
 public:
  enum class State { Awarded = 0, Selected = 1, Unselected = 2 };
  static constexpr float kSelectedScale = 1.05f;

  State state = State::Unselected;
  /// The claimed mark and the highlight.
  engine::WeakRef<engine::Entity> awarded;
  engine::WeakRef<engine::Entity> selected;

  /// Shows the tile's state.
  void StateUpdate();
  /// Marks the tile claimed.
  void Claim();
};

}  // namespace economy
