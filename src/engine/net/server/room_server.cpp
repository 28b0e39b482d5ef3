/*
 * Runs game rooms over ENet from one loop: serve_once waits for network events, hands each to
 * on_connect, on_receive or on_disconnect, flushes what they queued and runs tick when it is due.
 * A received message passes the rate guard and the decoder before handle picks its handler.
 * clients_ owns the connections and rooms_ the rooms; seat and leave_room keep the links between
 * the two in step. Neither map is locked, so one thread must do all the serving, while the
 * counters have a mutex for readers elsewhere. Nothing is served until start has created the host.
 */
#include "engine/net/server/room_server.hpp"

#include "engine/log.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/server/fleet_directory.hpp"

#include <enet/enet.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace engine::net::server {
namespace {

using namespace engine::net::wire;

/// Relayed messages after which a batch is sent on before the rest of it is read.
constexpr std::uint64_t kRelaysPerFlush = 32;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;

// Joins several lambdas into one visitor for std::visit. handle passes no catch-all, so a message
// type added without a handler fails to compile instead of being dropped in silence.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The buffer starts zeroed, so it is terminated text even if ENet writes nothing into it.
std::string address_text(const ENetAddress& a) {
  char host[64] = {};
  enet_address_get_host_ip(&a, host, sizeof host);
  return fmt::format("{}:{}", host, a.port);
}

}  // namespace

// Splits at the last colon: "localhost:7777" gives host localhost and port 7777. An empty host, an
// empty port, trailing characters as in "localhost:77x" and ports above 65535 are refused, and out
// is then left untouched. Port 0 passes, because start uses it to let the system choose a port.
bool parse_host_port(const std::string& text, HostPort& out) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  int port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, port);
  if (ec != std::errc() || end != last || port < 0 || port > 65535) return false;
  out.host = text.substr(0, colon);
  out.port = port;
  return true;
}

RoomServer::RoomServer(ServerOptions options) : options_(std::move(options)) {}

RoomServer::~RoomServer() {
  // host_ is null if start never got as far as creating it. The peers belong to the host, so they
  // are told before it is destroyed, and at once, since no later service call would deliver a
  // queued disconnect.
  if (host_) {
    for (auto& [id, client] : clients_) enet_peer_disconnect_now(client->peer, static_cast<enet_uint32>(DisconnectCode::Shutdown));
    enet_host_destroy(host_);
  }
}

// Seconds on the steady clock, which does not jump when the system time is set. Only differences
// between two readings mean anything.
double RoomServer::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Answers false with the reason in error. A failure at the directory comes after the host was
// created; the destructor frees it then.
bool RoomServer::start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!enet_library_ready()) return fail("the network library could not start");
  HostPort listen;
  if (!parse_host_port(options_.listen, listen)) return fail("--listen needs HOST:PORT, not \"" + options_.listen + "\"");
  // The text is tried as a numeric address first, and looked up as a name only if that fails.
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, listen.host.c_str()) != 0 &&
      enet_address_set_host(&address, listen.host.c_str()) != 0)
    return fail("the address \"" + listen.host + "\" is not one this machine can listen on");
  address.port = static_cast<enet_uint16>(listen.port);
  // Without a set limit, the slots cover half of what full rooms would need, plus 256. With 10
  // rooms and 32 players per room that is 10 * 32 / 2 + 256 = 416. The clamp keeps the number
  // within what ENet can address.
  int slots = options_.max_connections > 0 ? options_.max_connections
                                           : options_.max_rooms * static_cast<int>(kMaxPlayersPerRoom) / 2 + 256;
  slots = std::clamp(slots, 16, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID));
  host_ = enet_host_create(&address, static_cast<std::size_t>(slots), kChannels, 0, 0);
  if (!host_) return fail("nothing can listen on " + options_.listen + " (is another server there?)");
  // Many rooms' bursts arrive together: room for them in the socket (the system may allow less).
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  // With port 0 the system has picked a port, so the real one is written back before the options
  // are used for the directory and the log.
  if (listen.port == 0) options_.listen = fmt::format("{}:{}", listen.host, host_->address.port);
  std::string directory_error;
  // A null directory is a valid result when none is wanted, so failure is judged by the error
  // text, and later uses test directory_ first.
  directory_ = make_directory(options_.directory, options_.advertised(), &directory_error);
  if (!directory_error.empty()) return fail(directory_error);
  started_ = now();
  next_tick_ = started_;
  log::info("room server: listening on {} for up to {} rooms at {} Hz (region \"{}\", directory {})", options_.listen,
            options_.max_rooms, options_.tick_hz, options_.region, options_.directory);
  return true;
}

