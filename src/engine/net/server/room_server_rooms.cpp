// What a player does inside a room: properties, the master's part, objects, calls and poses, each
// checked against the room's own record before anything is passed on.
#include "engine/net/server/room_server.hpp"

#include "engine/log.hpp"

#include <fmt/format.h>

namespace engine::net::server {
namespace {

using namespace engine::net::wire;

// Each handler here turns one client's request into a change to its room's record and a message to
// the members. room_of finds the room or ends the request, the handler's checks run, the record
// changes, and send_to passes the result on. A request refused by a check goes to bad and changes
// nothing; only on_poses judges its entries one by one and keeps the good ones. The room's master
// and its objects are the shared state that decides what a player may do, so a change of master
// shifts those rights from the next message on.
bool everyone(const RoomMember&) { return true; }

}  // namespace

// The room is looked up by the client's own seat; the claimed identifier only has to match it. A
// client seated in room 3 that names room 5 gets null and a count under "room". Null means the
// caller just returns, since both mismatches are already counted here.
ServerRoom* RoomServer::room_of(Client& client, RoomId claimed) {
  if (client.room == 0) {
    bad(client, "room", "a room message while in no room");
    return nullptr;
  }
  if (claimed != client.room) {
    bad(client, "room", fmt::format("a message for room {}, which is not its own", claimed));
    return nullptr;
  }
  // A seat whose room is not in the map gives null without a count against the client. The pointer
  // leads into the map itself, so it holds only until that room is erased.
  auto it = rooms_.find(client.room);
  return it == rooms_.end() ? nullptr : &it->second;
}

// Works on a copy, so a refused write leaves the target as it was, with no half of the changes
// applied. An empty value (monostate) removes its key. The limit is tested after all changes: at
// 32 keys of 32, removing one and adding another passes in either order, while adding one alone
// fails.
bool RoomServer::apply_properties(Properties& target, const Properties& changed, int limit) {
  Properties next = target;
  for (const auto& [key, value] : changed) {
    if (std::holds_alternative<std::monostate>(value)) next.erase(key);
    else next.insert_or_assign(key, value);
  }
  if (static_cast<int>(next.size()) > limit) return false;
  target = std::move(next);
  return true;
}

void RoomServer::on_player_properties(Client& client, const msg::SetPlayerProperties& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  // bad returns nothing, so returning its call reports the fault and leaves the handler in one
  // step.
  if (!within_property_rate(client)) return bad(client, "property flood", "more property writes in a second than a player makes");
  RoomMember* target = room->member(m.actor);
  if (!target) return bad(client, "player", fmt::format("properties of player {}, who is not in the room", m.actor));
  // A player writes its own properties; the master may write anyone's.
  if (m.actor != client.actor && client.actor != room->master)
    return bad(client, "player", fmt::format("properties of player {}, who is someone else", m.actor));
  if (m.changed.empty()) return;
  if (!apply_properties(target->properties, m.changed, options_.limits.properties_per_player))
    return bad(client, "limits", "more properties than a player may hold");
  // The writer receives this too. It carries the changes as they came, not the whole set, so a
  // removed key travels as an empty value.
  send_to(*room, msg::PlayerPropertiesChanged{room->id, m.actor, m.changed, client.actor}, everyone);
}

void RoomServer::on_room_properties(Client& client, const msg::SetRoomProperties& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  if (!within_property_rate(client)) return bad(client, "property flood", "more property writes in a second than a player makes");
  if (client.actor != room->master) return bad(client, "master only", "room properties from a player who is not the master");
  if (m.changed.empty()) return;
  if (!apply_properties(room->properties, m.changed, options_.limits.properties_per_room))
    return bad(client, "limits", "more properties than a room may hold");
  send_to(*room, msg::RoomPropertiesChanged{room->id, m.changed, client.actor}, everyone);
}

void RoomServer::on_room_flags(Client& client, const msg::SetRoomFlags& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  if (client.actor != room->master) return bad(client, "master only", "room flags from a player who is not the master");
  // Both flags are overwritten together, so a message meant to change one must repeat the current
  // value of the other.
  room->open = m.open;
  room->visible = m.visible;
  send_to(*room, msg::RoomFlagsChanged{room->id, m.open, m.visible}, everyone);
}

void RoomServer::on_set_master(Client& client, const msg::SetMaster& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  if (client.actor != room->master) return bad(client, "master only", "a hand-over from a player who is not the master");
  // A master outside the room would leave nobody able to pass the master checks.
  if (!room->member(m.actor)) return bad(client, "player", fmt::format("a hand-over to player {}, who is not in the room", m.actor));
  room->master = m.actor;
  send_to(*room, msg::MasterChanged{room->id, m.actor}, everyone);
}

void RoomServer::on_spawn(Client& client, const msg::Spawn& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  const ViewId view = m.view.view;
  // The client chose the identifier itself and must learn that it was not accepted, so a refusal
  // is sent as well as counted. It goes out first because bad may disconnect the client.
  auto refuse = [&](const std::string& kind, const std::string& why) {
    send(client, msg::SpawnRefused{room->id, view, why});
    bad(client, kind, why);
  };
  // Identifiers are the server's to give: each player numbers its own objects in its block, and
  // only the master numbers the room's, in the room's block.
  if (m.room_object) {
    if (client.actor != room->master) return refuse("master only", "a room object from a player who is not the master");
    if (view < NetObject::kFirstSpawnedView || view >= NetObject::kViewsPerActor)
      return refuse("object", fmt::format("view identifier {} is outside the room's block", view));
  } else if (view / NetObject::kViewsPerActor != client.actor || view % NetObject::kViewsPerActor == 0) {
    // Division gives the block and the remainder the place in it. If a block held 1000
    // identifiers, player 2 could use 2001 to 2999; 2000 is refused for its zero remainder.
    return refuse("object", fmt::format("view identifier {} is outside player {}'s block", view, client.actor));
  }
  if (room->objects.count(view)) return refuse("object", fmt::format("view identifier {} is in use", view));
  const ActorNumber owner = m.room_object ? kNoActor : client.actor;
  // Two limits apply, the owner's share and the room's total. With the defaults, a player holding
  // 256 objects is refused in a nearly empty room, and one holding none is refused once the room
  // has 4096.
  if (room->objects_of(owner) >= (m.room_object ? options_.limits.views_per_room : options_.limits.views_per_player) ||
      static_cast<int>(room->objects.size()) >= options_.limits.views_per_room)
    return refuse("limits", "more objects than the room allows");
  ViewInfo info = m.view;
  // Whatever owner the client wrote is replaced, so nobody can spawn an object in another player's
  // name.
  info.owner = owner;
  room->objects.emplace(view, RoomObject{info});
  // The spawner is left out: it hears SpawnRefused on failure and nothing on success.
  send_to(*room, msg::Spawned{room->id, info}, [&](const RoomMember& r) { return r.actor != client.actor; });
}

void RoomServer::on_despawn(Client& client, const msg::Despawn& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  if (!room->objects.count(m.view)) return bad(client, "object", fmt::format("object {} does not exist", m.view));
  if (!room->controls(client.actor, m.view)) return bad(client, "object", fmt::format("object {} is someone else's", m.view));
  room->objects.erase(m.view);
  // Calls kept for the object go with it; otherwise they would outlive it and attach to a later
  // object given the same identifier.
  std::erase_if(room->buffered, [&](const BufferedCall& b) { return b.view == m.view; });
  send_to(*room, msg::Despawned{room->id, m.view}, [&](const RoomMember& r) { return r.actor != client.actor; });
}

void RoomServer::on_call(Client& client, const msg::Call& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  // Scene views pass without an entry in the room's objects; any other view must have been spawned
  // and still exist.
  if (!ServerRoom::scene_view(m.view) && !room->objects.count(m.view))
    return bad(client, "object", fmt::format("a call to object {}, which does not exist", m.view));
  const CallRule* rule = options_.calls.find(m.name);
  if (!rule) return bad(client, "call", fmt::format("the call \"{}\", which is not in the call table", m.name));
  if (auto problem = CallRules::problem(*rule, m.args)) return bad(client, "call", *problem);
  switch (rule->senders) {
    case NetObject::Senders::Anyone: break;
    case NetObject::Senders::Master:
      if (client.actor != room->master)
        return bad(client, "master only", fmt::format("\"{}\", which only the master may send", m.name));
      break;
    case NetObject::Senders::Controller:
      if (!room->controls(client.actor, m.view))
        return bad(client, room->master == client.actor ? "object" : "master only",
                   fmt::format("\"{}\" to object {}, which another player controls", m.name, m.view));
      break;
  }
  // Without this check a call to an absent player would match no member below and vanish
  // uncounted.
  if (m.target.audience == CallTarget::Audience::One && !room->member(m.target.player))
    return bad(client, "player", fmt::format("a call to player {}, who is not in the room", m.target.player));
  if (m.target.buffered) {
    if (m.target.audience != CallTarget::Audience::All && m.target.audience != CallTarget::Audience::Others)
      return bad(client, "call", "a buffered call that is not for all or the others");
    // A full buffer refuses the call outright: it is not relayed either, and no older call makes
    // way for it.
    if (static_cast<int>(room->buffered.size()) >= options_.limits.buffered_calls_per_room)
      return bad(client, "limits", "more buffered calls than the room keeps");
    room->buffered.push_back(BufferedCall{m.view, m.name, m.args, m.target, client.actor});
  }
  // The sender's number comes from its seat, while sent_at is passed on as the client gave it.
  const msg::CallRelayed relayed{room->id, m.view, m.name, m.args, client.actor, m.sent_at};
  const ActorNumber sender = client.actor;
  const ActorNumber master = room->master;
  const CallTarget target = m.target;
  // With players 1, 2 and 3, master 1 and sender 2, All reaches all three, Others reaches 1 and 3,
  // and Master reaches 1. An audience outside these four reaches nobody.
  send_to(*room, relayed, [&](const RoomMember& r) {
    switch (target.audience) {
      case CallTarget::Audience::All: return true;
      case CallTarget::Audience::Others: return r.actor != sender;
      case CallTarget::Audience::Master: return r.actor == master;
      case CallTarget::Audience::One: return r.actor == target.player;
    }
    return false;
  });
  ++relayed_in_batch_;
  // counters() may be called from another thread, so counters_ is changed under the mutex. The
  // call counts once here, however many players receive it.
  std::lock_guard lock(counters_mutex_);
  ++counters_.relayed_calls;
}

// One message may mix good and bad poses. Of five, with one for a missing object and one for
// another player's, three are stored and relayed and one fault is counted; the missing object
// counts as none.
void RoomServer::on_poses(Client& client, const msg::Poses& m) {
  ServerRoom* room = room_of(client, m.room);
  if (!room) return;
  msg::PosesRelayed relayed{room->id, client.actor, {}, m.sent_at};
  relayed.poses.reserve(m.poses.size());
  bool foreign = false;
  for (const Pose& p : m.poses) {
    auto it = room->objects.find(p.view);
    // Poses travel apart from the rest: one may pass its object's spawn, or follow its despawn.
    if (it == room->objects.end()) continue;
    if (!room->controls(client.actor, p.view)) {
      foreign = true;
      continue;
    }
    // The room keeps the last pose, so that a player who joins sees the object where it is.
    it->second.info.position = p.position;
    it->second.info.rotation = p.rotation;
    relayed.poses.push_back(p);
  }
  // One for another's object is counted (once per message).
  if (foreign) bad(client, "object", "poses for objects it does not control");
  if (relayed.poses.empty()) return;
  const ActorNumber sender = client.actor;
  // Sent unreliably, since the next pose replaces a lost one and a resent pose would arrive out of
  // date.
  send_to(*room, relayed, [&](const RoomMember& r) { return r.actor != sender; }, false);
  ++relayed_in_batch_;
  std::lock_guard lock(counters_mutex_);
  ++counters_.relayed_poses;
}

}  // namespace engine::net::server
