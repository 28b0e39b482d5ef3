#pragma once
// Fades and locks a whole subtree: its alpha multiplies into every widget below it, and it can
// make them non-interactable or let presses through them.
#include "engine/ui/widget.hpp"

namespace engine {

class UiGroup final : public Widget {
 public:
  Role ui_role() const override { return Role::Group; }

  /// 0 (invisible) to 1; multiplies down the hierarchy with the groups above.
  float alpha = 1.0f;
  /// False: every Interactive below is disabled (it still catches presses).
  bool interactable = true;
  /// False: nothing below is a press target, so presses reach what lies behind.
  bool blocks_presses = true;
  /// True: the groups above this one do not apply below it.
  bool ignores_outer_groups = false;
};

}  // namespace engine
