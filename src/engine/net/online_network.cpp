/*
 * Adds a server connection over ENet to the offline service and falls back to the base class
 * whenever offline mode is on. connect_to() starts an attempt, poll() greets the server once the
 * link is up, and send() holds back everything but the greeting until greeted_ is set. A lost or
 * failed connection goes through drop_connection(), which leaves the room and sets the time at
 * which housekeeping() tries again. Creating or joining a room is kept in pending_, because it may
 * first need a move to another server. The room, actor and view counters here are separate from
 * the base's private ones, while objects_ is shared.
 */
#include "engine/net/online_network.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/wire/wire_codec.hpp"
#include "engine/process_clock.hpp"

#include <enet/enet.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace engine::net {
namespace {

using namespace engine::net::wire;

// Splits at the last colon, so the host part may contain colons itself. The port must be all
// digits and within 1 to 65535: "host:7777" gives "host" and 7777, while "host:77x" and ":7777"
// are refused. The host is written only on success, but port may already have been changed on
// failure.
bool split_address(const std::string& text, std::string& host, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, port);
  if (ec != std::errc() || end != last || port < 1 || port > 65535) return false;
  host = text.substr(0, colon);
  return true;
}

}  // namespace

// address_ is taken from the member options_, as the parameter has been moved from by then;
// options_ must therefore stay declared before address_.
OnlineNetwork::OnlineNetwork(Engine& engine, Options options)
    : OfflineNetwork(engine), engine_(engine), options_(std::move(options)), address_(options_.server) {
  retry_wait_ = options_.first_retry_seconds;
}

OnlineNetwork::~OnlineNetwork() {
  if (host_) {
    // Tells the server at once without waiting for an answer, since the host that would receive it
    // is destroyed next.
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
  }
}

double OnlineNetwork::wall() const { return process_clock::wall_seconds(); }

double OnlineNetwork::seconds_to_retry() const {
  if (state_ != ConnectionState::Lost && state_ != ConnectionState::Retrying) return 0.0;
  return std::max(0.0, next_retry_ - wall());
}

bool OnlineNetwork::connected() const { return offline_mode() || state_ == ConnectionState::Connected; }

ConnectionState OnlineNetwork::connection_state() const {
  return offline_mode() ? ConnectionState::Connected : state_;
}

void OnlineNetwork::set_state(ConnectionState state) {
  // Setting the same state again raises nothing, so listeners hear real changes only.
  if (state_ == state) return;
  state_ = state;
  log::info("network: {} ({})", connection_state_name(state), address_);
  events.connection_changed.raise(state);
}

// ---------------------------------------------------------------------------------------------
// Connection

void OnlineNetwork::set_offline_mode(bool offline) {
  if (offline) {
    wants_connection_ = false;
    // The room is left while peer_ and greeted_ are still set, because send() would otherwise drop
    // the LeaveRoom message.
    if (room_) leave_online_room(true);
    // Unlike an immediate disconnect, this lets packets already queued, such as LeaveRoom, go out
    // first.
    if (peer_) enet_peer_disconnect_later(peer_, 0);
    peer_ = nullptr;
    greeted_ = false;
    // With offline mode on, neither poll() nor flush() touches the host, so what is queued is
    // pushed out here.
    if (host_) enet_host_flush(host_);
    set_state(ConnectionState::Disconnected);
    OfflineNetwork::set_offline_mode(true);
    return;
  }
  OfflineNetwork::set_offline_mode(false);
  wants_connection_ = true;
  // Going online again is a fresh start: an earlier refusal no longer stops attempts to connect.
  refused_ = false;
  if (state_ == ConnectionState::Disconnected) connect_to(address_.empty() ? options_.server : address_);
}

void OnlineNetwork::disconnect() {
  OfflineNetwork::disconnect();
  wants_connection_ = false;
  // A room still waiting to be created or joined is given up, so a later connection does not enter
  // it unasked.
  pending_ = std::monostate{};
  if (room_) leave_online_room(true);
  if (peer_) enet_peer_disconnect_later(peer_, 0);
  peer_ = nullptr;
  greeted_ = false;
  if (host_) enet_host_flush(host_);
  set_state(ConnectionState::Disconnected);
}