int RoomServer::port() const { return host_ ? host_->address.port : 0; }

// hold_ is a histogram in steps of 0.1 ms, and the answer is the lower edge of the step where the
// running sum reaches the wanted rank. With 2 messages in step 2 and 3 in step 7, p = 0.5 gives
// rank ceil(2.5) = 3; the sum is 2 at step 2 and 5 at step 7, so the answer is 0.7.
double RoomServer::hold_percentile_ms(double p) const {
  std::uint64_t total = 0;
  for (std::uint64_t n : hold_) total += n;
  if (total == 0) return 0.0;
  const auto target = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(total)));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < hold_.size(); ++i)
    if ((seen += hold_[i]) >= target) return static_cast<double>(i) / 10.0;
  return 100.0;
}
// Answered from a count stored beside the map, so a caller need not touch rooms_ while the serving
// loop changes it.
int RoomServer::room_count() const { return room_count_.load(); }
int RoomServer::client_count() const { return client_count_.load(); }

ServerCounters RoomServer::counters() const {
  std::lock_guard lock(counters_mutex_);
  return counters_;
}

// The 10 ms cap on each wait is what lets a quiet server notice stop soon.
void RoomServer::run(const std::atomic<bool>& stop) {
  while (!stop.load()) serve_once(10);
}

void RoomServer::run_for(double seconds) {
  const double end = now() + seconds;
  while (now() < end) serve_once(static_cast<int>(std::clamp((end - now()) * 1000.0, 0.0, 10.0)));
}

void RoomServer::serve_once(int timeout_ms) {
  if (!host_) return;
  // The wait ends when the tick is due: with 6.4 ms left and a cap of 10 it is 6 ms. An overdue
  // tick gives a negative number, which the clamp turns into no wait at all.
  const double until_tick = next_tick_ - now();
  timeout_ms = std::clamp(static_cast<int>(until_tick * 1000.0), 0, timeout_ms);
  ENetEvent event;
  // This call may wait, and returns the first event; enet_host_check_events below only takes
  // events already queued, so the loop ends with the batch. An error gives a negative number,
  // which skips the loop but not the tick.
  int got = enet_host_service(host_, &event, static_cast<enet_uint32>(timeout_ms));
  double batch_start = now();
  relayed_in_batch_ = 0;
  while (got > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: on_connect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE:
        // The packet is destroyed right after this call, so nothing may keep a pointer into its
        // data.
        on_receive(event.peer, event.packet->data, event.packet->dataLength, event.channelID);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: on_disconnect(event.peer); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    // A long batch goes out in parts, so the first messages of it do not wait for the last.
    if (relayed_in_batch_ >= kRelaysPerFlush) {
      enet_host_flush(host_);
      // Taken after the flush, so the time includes sending. A batch of 0.35 ms falls in step 3,
      // and step 1000 collects whatever took 100 ms or longer. The step grows by the number of
      // messages, not by one, and each is counted with the time of the whole batch.
      hold_[static_cast<std::size_t>(std::clamp((now() - batch_start) * 10000.0, 0.0, 1000.0))] += relayed_in_batch_;
      relayed_in_batch_ = 0;
      batch_start = now();
    }
    got = enet_host_check_events(host_, &event);
  }
  // What the batch relayed goes out now, not at the next service.
  enet_host_flush(host_);
  if (relayed_in_batch_ > 0)
    hold_[static_cast<std::size_t>(std::clamp((now() - batch_start) * 10000.0, 0.0, 1000.0))] += relayed_in_batch_;
  if (now() >= next_tick_) {
    tick();
    // Adding the period to the planned time, not to the present, keeps the average rate: at 30 Hz
    // a tick that runs 5 ms late does not push back the next one.
    const double period = 1.0 / std::max(1, options_.tick_hz);
    next_tick_ += period;
    if (next_tick_ < now()) next_tick_ = now() + period;  // a stall is not made up in a burst
  }
}

