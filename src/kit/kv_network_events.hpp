#pragma once
// The kit's network-callback hub: the room's events as the arena parts hear them. It listens to
// the networking service and passes on joins, leaves, master changes and property changes, the
// last with every known key checked first: a value of the wrong kind or outside its range is
// dropped from the change (and noted as bad input of its writer), so no handler ever sees it.
#include "engine/net/network_service.hpp"
#include "engine/subsystem.hpp"
#include "kit/kv_event_hub.hpp"

namespace engine {
class Engine;
}

namespace kit {

class kv_NetworkEvents final : public engine::Subsystem {
 public:
  explicit kv_NetworkEvents(engine::Engine& engine);
  ~kv_NetworkEvents() override;

  /// The engine's hub, added (and listening) when it has none yet.
  static kv_NetworkEvents& of(engine::Engine& engine);

  HubEvent<const engine::net::RoomPlayer&> PlayerEnter;
  HubEvent<const engine::net::RoomPlayer&> PlayerLeft;
  /// The player, the checked keys that changed (never empty), and who wrote them.
  HubEvent<const engine::net::RoomPlayer&, const engine::net::Properties&, engine::net::ActorNumber>
      PlayerPropertiesChanged;
  HubEvent<const engine::net::Properties&, engine::net::ActorNumber> RoomPropertiesChanged;
  HubEvent<const engine::net::RoomPlayer&> MasterChanged;
  HubEvent<> RoomLeft;

 private:
  void listen();
  void forget();

  engine::Engine& engine_;
  engine::net::NetworkService* service_ = nullptr;
  engine::net::ListenToken tokens_[6] = {};
};

}  // namespace kit
