#pragma once
// What an enemy soldier is doing.
#include <string_view>

namespace agents {

enum class AgentState {
  Idle,         ///< no orders: stands where he was put
  Patrol,       ///< walks his route
  Guard,        ///< holds his key point, looking around
  Follow,       ///< keeps formation behind his squad's captain
  Investigate,  ///< walks to a noise or a hit he did not see the source of
  Chase,        ///< runs toward the target (seen beyond his range, or last seen there)
  Engage,       ///< stands and shoots
  MoveToCover,  ///< runs to a cover point
  InCover,      ///< hides behind cover, peeks out to shoot, ducks back to reload
  Flank,        ///< runs to a point beside the target to attack from the side
  Search,       ///< lost the target where he last saw it: looks around, then gives up
  Dead,
};

constexpr std::string_view agent_state_name(AgentState state) {
  switch (state) {
    case AgentState::Idle: return "Idle";
    case AgentState::Patrol: return "Patrol";
    case AgentState::Guard: return "Guard";
    case AgentState::Follow: return "Follow";
    case AgentState::Investigate: return "Investigate";
    case AgentState::Chase: return "Chase";
    case AgentState::Engage: return "Engage";
    case AgentState::MoveToCover: return "MoveToCover";
    case AgentState::InCover: return "InCover";
    case AgentState::Flank: return "Flank";
    case AgentState::Search: return "Search";
    case AgentState::Dead: return "Dead";
  }
  return "?";
}

}  // namespace agents
