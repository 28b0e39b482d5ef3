#pragma once
// The real-time networking service as the game sees it: a connection, rooms with their players
// and custom properties, the room's master and its hand-over, networked objects spawned by name,
// remote calls by name, and the events a room raises. Game code talks to this interface only;
// the offline implementation (one local player who is the master) and a server implementation
// sit behind it.
//
// The order of things, the same for every implementation:
//  - Sending is queued; what arrives is delivered by `poll()`, which the engine runs at the start
//    of each frame, in the order the room's server would pass it on. A call to everyone reaches the
//    sender's own copy that way too, never in the middle of the sender's own work.
//  - A property write shows in the writer's own copy at once (so two adds in a row both count) and
//    raises the change event on every client, the writer's included, when it is delivered.
//  - A spawned object exists on the spawning client at once and on the others on delivery; it
//    goes with its owner when they leave, or with the room.
//  - When the master leaves, the remaining player who joined first becomes the master.
//  - Online, the server answers later: a room created or joined is entered when `room_joined` is
//    raised (or refused through `room_refused`), and the connection's state is told through
//    `connection_changed`.
#include "engine/net/net_event.hpp"
#include "engine/net/net_value.hpp"
#include "engine/net/room.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Entity;
}

namespace engine::net {

class NetObject;

/// Where the connection to a server stands.
enum class ConnectionState : std::uint8_t { Disconnected, Connecting, Connected, Lost, Retrying };
std::string_view connection_state_name(ConnectionState state);

/// A room as the lobby lists it, on this service's server or another one of the fleet.
struct RoomListing {
  std::string name;
  int players = 0;
  int max_players = 0;
  bool open = true;
  /// The server that holds it ("host:port").
  std::string server;
  std::string region;
  Properties properties;
};

/// A server of the fleet and how loaded it is.
struct ServerListing {
  std::string address;
  std::string region;
  int players = 0;
  int rooms = 0;
  int max_rooms = 0;
};

struct NetworkEvents {
  /// The local client entered a room (created or joined) and left it.
  NetEvent<> room_joined;
  NetEvent<> room_left;
  /// Another player entered or left (with their last known state).
  NetEvent<const RoomPlayer&> player_joined;
  NetEvent<const RoomPlayer&> player_left;
  /// A player's properties changed: the player as they are now, the keys that changed and who wrote them.
  NetEvent<const RoomPlayer&, const Properties&, ActorNumber> player_properties_changed;
  /// The room's properties changed: the keys that changed and who wrote them.
  NetEvent<const Properties&, ActorNumber> room_properties_changed;
  /// The room has a new master.
  NetEvent<const RoomPlayer&> master_changed;
  /// The connection to the server changed its state.
  NetEvent<ConnectionState> connection_changed;
  /// A new room list arrived.
  NetEvent<> room_list_changed;
  /// The server would not create or let the player into a room, and said why.
  NetEvent<const std::string&> room_refused;
};

class NetworkService {
 public:
  /// Objects still bound to this service are let go (they then send and hear nothing).
  virtual ~NetworkService();

  NetworkEvents events;

  // --- Connection ---
  virtual bool connected() const = 0;
  /// Offline mode: rooms exist on this client only, with its player as the one member and master.
  virtual bool offline_mode() const = 0;
  /// Switching offline mode on connects at once; switching it off leaves any offline room.
  virtual void set_offline_mode(bool offline) = 0;
  virtual void disconnect() = 0;
  /// Where the connection to the server stands (offline mode counts as connected).
  virtual ConnectionState connection_state() const {
    return connected() ? ConnectionState::Connected : ConnectionState::Disconnected;
  }
  /// Why the last connection failed or ended, for the player; empty when nothing went wrong.
  const std::string& connection_problem() const { return connection_problem_; }
  /// The server this service talks to ("host:port"; empty without one).
  virtual std::string server_address() const { return {}; }
  /// Seconds until the next attempt to connect (0 when none is waiting).
  virtual double seconds_to_retry() const { return 0.0; }
  const std::string& nickname() const { return nickname_; }
  /// The name the local player has in the rooms it enters next (and in the current one).
  virtual void set_nickname(std::string nickname) = 0;

