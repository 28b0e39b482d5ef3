/*
 * Keeps a list of players for the engine it is registered with, each paired with a weak reference
 * to a component, so live can skip a part that was destroyed without signing out.
 */
#include "kit/networked_players.hpp"

#include "engine/component.hpp"
#include "engine/engine.hpp"

#include <algorithm>

namespace kit {

NetworkedPlayers& NetworkedPlayers::of(engine::Engine& engine) {
  if (auto* registry = engine.subsystem<NetworkedPlayers>()) return *registry;
  return engine.add_subsystem<NetworkedPlayers>();
}

void NetworkedPlayers::sign_in(NetworkedPlayer& player, engine::Component& component) {
  // Signing out first keeps one entry per component, so a repeated sign-in moves the player to the
  // end.
  sign_out(component);
  entries_.push_back({&player, &component});
}

void NetworkedPlayers::sign_out(const engine::Component& component) {
  std::erase_if(entries_, [&](const Entry& e) { return !e.component || e.component.get() == &component; });
}

std::vector<NetworkedPlayer*> NetworkedPlayers::live() const {
  std::vector<NetworkedPlayer*> out;
  for (const Entry& e : entries_)
    if (const engine::Component* c = e.component.get(); c && !c->is_destroying()) out.push_back(e.player);
  return out;
}

}  // namespace kit