void RoomServer::tick() {
  const double t = now();
  // Connections that never said hello are let go.
  std::vector<Client*> late;
  // A closed client stays in clients_ until its disconnect event arrives, so closing is tested
  // too; otherwise each tick would pick it again.
  for (auto& [id, c] : clients_)
    if (!c->greeted && !c->closing && t - c->connected_at > options_.limits.handshake_seconds) late.push_back(c.get());
  for (Client* c : late) close(*c, static_cast<std::uint32_t>(DisconnectCode::Timeout), "no hello in time");
  // Ticks come more often than the fleet needs news, so this runs about once a second. Publishing
  // only stores the text; the directory's own thread sends it.
  if (directory_ && t >= next_publish_) {
    next_publish_ = t + 1.0;
    ServerInfo self{options_.advertised(), options_.region, 0, room_count(), options_.max_rooms};
    for (const auto& [id, room] : rooms_) self.players += static_cast<int>(room.members.size());
    directory_->publish(self, listed_rooms());
  }
}

// ---------------------------------------------------------------------------------------------
// Connections

void RoomServer::on_connect(ENetPeer* peer) {
  // Counts the connections from the same host, whatever their port, that have not said hello. With
  // a limit of 8, eight may be waiting and the ninth is refused.
  int pending = 0;
  for (const auto& [id, c] : clients_)
    if (!c->greeted && c->address == peer->address.host) ++pending;
  {
    std::lock_guard lock(counters_mutex_);
    ++counters_.connections;
  }
  if (pending >= options_.limits.pending_per_address) {
    // A flood of connections from one address: refused at once, so others still get in.
    std::lock_guard lock(counters_mutex_);
    ++counters_.refused_connections;
    ++counters_.bad_input;
    ++counters_.bad_by_kind["connection flood"];
    // The first refusal is logged and then each thousandth, so a flood does not fill the log as
    // well.
    if (counters_.refused_connections == 1 || counters_.refused_connections % 1000 == 0)
      log::warn("room server: refused {} connection(s) from {} that had not said hello", counters_.refused_connections,
                address_text(peer->address));
    // ENet raises no disconnect event after this call, and no Client has been made yet, so nothing
    // is left to clean up.
    enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectCode::Full));
    return;
  }
  auto client = std::make_unique<Client>();
  client->id = next_client_++;
  client->peer = peer;
  client->address = peer->address.host;
  client->connected_at = now();
  client->window_start = client->connected_at;
  // A plain pointer to what clients_ owns. The Client sits on the heap, so it keeps its address
  // while the map changes; on_disconnect must clear the pointer before the Client goes.
  peer->data = client.get();
  // A client that goes quiet is let go within a few seconds, and its room hears of it.
  enet_peer_timeout(peer, 32, 3000, 6000);
  // std::move is only a cast here and the pointer moves inside emplace, so client->id can still be
  // read as the key.
  clients_.emplace(client->id, std::move(client));
  client_count_ = static_cast<int>(clients_.size());
}

// The order matters: the room's member entry points to the Client, so the room is left first, and
// ENet reuses peer slots, so data is cleared before the Client is freed. After close the room has
// already been left, and leave_room then does nothing.
void RoomServer::on_disconnect(ENetPeer* peer) {
  auto* client = static_cast<Client*>(peer->data);
  if (!client) return;
  leave_room(*client, false);
  peer->data = nullptr;
  clients_.erase(client->id);
  client_count_ = static_cast<int>(clients_.size());
}

