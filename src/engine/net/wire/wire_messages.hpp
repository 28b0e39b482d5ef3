#pragma once
// The messages between the room server and its clients, as plain values: what the wire codec
// (wire_codec.hpp) encodes into the FlatBuffers schema and decodes out of it after checking.
// A client sends ClientMessages and hears ServerMessages; the server the other way round.
#include "engine/net/net_value.hpp"
#include "engine/net/room.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::net::wire {

/// The server's number of a room, in every message about it; 0 is no room.
using RoomId = std::uint32_t;

/// Where an object stands, as its controller streams it.
struct Pose {
  ViewId view = kNoView;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PlayerInfo {
  ActorNumber actor = kNoActor;
  std::string nickname;
  Properties properties;
};

struct ViewInfo {
  ViewId view = kNoView;
  ActorNumber owner = kNoActor;
  std::string template_name;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A room as the lobby lists it (from this server or another one of the fleet).
struct RoomInfo {
  std::string name;
  int players = 0;
  int max_players = 0;
  bool open = true;
  /// The address of the server that holds it ("host:port").
  std::string server;
  std::string region;
  Properties properties;
};

/// A server of the fleet and how loaded it is.
struct ServerInfo {
  std::string address;
  std::string region;
  int players = 0;
  int rooms = 0;
  int max_rooms = 0;
};

namespace msg {

// --- From a client ---
struct Hello {
  std::uint32_t protocol = 0;
  std::string nickname;
};
struct ListRooms {};
struct CreateRoom {
  std::string name;
  int max_players = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
};
struct JoinRoom {
  std::string name;
};
struct LeaveRoom {
  RoomId room = 0;
};
struct SetNickname {
  std::string nickname;
};
struct SetPlayerProperties {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
  Properties changed;
};
struct SetRoomProperties {
  RoomId room = 0;
  Properties changed;
};
struct SetRoomFlags {
  RoomId room = 0;
  bool open = true;
  bool visible = true;
};
struct SetMaster {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
};
struct Spawn {
  RoomId room = 0;
  ViewInfo view;
  bool room_object = false;
};
struct Despawn {
  RoomId room = 0;
  ViewId view = kNoView;
};
struct Call {
  RoomId room = 0;
  ViewId view = kNoView;
  std::string name;
  CallTarget target;
  NetArgs args;
  /// The sender's wall clock when it went (for measuring the relay; never trusted for anything else).
  double sent_at = 0.0;
};
struct Poses {
  RoomId room = 0;
  std::vector<Pose> poses;
  double sent_at = 0.0;
};
struct Ping {
  double client_time = 0.0;
};

// --- From the server ---
struct Welcome {
  std::uint32_t protocol = 0;
  std::string server;
  std::string region;
};
struct Refused {
  std::string reason;
};
struct RoomList {
  std::vector<RoomInfo> rooms;
  std::vector<ServerInfo> servers;
};
struct RoomJoined {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
  std::string name;
  int max_players = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<PlayerInfo> players;
  ActorNumber master = kNoActor;
  std::vector<ViewInfo> views;
  /// Seconds on the room's clock when this was sent.
  double room_time = 0.0;
};
struct JoinFailed {
  std::string reason;
};
struct RoomLeft {
  RoomId room = 0;
};
struct PlayerJoined {
  RoomId room = 0;
  PlayerInfo player;
};
struct PlayerLeft {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
};
struct PlayerPropertiesChanged {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
  Properties changed;
  ActorNumber sender = kNoActor;
};
struct RoomPropertiesChanged {
  RoomId room = 0;
  Properties changed;
  ActorNumber sender = kNoActor;
};
struct RoomFlagsChanged {
  RoomId room = 0;
  bool open = true;
  bool visible = true;
};
struct MasterChanged {
  RoomId room = 0;
  ActorNumber actor = kNoActor;
};
struct Spawned {
  RoomId room = 0;
  ViewInfo view;
};
struct SpawnRefused {
  RoomId room = 0;
  ViewId view = kNoView;
  std::string reason;
};
struct Despawned {
  RoomId room = 0;
  ViewId view = kNoView;
};
struct CallRelayed {
  RoomId room = 0;
  ViewId view = kNoView;
  std::string name;
  NetArgs args;
  ActorNumber sender = kNoActor;
  double sent_at = 0.0;
};
struct PosesRelayed {
  RoomId room = 0;
  ActorNumber sender = kNoActor;
  std::vector<Pose> poses;
  double sent_at = 0.0;
};
struct Pong {
  double client_time = 0.0;
  double server_time = 0.0;
  double room_time = 0.0;
};

}  // namespace msg

using ClientMessage =
    std::variant<msg::Hello, msg::ListRooms, msg::CreateRoom, msg::JoinRoom, msg::LeaveRoom, msg::SetNickname,
                 msg::SetPlayerProperties, msg::SetRoomProperties, msg::SetRoomFlags, msg::SetMaster, msg::Spawn,
                 msg::Despawn, msg::Call, msg::Poses, msg::Ping>;

using ServerMessage =
    std::variant<msg::Welcome, msg::Refused, msg::RoomList, msg::RoomJoined, msg::JoinFailed, msg::RoomLeft,
                 msg::PlayerJoined, msg::PlayerLeft, msg::PlayerPropertiesChanged, msg::RoomPropertiesChanged,
                 msg::RoomFlagsChanged, msg::MasterChanged, msg::Spawned, msg::SpawnRefused, msg::Despawned,
                 msg::CallRelayed, msg::PosesRelayed, msg::Pong>;

}  // namespace engine::net::wire
