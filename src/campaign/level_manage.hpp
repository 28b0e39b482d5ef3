#pragma once
// A level-list component of an older screen layout; it has no behaviour of its own.
#include "engine/component.hpp"

namespace campaign {

class LevelManage : public engine::Component {};

}  // namespace campaign
