#pragma once
// The networking service on a room server (graylock-server) over ENet: the same interface the
// game's arena talks to offline, with the server as the authority on rooms, players, the master
// and objects. Offline mode still runs rooms on this client alone, as OfflineNetwork does.
//
// The connection: taken out of offline mode, the service connects to its server and says hello;
// it goes connecting → connected, and on a drop lost → retrying (again and again, a little more
// slowly each time) until it is connected again, put offline or disconnected. When no server
// answers, `connection_problem()` says so in words the lobby can show.
//
// What arrives for objects the scene does not have yet (a room's objects while the lobby is still
// showing, a call to the bot roster before the match scene is built) waits, in order, until the
// scene registers the templates and builds its objects; the service forgets its templates when it
// enters or leaves a room, so nothing of a room is spawned into the menu.
#include "engine/net/offline_network.hpp"
#include "engine/net/wire/wire_messages.hpp"

#include <deque>
#include <optional>
#include <string>
#include <variant>

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

class OnlineNetwork final : public OfflineNetwork {
 public:
  struct Options {
    /// The server the lobby asks first ("host:port").
    std::string server = "127.0.0.1:27960";
    /// Seconds a connection attempt may take before it counts as no answer.
    double connect_seconds = 4.0;
    /// Seconds before the first retry; each further one waits twice as long, up to the last.
    double first_retry_seconds = 1.0;
    double longest_retry_seconds = 8.0;
    /// Poses of the objects this client controls, sent this many times a second.
    int pose_hz = 20;
  };

  OnlineNetwork(Engine& engine, Options options);
  ~OnlineNetwork() override;

  // --- Connection ---
  bool connected() const override;
  ConnectionState connection_state() const override;
  /// Off: connects to the server (and keeps retrying); on: leaves the server for local rooms.
  void set_offline_mode(bool offline) override;
  void disconnect() override;
  void set_nickname(std::string nickname) override;
  std::string server_address() const override { return address_; }
  double seconds_to_retry() const override;
  /// Seconds of the last round trip to the server (0 before the first).
  double round_trip_seconds() const { return round_trip_; }

  // --- Rooms ---
  /// Creates the room on the least-loaded server of the chosen region (moving there first when
  /// that is another server); the room is entered when `room_joined` is raised.
  bool create_room(const RoomOptions& options) override;
  bool join_room(const RoomListing& room) override;
  void leave_room() override;
  void request_room_list() override;
  const RoomState* room() const override;
  ActorNumber local_actor() const override;
  double room_seconds() const override;

  void set_player_properties(ActorNumber actor, Properties changed) override;
  void set_room_properties(Properties changed) override;
  void set_room_flags(bool open, bool visible) override;
  bool set_master(ActorNumber actor) override;

  Entity* spawn(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                bool room_object) override;
  bool despawn(Entity& object) override;
  void send_call(ViewId view, std::string_view name, CallTarget target, NetArgs args) override;

  void poll() override;
  void flush() override;

  /// Messages for objects waiting for the scene (see above).
  std::size_t held() const { return backlog_.size(); }

 private:
  struct CreateAction {
    RoomOptions options;
  };
  struct JoinAction {
    std::string name;
  };
  using Action = std::variant<std::monostate, CreateAction, JoinAction>;
  using Held = std::variant<wire::msg::Spawned, wire::msg::Despawned, wire::msg::CallRelayed>;
  struct HeldMessage {
    Held message;
    double since = 0.0;
  };

  // Connection (online_network.cpp)
  void connect_to(const std::string& address);
  void drop_connection(ConnectionState next, std::string problem);
  void set_state(ConnectionState state);
  void housekeeping();
  void send(const wire::ClientMessage& message, bool reliable = true);
  void perform_pending();
  /// The server a new room goes to: the least loaded of the region's (this one when unknown).
  std::string server_for_new_room() const;
  void leave_online_room(bool tell_server);
  ViewId allocate_online_view(ActorNumber owner);
  double wall() const;

  // Receiving (online_network_receive.cpp)
  void receive(const std::uint8_t* data, std::size_t size);
  void handle(wire::ServerMessage& message);
  void on_joined(wire::msg::RoomJoined& m);
  void hold(Held message);
  void deliver_held();
  /// Delivers one held message; false when it must wait for the scene.
  bool deliver(Held& message, double waited);
  void apply_poses(const wire::msg::PosesRelayed& m);
  static void apply(Properties& target, const Properties& changed);

  Engine& engine_;
  Options options_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  ConnectionState state_ = ConnectionState::Disconnected;
  std::string address_;
  bool wants_connection_ = false;
  bool greeted_ = false;
  /// The server refused this client (another protocol, bad input): no retries until asked again.
  bool refused_ = false;
  double connect_deadline_ = 0.0;
  double next_retry_ = 0.0;
  double retry_wait_ = 0.0;
  double next_ping_ = 0.0;
  double round_trip_ = 0.0;
  Action pending_;
  bool list_wanted_ = false;

  std::optional<RoomState> room_;
  wire::RoomId room_id_ = 0;
  ActorNumber actor_ = kNoActor;
  /// The room's clock: `room_clock_` seconds at the wall time `room_clock_wall_`.
  double room_clock_ = 0.0;
  double room_clock_wall_ = 0.0;
  double best_round_trip_ = 1e9;
  std::deque<HeldMessage> backlog_;
  std::map<ActorNumber, ViewId> next_view_;
  double next_pose_ = 0.0;
};

}  // namespace engine::net