void OnlineNetwork::set_nickname(std::string nickname) {
  // The server holds names to its limit: one that is too long is cut here rather than refused there.
  if (nickname.size() > kMaxNicknameBytes) nickname.resize(kMaxNicknameBytes);
  // Checked after the cut, so a name that the cut itself made invalid also becomes "Player".
  if (!valid_name(nickname, kMaxNicknameBytes)) nickname = "Player";
  OfflineNetwork::set_nickname(nickname);
  // The base class renames the player in its own offline room only; the online room is a separate
  // object.
  if (room_)
    if (RoomPlayer* me = room_->find(actor_)) me->nickname = nickname_;
  // Before the greeting nothing needs sending, as Hello carries nickname_.
  if (greeted_) send(msg::SetNickname{nickname_});
}

// Starts an attempt and returns at once; poll() sees it succeed, and housekeeping() ends it when
// the deadline passes. Any current connection is closed first.
void OnlineNetwork::connect_to(const std::string& address) {
  if (!enet_library_ready()) {
    connection_problem_ = "the network library could not start";
    return;
  }
  // The host is made once and reused. It accepts no incoming connections, has room for a single
  // peer and sets no bandwidth limits.
  if (!host_) host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!host_) {
    connection_problem_ = "no network socket could be opened";
    return;
  }
  // The host has one peer slot, and this frees it at once for the connection made below.
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  greeted_ = false;
  address_ = address;
  std::string host;
  int port = 0;
  ENetAddress a{};
  // A numeric address is tried first, which spares a name lookup; only then is the text resolved
  // as a host name, which can block.
  if (!split_address(address, host, port) ||
      (enet_address_set_host_ip(&a, host.c_str()) != 0 && enet_address_set_host(&a, host.c_str()) != 0)) {
    connection_problem_ = fmt::format("\"{}\" is not a server address (HOST:PORT)", address);
    // Trying again cannot mend a malformed or unknown address, so the automatic attempts stop
    // here.
    wants_connection_ = false;
    set_state(ConnectionState::Disconnected);
    return;
  }
  a.port = static_cast<enet_uint16>(port);
  peer_ = enet_host_connect(host_, &a, kChannels, 0);
  if (!peer_) {
    connection_problem_ = "no connection could be started to " + address;
    return;
  }
  // Times are in milliseconds: a peer that leaves reliable packets unacknowledged is given up
  // after 3 to 6 seconds, depending on how many resends have failed.
  enet_peer_timeout(peer_, 32, 3000, 6000);
  connect_deadline_ = wall() + options_.connect_seconds;
  set_state(ConnectionState::Connecting);
}

// The common end of a connection that failed or broke. An empty problem keeps the text already
// stored. The room is left before the state changes, so room_left is raised ahead of
// connection_changed.
void OnlineNetwork::drop_connection(ConnectionState next, std::string problem) {
  if (!problem.empty()) {
    // Repeated attempts tend to fail for the same reason, which is logged once rather than at each
    // retry.
    if (problem != connection_problem_) log::warn("network: {}", problem);
    connection_problem_ = std::move(problem);
  }
  // Frees the peer slot without notifying the other side.
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
  greeted_ = false;
  if (room_) leave_online_room(false);
  next_retry_ = wall() + retry_wait_;
  // The wait doubles up to its limit: starting at 1 second with a longest wait of 5, successive
  // failures wait 1, 2, 4, 5 and 5 seconds.
  retry_wait_ = std::min(retry_wait_ * 2.0, options_.longest_retry_seconds);
  // After a refusal, or when no connection is wanted, the state becomes Disconnected, which
  // housekeeping() does not retry.
  set_state(wants_connection_ && !refused_ ? next : ConnectionState::Disconnected);
}

void OnlineNetwork::housekeeping() {
  const double t = wall();
  if (state_ == ConnectionState::Connecting && t > connect_deadline_)
    drop_connection(ConnectionState::Retrying, "no server answered at " + address_);
  // "Lost" (a live connection dropped) and "retrying" (an attempt failed) both wait for the
  // next attempt, which then shows as "connecting".
  if ((state_ == ConnectionState::Lost || state_ == ConnectionState::Retrying) && wants_connection_ && !refused_ &&
      t >= next_retry_)
    connect_to(address_);
  if (state_ == ConnectionState::Connected && t >= next_ping_) {
    next_ping_ = t + 1.0;
    send(msg::Ping{t});
  }
}

