/*
 * Writes a ClientMessage or ServerMessage into a finished FlatBuffers buffer and returns it as
 * bytes. encode() visits the variant, and the lambda for the message's type writes its strings,
 * lists and nested tables first, then the body table, and last lets finish() wrap that body in the
 * root Message. This inside-out order is required, because FlatBuffers cannot start a string,
 * vector or table while another table is open. The helpers share the one builder of the call and
 * return offsets into it, which mean nothing in another builder. The limits of the codec are not
 * applied here: callers must keep to them, or the decoder refuses the result.
 */
#include "engine/net/wire/graylock_wire_generated.h"
#include "engine/net/wire/wire_codec.hpp"

namespace engine::net::wire {
namespace {

namespace fb = graylock::wire;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// Joins several lambdas into one object whose call operator is chosen by the argument's type.
// std::visit needs a match for every alternative, so a message type added without a lambda fails
// to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the compiler work out the lambda types from the braces, since they cannot be written by
// name.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

fb::Vec3 vec(const glm::vec3& v) { return fb::Vec3(v.x, v.y, v.z); }
// The wire struct takes w last while glm's constructor takes it first; quat() in the decoder
// undoes this, so the two must change together.
fb::Quat quat(const glm::quat& q) { return fb::Quat(q.x, q.y, q.z, q.w); }

// Writes the kind plus the one field that belongs to it; an empty value gets the kind alone. The
// reader goes by the kind, so the fields left out are never looked at.
Offset<fb::Value> value(FlatBufferBuilder& b, const NetValue& v) {
  // The cast carries the number over as it is, so the results of kind_of() and the schema's
  // ValueKind must keep the same numbering.
  const auto kind = static_cast<fb::ValueKind>(kind_of(v));
  Offset<flatbuffers::String> s = 0;
  // The string has to be written before the ValueBuilder below opens its table; creating it
  // afterwards would nest one object inside another, which FlatBuffers forbids.
  if (const auto* text = std::get_if<std::string>(&v)) s = b.CreateString(*text);
  fb::Vec3 vector;
  const bool has_vector = std::holds_alternative<glm::vec3>(v);
  if (has_vector) vector = vec(std::get<glm::vec3>(v));
  fb::ValueBuilder vb(b);
  vb.add_kind(kind);
  if (const auto* x = std::get_if<bool>(&v)) vb.add_b(*x);
  // A byte and an int share the integer field, and only the kind tells them apart: the byte 7 and
  // the int 7 differ in nothing else.
  if (const auto* x = std::get_if<std::uint8_t>(&v)) vb.add_i(*x);
  if (const auto* x = std::get_if<std::int32_t>(&v)) vb.add_i(*x);
  if (const auto* x = std::get_if<float>(&v)) vb.add_f(*x);
  // An offset is null only when the value is not a text. An empty text still has an offset and is
  // written.
  if (!s.IsNull()) vb.add_s(s);
  // A struct is copied into the table at this point, so the pointer to a local is enough; it must
  // be added before Finish().
  if (has_vector) vb.add_v(&vector);
  return vb.Finish();
}

// Finishes every value as a table of its own, then writes the vector of their offsets in the same
// order, which is the order the decoder hands the arguments back.
Offset<flatbuffers::Vector<Offset<fb::Value>>> values(FlatBufferBuilder& b, const NetArgs& args) {
  std::vector<Offset<fb::Value>> out;
  out.reserve(args.size());
  for (const NetValue& a : args) out.push_back(value(b, a));
  return b.CreateVector(out);
}

// Each key and value is complete before its Property table is made. An empty map gives an empty
// vector, which the decoder reads the same way as a missing one.
Offset<flatbuffers::Vector<Offset<fb::Property>>> properties(FlatBufferBuilder& b, const Properties& props) {
  std::vector<Offset<fb::Property>> out;
  out.reserve(props.size());
  for (const auto& [key, v] : props) {
    const auto k = b.CreateString(key);
    const auto val = value(b, v);
    out.push_back(fb::CreateProperty(b, k, val));
  }
  return b.CreateVector(out);
}

Offset<fb::Player> player(FlatBufferBuilder& b, const PlayerInfo& p) {
  const auto name = b.CreateString(p.nickname);
  const auto props = properties(b, p.properties);
  return fb::CreatePlayer(b, p.actor, name, props);
}

// Position and rotation are named locals because CreateViewInfo takes structs by pointer and
// copies them during the call.
Offset<fb::ViewInfo> view_info(FlatBufferBuilder& b, const ViewInfo& v) {
  const auto name = b.CreateString(v.template_name);
  const fb::Vec3 position = vec(v.position);
  const fb::Quat rotation = quat(v.rotation);
  return fb::CreateViewInfo(b, v.view, v.owner, name, &position, &rotation);
}

// Poses are structs laid side by side with no offsets or tables of their own, which keeps these
// messages small and adds nothing to the verifier's table count.
Offset<flatbuffers::Vector<const fb::Pose*>> poses(FlatBufferBuilder& b, const std::vector<Pose>& list) {
  std::vector<fb::Pose> out;
  out.reserve(list.size());
  for (const Pose& p : list) out.emplace_back(p.view, vec(p.position), quat(p.rotation));
  return b.CreateVectorOfStructs(out);
}

// Depends on both enumerations having the same numbers. The decoder maps by name instead, so a new
// audience needs a value in both enumerations and a case in its target().
fb::Audience audience(CallTarget::Audience a) { return static_cast<fb::Audience>(a); }

// Wraps the body in the root table and copies the finished bytes out, since the builder and its
// memory are gone when encode() returns. It may run only once per builder. `kind` and the type of
// `body` are separate arguments that the compiler does not compare, so each caller must pass a
// matching pair.
template <typename T>
Bytes finish(FlatBufferBuilder& b, fb::Body kind, Offset<T> body) {
  b.Finish(fb::CreateMessage(b, kind, body.Union()));
  return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

}  // namespace

Bytes encode(const ClientMessage& message) {
  // 256 bytes is only the starting size; the builder grows when a message needs more. Offsets
  // already handed out stay valid, as they are positions within the buffer and not addresses.
  FlatBufferBuilder b(256);
  return std::visit(
      Overloaded{
          [&](const msg::Hello& m) {
            const auto n = b.CreateString(m.nickname);
            return finish(b, fb::Body::Hello, fb::CreateHello(b, m.protocol, n));
          },
          [&](const msg::ListRooms&) { return finish(b, fb::Body::ListRooms, fb::CreateListRooms(b)); },
          [&](const msg::CreateRoom& m) {
            const auto n = b.CreateString(m.name);
            const auto p = properties(b, m.properties);
            // The generated Create functions take fields by position, so two neighbours of one
            // type, like open and visible, could be swapped without a compile error.
            return finish(b, fb::Body::CreateRoom, fb::CreateCreateRoom(b, n, m.max_players, m.open, m.visible, p));
          },
          [&](const msg::JoinRoom& m) {
            const auto n = b.CreateString(m.name);
            return finish(b, fb::Body::JoinRoom, fb::CreateJoinRoom(b, n));
          },
          [&](const msg::LeaveRoom& m) { return finish(b, fb::Body::LeaveRoom, fb::CreateLeaveRoom(b, m.room)); },
          [&](const msg::SetNickname& m) {
            const auto n = b.CreateString(m.nickname);
            return finish(b, fb::Body::SetNickname, fb::CreateSetNickname(b, n));
          },
          [&](const msg::SetPlayerProperties& m) {
            const auto p = properties(b, m.changed);
            return finish(b, fb::Body::SetPlayerProperties, fb::CreateSetPlayerProperties(b, m.room, m.actor, p));
          },
          [&](const msg::SetRoomProperties& m) {
            const auto p = properties(b, m.changed);
            return finish(b, fb::Body::SetRoomProperties, fb::CreateSetRoomProperties(b, m.room, p));
          },
          [&](const msg::SetRoomFlags& m) {
            return finish(b, fb::Body::SetRoomFlags, fb::CreateSetRoomFlags(b, m.room, m.open, m.visible));
          },
          [&](const msg::SetMaster& m) { return finish(b, fb::Body::SetMaster, fb::CreateSetMaster(b, m.room, m.actor)); },
          [&](const msg::Spawn& m) {
            const auto v = view_info(b, m.view);
            return finish(b, fb::Body::Spawn, fb::CreateSpawn(b, m.room, v, m.room_object));
          },
          [&](const msg::Despawn& m) { return finish(b, fb::Body::Despawn, fb::CreateDespawn(b, m.room, m.view)); },
          [&](const msg::Call& m) {
            // The name and the arguments are written first; the target is then spread over three
            // plain fields, audience, player and buffered, which the decoder's target() puts
            // together again.
            const auto n = b.CreateString(m.name);
            const auto a = values(b, m.args);
            return finish(b, fb::Body::Call,
                          fb::CreateCall(b, m.room, m.view, n, audience(m.target.audience), m.target.player,
                                         m.target.buffered, a, m.sent_at));
          },
          [&](const msg::Poses& m) {
            const auto p = poses(b, m.poses);
            return finish(b, fb::Body::Poses, fb::CreatePoses(b, m.room, p, m.sent_at));
          },
          [&](const msg::Ping& m) { return finish(b, fb::Body::Ping, fb::CreatePing(b, m.client_time)); },
      },
      message);
}

Bytes encode(const ServerMessage& message) {
  FlatBufferBuilder b(256);
  return std::visit(
      Overloaded{
          [&](const msg::Welcome& m) {
            const auto s = b.CreateString(m.server);
            const auto r = b.CreateString(m.region);
            return finish(b, fb::Body::Welcome, fb::CreateWelcome(b, m.protocol, s, r));
          },
          [&](const msg::Refused& m) {
            const auto r = b.CreateString(m.reason);
            return finish(b, fb::Body::Refused, fb::CreateRefused(b, r));
          },
          [&](const msg::RoomList& m) {
            // Collects offsets only: the tables themselves are already in the builder, and the
            // vectors of them are written once both loops are done.
            std::vector<Offset<fb::RoomInfo>> rooms;
            for (const RoomInfo& r : m.rooms) {
              const auto n = b.CreateString(r.name);
              const auto s = b.CreateString(r.server);
              const auto g = b.CreateString(r.region);
              const auto p = properties(b, r.properties);
              rooms.push_back(fb::CreateRoomInfo(b, n, r.players, r.max_players, r.open, s, g, p));
            }
            std::vector<Offset<fb::ServerInfo>> servers;
            for (const ServerInfo& s : m.servers) {
              const auto a = b.CreateString(s.address);
              const auto g = b.CreateString(s.region);
              servers.push_back(fb::CreateServerInfo(b, a, g, s.players, s.rooms, s.max_rooms));
            }
            const auto rv = b.CreateVector(rooms);
            const auto sv = b.CreateVector(servers);
            return finish(b, fb::Body::RoomList, fb::CreateRoomList(b, rv, sv));
          },
          [&](const msg::RoomJoined& m) {
            const auto n = b.CreateString(m.name);
            const auto p = properties(b, m.properties);
            // Every player brings its own strings and property tables, all finished inside
            // player() before the next begins; the vector can be written only after the last of
            // them. The objects follow the same pattern.
            std::vector<Offset<fb::Player>> players;
            for (const PlayerInfo& pl : m.players) players.push_back(player(b, pl));
            const auto pv = b.CreateVector(players);
            std::vector<Offset<fb::ViewInfo>> views;
            for (const ViewInfo& v : m.views) views.push_back(view_info(b, v));
            const auto vv = b.CreateVector(views);
            return finish(b, fb::Body::RoomJoined,
                          fb::CreateRoomJoined(b, m.room, m.actor, n, m.max_players, m.open, m.visible, p, pv, m.master,
                                               vv, m.room_time));
          },
          [&](const msg::JoinFailed& m) {
            const auto r = b.CreateString(m.reason);
            return finish(b, fb::Body::JoinFailed, fb::CreateJoinFailed(b, r));
          },
          [&](const msg::RoomLeft& m) { return finish(b, fb::Body::RoomLeft, fb::CreateRoomLeft(b, m.room)); },
          [&](const msg::PlayerJoined& m) {
            const auto p = player(b, m.player);
            return finish(b, fb::Body::PlayerJoined, fb::CreatePlayerJoined(b, m.room, p));
          },
          [&](const msg::PlayerLeft& m) { return finish(b, fb::Body::PlayerLeft, fb::CreatePlayerLeft(b, m.room, m.actor)); },
          [&](const msg::PlayerPropertiesChanged& m) {
            const auto p = properties(b, m.changed);
            return finish(b, fb::Body::PlayerPropertiesChanged,
                          fb::CreatePlayerPropertiesChanged(b, m.room, m.actor, p, m.sender));
          },
          [&](const msg::RoomPropertiesChanged& m) {
            const auto p = properties(b, m.changed);
            return finish(b, fb::Body::RoomPropertiesChanged, fb::CreateRoomPropertiesChanged(b, m.room, p, m.sender));
          },
          [&](const msg::RoomFlagsChanged& m) {
            return finish(b, fb::Body::RoomFlagsChanged, fb::CreateRoomFlagsChanged(b, m.room, m.open, m.visible));
          },
          [&](const msg::MasterChanged& m) {
            return finish(b, fb::Body::MasterChanged, fb::CreateMasterChanged(b, m.room, m.actor));
          },
          [&](const msg::Spawned& m) {
            const auto v = view_info(b, m.view);
            return finish(b, fb::Body::Spawned, fb::CreateSpawned(b, m.room, v));
          },
          [&](const msg::SpawnRefused& m) {
            const auto r = b.CreateString(m.reason);
            return finish(b, fb::Body::SpawnRefused, fb::CreateSpawnRefused(b, m.room, m.view, r));
          },
          [&](const msg::Despawned& m) { return finish(b, fb::Body::Despawned, fb::CreateDespawned(b, m.room, m.view)); },
          [&](const msg::CallRelayed& m) {
            // Sent with the sender's actor number in place of the target, so the receiver learns
            // who made the call but not which audience it was meant for.
            const auto n = b.CreateString(m.name);
            const auto a = values(b, m.args);
            return finish(b, fb::Body::CallRelayed,
                          fb::CreateCallRelayed(b, m.room, m.view, n, a, m.sender, m.sent_at));
          },
          [&](const msg::PosesRelayed& m) {
            const auto p = poses(b, m.poses);
            return finish(b, fb::Body::PosesRelayed, fb::CreatePosesRelayed(b, m.room, m.sender, p, m.sent_at));
          },
          [&](const msg::Pong& m) {
            return finish(b, fb::Body::Pong, fb::CreatePong(b, m.client_time, m.server_time, m.room_time));
          },
      },
      message);
}

const char* kind_name(const ClientMessage& message) {
  // Indexed by the variant's position, so the names must stand in the order of ClientMessage's
  // alternatives, one for each: index 0 gives "Hello" and index 14 "Ping". A type inserted in the
  // middle without its name here would shift all the names after it.
  static constexpr const char* kNames[] = {"Hello",      "ListRooms", "CreateRoom", "JoinRoom",
                                           "LeaveRoom",  "SetNickname", "SetPlayerProperties",
                                           "SetRoomProperties", "SetRoomFlags", "SetMaster", "Spawn",
                                           "Despawn",    "Call",      "Poses",      "Ping"};
  return kNames[message.index()];
}

const char* kind_name(const ServerMessage& message) {
  // The same rule holds for ServerMessage, from "Welcome" at 0 to "Pong" at 17. The names are
  // literals, so the returned pointer stays valid after the message is gone.
  static constexpr const char* kNames[] = {
      "Welcome",       "Refused",     "RoomList",  "RoomJoined",  "JoinFailed",   "RoomLeft",
      "PlayerJoined",  "PlayerLeft",  "PlayerPropertiesChanged",  "RoomPropertiesChanged",
      "RoomFlagsChanged", "MasterChanged", "Spawned", "SpawnRefused", "Despawned", "CallRelayed",
      "PosesRelayed",  "Pong"};
  return kNames[message.index()];
}

}  // namespace engine::net::wire
