/*
 * Finds a part's networked view and answers its questions about the room. The view is cached,
 * while the service is fetched anew for each question, so the answers follow a replaced service.
 */
#include "kit/kv_networked_part.hpp"

#include "engine/engine.hpp"
#include "engine/net/network.hpp"
#include "kit/room_keys.hpp"

namespace kit {

engine::net::NetObject* kv_NetworkedPart::NetView() const {
  // Only a hit is cached. While there is no view, or once the cached one is gone, each call
  // searches upwards again.
  if (engine::net::NetObject* cached = view_.get()) return cached;
  view_ = entity().find_above<engine::net::NetObject>();
  return view_.get();
}

engine::net::ViewId kv_NetworkedPart::ViewID() const {
  const engine::net::NetObject* view = NetView();
  return view ? view->view_id() : engine::net::kNoView;
}

engine::net::NetworkService& kv_NetworkedPart::Network() const { return engine::net::service(engine()); }

GameMode kv_NetworkedPart::GetGameMode() const { return room_game_mode(Network()); }

bool kv_NetworkedPart::IsMaster() const { return Network().is_master(); }

GameMode room_game_mode(const engine::net::NetworkService& network) {
  const engine::net::RoomState* room = network.room();
  if (!room) return GameMode::TDM;
  const engine::net::NetValue* value = engine::net::find_property(room->properties, room_keys::kGameMode);
  if (!value) return GameMode::TDM;
  const auto number = engine::net::as_int(*value);
  // A value that is not an integer and an integer outside the modes both end as TDM.
  return number ? game_mode_from_int(*number).value_or(GameMode::TDM) : GameMode::TDM;
}

}  // namespace kit
