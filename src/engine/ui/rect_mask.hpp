#pragma once
// Clips everything below its object to its rectangle (a scroll view's viewport): clipped parts
// are not drawn and cannot be pressed.
#include "engine/ui/ui_behaviour.hpp"

namespace engine {

class RectMask final : public UiBehaviour {
 public:
  Role ui_role() const override { return Role::Mask; }
};

}  // namespace engine