// Takes the client out of its room now but keeps the Client object, so callers up the stack can
// still use it; on_disconnect frees it later. enet_peer_disconnect_later lets messages already
// queued go out first.
void RoomServer::close(Client& client, std::uint32_t code, const std::string& reason) {
  if (client.closing) return;
  client.closing = true;
  log::info("room server: letting client {} ({}) go: {}", client.id, client.nickname, reason);
  leave_room(client, false);
  enet_peer_disconnect_later(client.peer, code);
}

// ---------------------------------------------------------------------------------------------
// Guards

void RoomServer::bad(Client& client, const std::string& kind, const std::string& what) {
  {
    std::lock_guard lock(counters_mutex_);
    ++counters_.bad_input;
    ++counters_.bad_by_kind[kind];
  }
  // insert reports true only the first time a kind is seen for this client, so each kind is logged
  // once per client while the counters go on counting.
  if (client.logged.insert(kind).second)
    log::warn("room server: dropped bad input from client {} ({}): {} (more of this kind is not logged)", client.id,
              client.nickname, what);
  const double t = now();
  // A sliding window. With a window of 10 s and a limit of 3, bad input at 0, 4 and 11 s leaves
  // two times in the list, as the first has aged out; another at 12 s makes three and the client
  // is closed.
  client.bad_times.push_back(t);
  while (!client.bad_times.empty() && t - client.bad_times.front() > options_.limits.bad_input_window)
    client.bad_times.pop_front();
  if (static_cast<int>(client.bad_times.size()) >= options_.limits.bad_input_limit && !client.closing) {
    {
      std::lock_guard lock(counters_mutex_);
      ++counters_.disconnected_for_bad_input;
    }
    // Queued before close, so the client still hears the reason.
    send(client, msg::Refused{"too much bad input; disconnected"});
    close(client, static_cast<std::uint32_t>(DisconnectCode::BadInput), "it kept sending bad input");
  }
}

// Counts this message in a window that starts anew with the first message a second or more after
// the last start. The limit itself is still allowed. The property count is reset here too, so
// on_receive must call this before a handler asks within_property_rate.
bool RoomServer::within_message_rate(Client& client) {
  const double t = now();
  if (t - client.window_start >= 1.0) {
    client.window_start = t;
    client.window_messages = 0;
    client.window_properties = 0;
  }
  return ++client.window_messages <= options_.limits.messages_per_second;
}

// Has no clock of its own; it counts one write in the window that within_message_rate keeps.
bool RoomServer::within_property_rate(Client& client) {
  return ++client.window_properties <= options_.limits.property_writes_per_second;
}

// ---------------------------------------------------------------------------------------------
// Sending

