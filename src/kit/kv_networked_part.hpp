#pragma once
// The base of the kit's networked arena parts: the object's networked part (its view), the room's
// game mode, the one-team test and the master test. A part outside a room reads the default mode
// (team deathmatch) and is not the master.
#include "engine/component.hpp"
#include "engine/net/net_object.hpp"
#include "engine/object.hpp"
#include "kit/kv_game_mode.hpp"

namespace engine::net {
class NetworkService;
}

namespace kit {

class kv_NetworkedPart : public engine::Component {
 public:
  /// The networked part of this object or of the nearest object above it; null when there is none.
  engine::net::NetObject* NetView() const;
  /// The view identifier (kNoView without a networked part).
  engine::net::ViewId ViewID() const;
  engine::net::NetworkService& Network() const;
  /// The room's "GameMode"; team deathmatch when the room has none or holds a value outside the modes.
  GameMode GetGameMode() const;
  /// True exactly when the room's game mode is free-for-all.
  bool isOneTeamMode() const { return is_one_team_mode(GetGameMode()); }
  bool IsMaster() const;

 private:
  mutable engine::WeakRef<engine::net::NetObject> view_;
};

/// The room's game mode as `kv_NetworkedPart::GetGameMode` reads it.
GameMode room_game_mode(const engine::net::NetworkService& network);

}  // namespace kit