  // --- Rooms ---
  /// Creates a room and enters it as its master; false (logged) when not connected or already in one.
  virtual bool create_room(const RoomOptions& options) = 0;
  virtual void leave_room() = 0;
  /// Joins a listed room (on whichever server holds it); false (logged) when this service cannot.
  virtual bool join_room(const RoomListing& room);
  /// Asks for the room list; `room_list_changed` is raised when it arrives.
  virtual void request_room_list() {}
  const std::vector<RoomListing>& room_list() const { return room_list_; }
  const std::vector<ServerListing>& server_list() const { return server_list_; }
  /// The region the player chose: a new room goes to the least-loaded server of it (any region
  /// when empty).
  void set_region(std::string region) { region_ = std::move(region); }
  const std::string& region() const { return region_; }
  /// Seconds on the room's clock, the same on every client of the room (to within a round trip).
  virtual double room_seconds() const = 0;
  virtual const RoomState* room() const = 0;
  /// The local player's actor number (kNoActor outside a room).
  virtual ActorNumber local_actor() const = 0;

  bool in_room() const { return room() != nullptr; }
  /// Whether the local player is the room's master.
  bool is_master() const;
  const RoomPlayer* local_player() const;
  const RoomPlayer* player(ActorNumber actor) const;

  // --- Properties ---
  /// Writes the given keys of a player's properties (an empty value removes its key).
  virtual void set_player_properties(ActorNumber actor, Properties changed) = 0;
  virtual void set_room_properties(Properties changed) = 0;
  virtual void set_room_flags(bool open, bool visible) = 0;
  /// Hands the master's part to another player of the room; only the master may. Answers whether it was sent.
  virtual bool set_master(ActorNumber actor) = 0;

  // --- Networked objects ---
  /// The templates that can be spawned by name (the same on every client).
  void register_template(std::string name, Template entity_template);
  const Template* find_template(std::string_view name) const;
  /// The recipe for copies of a player's object on the other clients, where it differs from the
  /// owner's own (a player's body without the camera and controls); the template otherwise.
  void register_copy_template(std::string name, Template entity_template);
  const Template* find_copy_template(std::string_view name) const;
  /// Spawns a registered template for every client of the room, owned by the local player or by
  /// the room. Null (logged) outside a room or for a name without a template.
  virtual Entity* spawn(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                        bool room_object) = 0;
  /// Destroys a networked object on every client; only its controller may. Answers whether it went.
  virtual bool despawn(Entity& object) = 0;
  /// The object with this identifier on this client, or null.
  NetObject* object(ViewId view) const;

  // --- Calls (NetObject::call comes here) ---
  virtual void send_call(ViewId view, std::string_view name, CallTarget target, NetArgs args) = 0;

  // --- Delivery ---
  /// Delivers everything that has arrived since the last poll.
  virtual void poll() = 0;
  /// Sends what this frame queued; the engine runs it at the end of every frame.
  virtual void flush() {}

  // --- Bad input ---
  /// A call or value from `sender` was refused: logged the first time for each sender, counted always.
  void note_bad_input(ActorNumber sender, std::string_view what);
  int bad_input_count(ActorNumber sender) const;

  // --- Tally of calls ---
  /// How many calls of one name this client sent while another player could hear them, and how
  /// many it carried out for another sender: two clients of a room compare them to show that
  /// both saw the same shots, reloads and grenades.
  struct CallTally {
    std::uint64_t sent = 0;
    std::uint64_t heard = 0;
  };
  const std::map<std::string, CallTally, std::less<>>& call_tally() const { return call_tally_; }
  void count_sent_call(std::string_view name, const CallTarget& target);
  void count_heard_call(std::string_view name, ActorNumber sender);

  // --- For NetObject ---
  void attach(NetObject& object);
  void detach(const NetObject& object);

 protected:
  /// Forgets every registered template (a service whose room's scene registers them afresh).
  void forget_templates();

  std::string nickname_ = "Player";
  std::unordered_map<ViewId, WeakRef<NetObject>> objects_;
  std::string connection_problem_;
  std::vector<RoomListing> room_list_;
  std::vector<ServerListing> server_list_;
  std::string region_;

 private:
  std::map<std::string, Template, std::less<>> templates_;
  std::map<std::string, Template, std::less<>> copy_templates_;
  std::map<ActorNumber, int> bad_input_;
  std::map<std::string, CallTally, std::less<>> call_tally_;
};

}  // namespace engine::net
