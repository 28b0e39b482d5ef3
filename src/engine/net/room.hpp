#pragma once
// A room of the networking service as every client sees it: its name, limits, flags and custom
// properties, and its players with their actor numbers, nicknames and custom properties.
#include "engine/net/net_value.hpp"

#include <string>
#include <vector>

namespace engine::net {

struct RoomPlayer {
  ActorNumber actor = kNoActor;
  std::string nickname;
  Properties properties;
  /// This client's own player.
  bool local = false;
};

/// What a room is created with.
struct RoomOptions {
  std::string name;
  /// Players the room holds at most (1 and up).
  int max_players = 8;
  /// Whether others may join, and whether it shows in the room list.
  bool open = true;
  bool visible = true;
  Properties properties;
};

struct RoomState {
  std::string name;
  int max_players = 8;
  bool open = true;
  bool visible = true;
  Properties properties;
  /// In order of joining.
  std::vector<RoomPlayer> players;
  /// The room's authority: it decides for the objects that belong to the room.
  ActorNumber master = kNoActor;

  const RoomPlayer* find(ActorNumber actor) const {
    for (const RoomPlayer& p : players)
      if (p.actor == actor) return &p;
    return nullptr;
  }
  RoomPlayer* find(ActorNumber actor) {
    for (RoomPlayer& p : players)
      if (p.actor == actor) return &p;
    return nullptr;
  }
};

/// Who a remote call goes to. A buffered call is also kept by the room and handed, in order, to
/// every player who joins later, until its object goes.
struct CallTarget {
  enum class Audience : std::uint8_t { All, Others, Master, One };
  Audience audience = Audience::All;
  ActorNumber player = kNoActor;  ///< for One
  bool buffered = false;

  static CallTarget all() { return {Audience::All, kNoActor, false}; }
  static CallTarget others() { return {Audience::Others, kNoActor, false}; }
  static CallTarget master() { return {Audience::Master, kNoActor, false}; }
  static CallTarget one(ActorNumber actor) { return {Audience::One, actor, false}; }
  static CallTarget all_buffered() { return {Audience::All, kNoActor, true}; }
  static CallTarget others_buffered() { return {Audience::Others, kNoActor, true}; }
};

/// What a receiver knows about a call it was handed.
struct CallContext {
  ActorNumber sender = kNoActor;
  /// The sender was the room's master when the call arrived.
  bool from_master = false;
  ViewId view = kNoView;
  std::string_view name;
};

}  // namespace engine::net