void RoomServer::send(Client& client, const ServerMessage& message, bool reliable) {
  if (!client.peer) return;
  const Bytes bytes = encode(message);
  // ENet copies the bytes, so the local buffer may go. Once enet_peer_send succeeds the packet
  // belongs to ENet; if it fails, it must be destroyed here.
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(client.peer, reliable ? kReliableChannel : kPoseChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  std::lock_guard lock(counters_mutex_);
  ++counters_.sent;
}

void RoomServer::send_to(ServerRoom& room, const ServerMessage& message,
                         const std::function<bool(const RoomMember&)>& pick, bool reliable) {
  // One packet serves all receivers: it is encoded when the first member is picked, and ENet
  // counts a reference for each peer it is queued to. If pick takes no one, nothing is encoded.
  ENetPacket* packet = nullptr;
  int sent = 0;
  for (RoomMember& m : room.members) {
    if (!m.client || !m.client->peer || m.client->closing || !pick(m)) continue;
    if (!packet) {
      const Bytes bytes = encode(message);
      // Without the fragment flag, ENet would send an unreliable packet too large for one datagram
      // as reliable fragments.
      packet = enet_packet_create(bytes.data(), bytes.size(),
                                  reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    }
    if (enet_peer_send(m.client->peer, reliable ? kReliableChannel : kPoseChannel, packet) == 0) ++sent;
  }
  // A packet that went to no one is still ours to free.
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
  if (sent > 0) {
    std::lock_guard lock(counters_mutex_);
    // Counts deliveries, not calls: one message to 15 members adds 15.
    counters_.sent += static_cast<std::uint64_t>(sent);
  }
}

// ---------------------------------------------------------------------------------------------
// Receiving

void RoomServer::on_receive(ENetPeer* peer, const std::uint8_t* data, std::size_t size, int channel) {
  auto* client = static_cast<Client*>(peer->data);
  if (!client || client->closing) return;
  {
    std::lock_guard lock(counters_mutex_);
    ++counters_.received;
  }
  // Tested before decoding, so messages beyond the rate cost no decoding.
  if (!within_message_rate(*client)) return bad(*client, "flood", "more messages in a second than a client sends");
  const Decoded<ClientMessage> decoded = decode_client(data, size);
  if (!decoded.message) {
    // The kind is a key in the counters and in the client's set of logged kinds, so it comes from
    // a few fixed words; the varying error text goes only to the log.
    const std::string kind = decoded.unknown_kind ? "unknown kind"
                             : decoded.error.find("verifier") != std::string::npos ? "verifier"
                                                                                   : "limits";
    return bad(*client, kind, decoded.error);
  }
  const ClientMessage& message = *decoded.message;
  if (!client->greeted && !std::holds_alternative<msg::Hello>(message))
    return bad(*client, "no handshake", fmt::format("a {} before its hello", kind_name(message)));
  handle(*client, message);
}

void RoomServer::handle(Client& client, const ClientMessage& message) {
  std::visit(Overloaded{
                 [&](const msg::Hello& m) { on_hello(client, m); },
                 [&](const msg::ListRooms&) { on_list_rooms(client); },
                 [&](const msg::CreateRoom& m) { on_create_room(client, m); },
                 [&](const msg::JoinRoom& m) { on_join_room(client, m); },
                 [&](const msg::LeaveRoom& m) {
                   if (room_of(client, m.room)) leave_room(client, true);
                 },
                 [&](const msg::SetNickname& m) {
                   // The name is held twice, in the client and in the member copy made by seat.
                   // Later joiners get the member's copy, so both must change.
                   client.nickname = m.nickname;
                   if (ServerRoom* room = rooms_.count(client.room) ? &rooms_.at(client.room) : nullptr)
                     if (RoomMember* me = room->member(client.actor)) me->nickname = m.nickname;
                 },
                 [&](const msg::SetPlayerProperties& m) { on_player_properties(client, m); },
                 [&](const msg::SetRoomProperties& m) { on_room_properties(client, m); },
                 [&](const msg::SetRoomFlags& m) { on_room_flags(client, m); },
                 [&](const msg::SetMaster& m) { on_set_master(client, m); },
                 [&](const msg::Spawn& m) { on_spawn(client, m); },
                 [&](const msg::Despawn& m) { on_despawn(client, m); },
                 [&](const msg::Call& m) { on_call(client, m); },
                 [&](const msg::Poses& m) { on_poses(client, m); },
                 [&](const msg::Ping& m) {
                   // Echoes the client's own time, so it can work out the round trip, and adds the
                   // server's and the room's age in seconds. The room's is 0 outside a room.
                   const double t = now();
                   double room_time = 0.0;
                   if (auto it = rooms_.find(client.room); it != rooms_.end()) room_time = t - it->second.created;
                   send(client, msg::Pong{m.client_time, t - started_, room_time});
                 },
             },
             message);
}

// ---------------------------------------------------------------------------------------------
// Lobby

void RoomServer::on_hello(Client& client, const msg::Hello& m) {
  if (client.greeted) return bad(client, "limits", "a second hello");
  // Versions must be equal. greeted stays false on this path, so no other message is accepted from
  // the client.
  if (m.protocol != kProtocolVersion) {
    log::info("room server: client {} speaks protocol {}, this server {}", client.id, m.protocol, kProtocolVersion);
    send(client, msg::Refused{fmt::format("the game speaks protocol {} and this server {}; update the game",
                                          m.protocol, kProtocolVersion)});
    close(client, static_cast<std::uint32_t>(DisconnectCode::Protocol), "another protocol version");
    return;
  }
  client.greeted = true;
  client.nickname = m.nickname;
  send(client, msg::Welcome{kProtocolVersion, options_.advertised(), options_.region});
}

std::vector<RoomInfo> RoomServer::listed_rooms() const {
  std::vector<RoomInfo> out;
  for (const auto& [id, room] : rooms_) {
    if (!room.visible) continue;
    out.push_back(RoomInfo{room.name, static_cast<int>(room.members.size()), room.max_players, room.open,
                           options_.advertised(), options_.region, room.properties});
    // Stops at half the list limit, so on_list_rooms has space left for rooms of other servers.
    // Hidden rooms do not count towards it.
    if (out.size() >= kMaxListedRooms / 2) break;
  }
  return out;
}

// Puts this server's live state first and fills up with the directory's last copy, up to the list
// limits. fleet only copies, so a slow Redis does not delay the answer. Players in hidden rooms
// count in the total though their rooms are not listed.
void RoomServer::on_list_rooms(Client& client) {
  msg::RoomList list;
  list.rooms = listed_rooms();
  ServerInfo self{options_.advertised(), options_.region, 0, room_count(), options_.max_rooms};
  for (const auto& [id, room] : rooms_) self.players += static_cast<int>(room.members.size());
  list.servers.push_back(self);
  if (directory_) {
    std::vector<ServerInfo> servers;
    std::vector<RoomInfo> rooms;
    directory_->fleet(servers, rooms);
    for (ServerInfo& s : servers)
      if (list.servers.size() < kMaxListedServers && s.address != self.address) list.servers.push_back(std::move(s));
    for (RoomInfo& r : rooms)
      if (list.rooms.size() < kMaxListedRooms && r.server != self.address) list.rooms.push_back(std::move(r));
  }
  send(client, list);
}

void RoomServer::on_create_room(Client& client, const msg::CreateRoom& m) {
  // Room 0 stands for being in no room, so no room may have the id 0.
  if (client.room != 0) return send(client, msg::JoinFailed{"already in a room; leave it first"});
  if (room_names_.count(m.name)) return send(client, msg::JoinFailed{"a room named \"" + m.name + "\" exists"});
  if (static_cast<int>(rooms_.size()) >= options_.max_rooms)
    return send(client, msg::JoinFailed{"this server holds all the rooms it can; try another"});
  if (static_cast<int>(m.properties.size()) > options_.limits.properties_per_room)
    return bad(client, "limits", "a room with too many properties");
  ServerRoom room;
  room.id = next_room_++;
  room.name = m.name;
  room.max_players = m.max_players;
  room.open = m.open;
  room.visible = m.visible;
  // Empty values are left out: in the directory entry they would become null, and other servers
  // would refuse the whole entry.
  for (const auto& [key, value] : m.properties)
    if (!std::holds_alternative<std::monostate>(value)) room.properties.emplace(key, value);
  room.created = now();
  // id and name are read before the room is moved into the map. From then on only placed may be
  // used, as it refers to the room the map holds.
  const RoomId id = room.id;
  room_names_.emplace(room.name, id);
  ServerRoom& placed = rooms_.emplace(id, std::move(room)).first->second;
  room_count_ = static_cast<int>(rooms_.size());
  log::info("room server: {} made the room \"{}\" ({} players at most)", client.nickname, placed.name, placed.max_players);
  seat(client, placed);
}

void RoomServer::on_join_room(Client& client, const msg::JoinRoom& m) {
  if (client.room != 0) return send(client, msg::JoinFailed{"already in a room; leave it first"});
  auto it = room_names_.find(m.name);
  if (it == room_names_.end()) {
    // A room can close between the list and the join, so a miss is told, and counted.
    bad(client, "room", "a join of a room that does not exist");
    return send(client, msg::JoinFailed{"no room named \"" + m.name + "\" on this server"});
  }
  // rooms_ and room_names_ are filled and erased together; at would throw if a name outlived its
  // room.
  ServerRoom& room = rooms_.at(it->second);
  if (!room.open) return send(client, msg::JoinFailed{"the room \"" + m.name + "\" is closed"});
  if (room.full()) return send(client, msg::JoinFailed{"the room \"" + m.name + "\" is full"});
  seat(client, room);
}

// Does no checks itself: the callers make sure that the client is in no room and that the room is
// open and has space. Members are appended, so the list stays in joining order, on which
// hand_over_master relies.
void RoomServer::seat(Client& client, ServerRoom& room) {
  // Numbers only count up, so a player who leaves and returns gets a new one, and nothing kept
  // under the old number passes to someone else.
  RoomMember member{room.next_actor++, &client, client.nickname, {}};
  if (room.master == kNoActor) room.master = member.actor;
  client.room = room.id;
  client.actor = member.actor;
  room.members.push_back(member);

  // A full picture of the room, with the newcomer already among the players. It is sent before the
  // kept calls, so the client has the views before calls on them arrive.
  msg::RoomJoined joined;
  joined.room = room.id;
  joined.actor = member.actor;
  joined.name = room.name;
  joined.max_players = room.max_players;
  joined.open = room.open;
  joined.visible = room.visible;
  joined.properties = room.properties;
  for (const RoomMember& m : room.members) joined.players.push_back(PlayerInfo{m.actor, m.nickname, m.properties});
  joined.master = room.master;
  for (const auto& [view, object] : room.objects) joined.views.push_back(object.info);
  joined.room_time = now() - room.created;
  send(client, joined);
  send_to(room, msg::PlayerJoined{room.id, PlayerInfo{member.actor, member.nickname, {}}},
          [&](const RoomMember& m) { return m.actor != member.actor; });
  // Then what the room kept for later joiners, in the order it was sent.
  for (const BufferedCall& b : room.buffered)
    if (b.sender != member.actor)
      send(client, msg::CallRelayed{room.id, b.view, b.name, b.args, b.sender, 0.0});
}

// Calling it for a client in no room does nothing, so close and on_disconnect may both do so. The
// actor number is copied before the client's fields are cleared, because the rest of the work goes
// by it.
void RoomServer::leave_room(Client& client, bool tell_client) {
  auto it = rooms_.find(client.room);
  const ActorNumber actor = client.actor;
  client.room = 0;
  client.actor = kNoActor;
  if (it == rooms_.end()) return;
  ServerRoom& room = it->second;
  if (tell_client) send(client, msg::RoomLeft{room.id});
  std::erase_if(room.members, [&](const RoomMember& m) { return m.actor == actor; });
  // The player's objects go with the player, and so do the calls kept for them.
  std::vector<ViewId> gone;
  // Collected first, because erasing from the map inside this loop would invalidate its iterator.
  // The list is needed again below to tell the others.
  for (const auto& [view, object] : room.objects)
    if (object.info.owner == actor) gone.push_back(view);
  for (ViewId view : gone) {
    room.objects.erase(view);
    std::erase_if(room.buffered, [&](const BufferedCall& b) { return b.view == view; });
  }
  if (room.members.empty()) {
    log::info("room server: the room \"{}\" is empty and closes", room.name);
    // The name goes first, since room refers into rooms_ and is gone after the next line. The
    // return also keeps hand_over_master from being called with no members.
    room_names_.erase(room.name);
    rooms_.erase(it);
    room_count_ = static_cast<int>(rooms_.size());
    return;
  }
  // The leaver is already out of the member list, so only those who stay hear this: first the
  // objects, then the player, then a new master if needed.
  for (ViewId view : gone) send_to(room, msg::Despawned{room.id, view}, [](const RoomMember&) { return true; });
  send_to(room, msg::PlayerLeft{room.id, actor}, [](const RoomMember&) { return true; });
  if (room.master == actor) hand_over_master(room);
}

void RoomServer::hand_over_master(ServerRoom& room) {
  // The remaining player who joined first takes over the room's objects.
  room.master = room.members.front().actor;
  log::info("room server: {} is the master of \"{}\" now", room.members.front().nickname, room.name);
  send_to(room, msg::MasterChanged{room.id, room.master}, [](const RoomMember&) { return true; });
}

}  // namespace engine::net::server