void OnlineNetwork::send(const ClientMessage& message, bool reliable) {
  // Messages sent before the greeting is settled are dropped, not kept; callers that need them
  // later remember them themselves, as pending_ and list_wanted_ do.
  if (!peer_ || (!greeted_ && !std::holds_alternative<msg::Hello>(message))) return;
  const Bytes bytes = encode(message);
  // Poses go unreliably because a newer one soon replaces a lost one. The fragment flag keeps
  // large pose packets unreliable too; ENet would otherwise split them into reliable pieces.
  const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  // ENet owns the packet once it is queued; if queuing fails it is still ours to destroy. Poses
  // use their own channel so that a resent reliable packet does not hold them up.
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kPoseChannel, packet) != 0) enet_packet_destroy(packet);
}

void OnlineNetwork::perform_pending() {
  Action action = std::move(pending_);
  // A moved-from variant keeps its alternative, so it is emptied by hand; otherwise the same
  // request could be sent twice.
  pending_ = std::monostate{};
  if (auto* create = std::get_if<CreateAction>(&action)) {
    const RoomOptions& o = create->options;
    send(msg::CreateRoom{o.name, o.max_players, o.open, o.visible, o.properties});
  } else if (auto* join = std::get_if<JoinAction>(&action)) {
    send(msg::JoinRoom{join->name});
  }
}

void OnlineNetwork::poll() {
  if (offline_mode()) {
    OfflineNetwork::poll();
    return;
  }
  if (host_) {
    ENetEvent event;
    // A timeout of 0 makes this return at once when nothing is waiting, so the frame is not held
    // up. Handlers run inside the loop, hence the repeated test of host_.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          // Events of a peer that was already given up are ignored here and in the cases below.
          if (event.peer == peer_) send(msg::Hello{kProtocolVersion, nickname_});
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (event.peer == peer_) receive(event.packet->data, event.packet->dataLength);
          // A received packet belongs to the receiver, so it is destroyed even when its peer is no
          // longer current.
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT: {
          if (event.peer != peer_) break;
          const auto code = static_cast<DisconnectCode>(event.data);
          std::string why;
          switch (code) {
            // A wrong protocol version or bad input would meet the same answer again, so refused_
            // stops the retries; a full or stopped server is tried again.
            case DisconnectCode::Protocol: why = "the server speaks another protocol version"; refused_ = true; break;
            case DisconnectCode::BadInput: why = "the server let this game go for bad input"; refused_ = true; break;
            case DisconnectCode::Full: why = "the server at " + address_ + " is full"; break;
            case DisconnectCode::Shutdown: why = "the server at " + address_ + " shut down"; break;
            default:
              why = greeted_ ? "the connection to " + address_ + " was lost" : "no server answered at " + address_;
          }
          // A refusal the server explained in words keeps its words.
          if (refused_ && !connection_problem_.empty()) why.clear();
          // greeted_ tells a live connection that broke from an attempt that never got through; it
          // is read here before drop_connection() clears it.
          drop_connection(greeted_ ? ConnectionState::Lost : ConnectionState::Retrying, why);
          break;
        }
        case ENET_EVENT_TYPE_NONE: break;
      }
    }
  }
  deliver_held();
  housekeeping();
}

void OnlineNetwork::flush() {
  if (offline_mode() || !host_) return;
  const double t = wall();
  if (room_ && greeted_ && t >= next_pose_) {
    // Poses are paced by time rather than by frame: a pose_hz of 20 sends them at most every 0.05
    // seconds. The lower bound of 1 avoids a division by zero.
    next_pose_ = t + 1.0 / std::max(1, options_.pose_hz);
    msg::Poses poses{room_id_, {}, t};
    for (const auto& [view, ref] : objects_) {
      const NetObject* o = ref.get();
      if (!o || o->is_destroying() || !o->streams_pose() || !o->is_controlled_here()) continue;
      poses.poses.push_back(Pose{view, o->transform().position(), o->transform().rotation()});
      // Poses are split into messages of at most kMaxPoses. If that were 64, 150 objects would go
      // out as 64, 64 and 22, all with the same time stamp.
      if (poses.poses.size() == kMaxPoses) {
        send(poses, false);
        poses.poses.clear();
      }
    }
    if (!poses.poses.empty()) send(poses, false);
  }
  // Runs even when no poses are due, so reliable messages queued this frame leave now instead of
  // at the next poll.
  enet_host_flush(host_);
}

