#pragma once
// A mission-list component of an older screen layout; it has no behaviour of its own.
#include "engine/component.hpp"

namespace campaign {

class MissionsManager : public engine::Component {};

}  // namespace campaign
