#pragma once
// Clips everything below its object to its rectangle (a scroll view's viewport): clipped parts
// are not drawn and cannot be pressed.
#include "engine/ui/widget.hpp"

namespace engine {

class ClipArea final : public Widget {
 public:
  Role ui_role() const override { return Role::Mask; }
};

}  // namespace engine