// ---------------------------------------------------------------------------------------------
// Lobby and rooms

void OnlineNetwork::request_room_list() {
  if (offline_mode()) return;
  if (greeted_) send(msg::ListRooms{});
  else list_wanted_ = true;
}

std::string OnlineNetwork::server_for_new_room() const {
  const ServerListing* best = nullptr;
  auto load = [](const ServerListing& s) {
    // The share of rooms in use decides, and players only break near ties: 5 of 10 rooms with 40
    // players gives 0.504 and loses to 5 of 10 with 10 players at 0.501. A server that states no
    // room limit ranks last but is not excluded.
    return s.max_rooms > 0 ? static_cast<double>(s.rooms) / s.max_rooms + s.players * 1e-4 : 1e9;
  };
  for (const ServerListing& s : server_list_) {
    if (!region_.empty() && s.region != region_) continue;
    if (s.max_rooms > 0 && s.rooms >= s.max_rooms) continue;
    if (!best || load(s) < load(*best)) best = &s;
  }
  // When no listed server fits the region or has room, the current one is used.
  return best ? best->address : address_;
}

bool OnlineNetwork::create_room(const RoomOptions& options) {
  if (offline_mode()) return OfflineNetwork::create_room(options);
  if (state_ != ConnectionState::Connected) {
    log::warn("network: cannot create the room \"{}\": not connected", options.name);
    return false;
  }
  if (room_) {
    log::warn("network: cannot create the room \"{}\": already in the room \"{}\"", options.name, room_->name);
    return false;
  }
  const std::string target = server_for_new_room();
  // Stored before any move, because connect_to() drops the current connection and the request has
  // to outlast it. Returning true means only that the room was asked for.
  pending_ = CreateAction{options};
  if (target != address_) {
    log::info("network: the room \"{}\" goes to the least-loaded server, {}", options.name, target);
    connect_to(target);
  } else {
    perform_pending();
  }
  return true;
}

bool OnlineNetwork::join_room(const RoomListing& listing) {
  if (offline_mode() || state_ != ConnectionState::Connected) {
    log::warn("network: cannot join the room \"{}\": not connected", listing.name);
    return false;
  }
  if (room_) {
    log::warn("network: cannot join the room \"{}\": already in the room \"{}\"", listing.name, room_->name);
    return false;
  }
  pending_ = JoinAction{listing.name};
  // A listing without a server is taken to be on the current one.
  if (!listing.server.empty() && listing.server != address_) connect_to(listing.server);
  else perform_pending();
  return true;
}

void OnlineNetwork::leave_room() {
  if (offline_mode() || !room_) {
    OfflineNetwork::leave_room();
    return;
  }
  leave_online_room(true);
}

// Clears the online room and everything tied to it. tell_server is false when the connection is
// already gone. Scene objects, with views below kFirstSpawnedView, stay.
void OnlineNetwork::leave_online_room(bool tell_server) {
  if (!room_) return;
  // Must come before room_id_ is cleared, as the message names the room.
  if (tell_server) send(msg::LeaveRoom{room_id_});
  for (auto& [view, ref] : objects_)
    if (NetObject* o = ref.get(); o && view >= NetObject::kFirstSpawnedView && !o->is_destroying())
      engine_.destroy(o->entity());
  backlog_.clear();
  next_view_.clear();
  room_.reset();
  room_id_ = 0;
  actor_ = kNoActor;
  forget_templates();
  events.room_left.raise();
}

const RoomState* OnlineNetwork::room() const {
  if (offline_mode()) return OfflineNetwork::room();
  return room_ ? &*room_ : nullptr;
}

ActorNumber OnlineNetwork::local_actor() const {
  if (offline_mode()) return OfflineNetwork::local_actor();
  return room_ ? actor_ : kNoActor;
}

double OnlineNetwork::room_seconds() const {
  if (offline_mode()) return OfflineNetwork::room_seconds();
  if (!room_) return 0.0;
  // The last known room time is carried forward by local elapsed time: a clock of 120 set at wall
  // time 50 reads 123.5 at wall time 53.5.
  return room_clock_ + (wall() - room_clock_wall_);
}

