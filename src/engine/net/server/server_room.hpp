#pragma once
// One room as the server holds it: the authority on who is in it (in order of joining), who is
// the master, which objects exist and who controls each, its properties, and the calls it keeps
// for players who join later.
#include "engine/net/net_object.hpp"
#include "engine/net/wire/wire_messages.hpp"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine::net::server {

struct Client;

struct RoomMember {
  ActorNumber actor = kNoActor;
  Client* client = nullptr;
  std::string nickname;
  Properties properties;
};

struct RoomObject {
  wire::ViewInfo info;
};

struct BufferedCall {
  ViewId view = kNoView;
  std::string name;
  NetArgs args;
  CallTarget target;
  ActorNumber sender = kNoActor;
};

struct ServerRoom {
  wire::RoomId id = 0;
  std::string name;
  int max_players = 8;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<RoomMember> members;
  ActorNumber master = kNoActor;
  ActorNumber next_actor = 1;
  std::map<ViewId, RoomObject> objects;
  std::deque<BufferedCall> buffered;
  /// The server's clock when the room was made; the room's clock counts from here.
  double created = 0.0;

  RoomMember* member(ActorNumber actor) {
    for (RoomMember& m : members)
      if (m.actor == actor) return &m;
    return nullptr;
  }
  bool full() const { return static_cast<int>(members.size()) >= max_players; }
  /// Scene objects (fixed identifiers below the spawned range) exist in every room.
  static bool scene_view(ViewId view) { return view > kNoView && view < NetObject::kFirstSpawnedView; }
  /// Whether `actor` decides for the object: its owner, or the master for one of the room.
  bool controls(ActorNumber actor, ViewId view) const {
    if (scene_view(view)) return actor == master;
    auto it = objects.find(view);
    if (it == objects.end()) return false;
    const ActorNumber owner = it->second.info.owner;
    return owner == kNoActor ? actor == master : actor == owner;
  }
  int objects_of(ActorNumber owner) const {
    int n = 0;
    for (const auto& [view, o] : objects)
      if (o.info.owner == owner) ++n;
    return n;
  }
};

}  // namespace engine::net::server
