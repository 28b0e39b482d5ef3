#pragma once
// The players' characters now in the scene, as the bots look for them: each character's
// NetworkedPlayer part signs in while it is live and out when it stops, so a bot's look costs a
// walk of a short list rather than of every component in the scene.
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <vector>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace kit {

class NetworkedPlayer;

class NetworkedPlayers final : public engine::Subsystem {
 public:
  static NetworkedPlayers& of(engine::Engine& engine);

  void sign_in(NetworkedPlayer& player, engine::Component& component);
  void sign_out(const engine::Component& component);
  /// The signed-in players whose part still exists, in the order they signed in.
  std::vector<NetworkedPlayer*> live() const;

 private:
  struct Entry {
    NetworkedPlayer* player;
    engine::WeakRef<engine::Component> component;
  };
  std::vector<Entry> entries_;
};

}  // namespace kit