void OnlineNetwork::set_player_properties(ActorNumber actor, Properties changed) {
  if (offline_mode()) return OfflineNetwork::set_player_properties(actor, std::move(changed));
  if (!room_) return;
  RoomPlayer* player = room_->find(actor);
  if (!player) {
    log::warn("network: no player {} in the room to write properties to", actor);
    return;
  }
  // The local copy is changed first, because the next line moves the map into the message.
  apply(player->properties, changed);
  send(msg::SetPlayerProperties{room_id_, actor, std::move(changed)});
}

void OnlineNetwork::set_room_properties(Properties changed) {
  if (offline_mode()) return OfflineNetwork::set_room_properties(std::move(changed));
  if (!room_) return;
  apply(room_->properties, changed);
  send(msg::SetRoomProperties{room_id_, std::move(changed)});
}

void OnlineNetwork::set_room_flags(bool open, bool visible) {
  if (offline_mode()) return OfflineNetwork::set_room_flags(open, visible);
  if (!room_) return;
  room_->open = open;
  room_->visible = visible;
  send(msg::SetRoomFlags{room_id_, open, visible});
}

bool OnlineNetwork::set_master(ActorNumber actor) {
  if (offline_mode()) return OfflineNetwork::set_master(actor);
  if (!room_ || !is_master() || !room_->find(actor)) return false;
  // Only asks the server; room_->master is left as it is here.
  send(msg::SetMaster{room_id_, actor});
  return true;
}

// Works like the base's allocation but with this class's own counters. An owner's numbers lie in a
// block of their own, so a player can number objects without asking the server first.
ViewId OnlineNetwork::allocate_online_view(ActorNumber owner) {
  const ViewId base = owner * NetObject::kViewsPerActor;
  const ViewId first = owner == kNoActor ? NetObject::kFirstSpawnedView : 1;
  ViewId& next = next_view_.try_emplace(owner, first).first->second;
  for (ViewId tries = 0; tries < NetObject::kViewsPerActor; ++tries) {
    if (next >= NetObject::kViewsPerActor) next = first;
    const ViewId id = base + next++;
    if (!object(id)) return id;
  }
  return kNoView;
}

Entity* OnlineNetwork::spawn(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                             bool room_object) {
  if (offline_mode()) return OfflineNetwork::spawn(template_name, position, rotation, room_object);
  if (!room_) {
    log::warn("network: cannot spawn \"{}\": not in a room", template_name);
    return nullptr;
  }
  const Template* entity_template = find_template(template_name);
  if (!entity_template) {
    log::error("network: no template \"{}\" to spawn", template_name);
    return nullptr;
  }
  const ActorNumber owner = room_object ? kNoActor : actor_;
  const ViewId view = allocate_online_view(owner);
  if (view == kNoView) {
    log::error("network: no view identifier left for \"{}\"", template_name);
    return nullptr;
  }
  engine_.begin_batch();
  Entity& object = engine_.spawn(*entity_template, position, rotation);
  NetObject* net = object.find<NetObject>();
  if (!net) net = &object.add<NetObject>();
  // Bound before the batch ends, so the components find the identifier and owner already set when
  // they are created.
  net->bind(*this, view, owner, std::string(template_name));
  engine_.end_batch();
  send(msg::Spawn{room_id_, ViewInfo{view, owner, std::string(template_name), position, rotation}, room_object});
  return &object;
}

bool OnlineNetwork::despawn(Entity& object) {
  if (offline_mode()) return OfflineNetwork::despawn(object);
  NetObject* net = object.find<NetObject>();
  if (!net || !net->is_bound()) {
    log::warn("network: \"{}\" is not a networked object", object.name);
    return false;
  }
  if (!net->is_controlled_here()) {
    log::warn("network: \"{}\" belongs to another player", object.name);
    return false;
  }
  // The identifier is read and sent while the object is still bound, before detach() lets it go.
  send(msg::Despawn{room_id_, net->view_id()});
  detach(*net);
  engine_.destroy(object);
  return true;
}

void OnlineNetwork::send_call(ViewId view, std::string_view name, CallTarget target, NetArgs args) {
  if (offline_mode()) return OfflineNetwork::send_call(view, name, target, std::move(args));
  if (!room_) return;
  send(msg::Call{room_id_, view, std::string(name), target, std::move(args), wall()});
}

void OnlineNetwork::apply(Properties& target, const Properties& changed) {
  for (const auto& [key, value] : changed) {
    if (std::holds_alternative<std::monostate>(value)) target.erase(key);
    else target.insert_or_assign(key, value);
  }
}

}  // namespace engine::net
