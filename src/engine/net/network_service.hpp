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

namespace engine {
class Entity;
}

namespace engine::net {

class NetObject;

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
  const std::string& nickname() const { return nickname_; }
  /// The name the local player has in the rooms it enters next (and in the current one).
  virtual void set_nickname(std::string nickname) = 0;

  // --- Rooms ---
  /// Creates a room and enters it as its master; false (logged) when not connected or already in one.
  virtual bool create_room(const RoomOptions& options) = 0;
  virtual void leave_room() = 0;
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

  // --- Bad input ---
  /// A call or value from `sender` was refused: logged the first time for each sender, counted always.
  void note_bad_input(ActorNumber sender, std::string_view what);
  int bad_input_count(ActorNumber sender) const;

  // --- For NetObject ---
  void attach(NetObject& object);
  void detach(const NetObject& object);

 protected:
  std::string nickname_ = "Player";
  std::unordered_map<ViewId, WeakRef<NetObject>> objects_;

 private:
  std::map<std::string, Template, std::less<>> templates_;
  std::map<ActorNumber, int> bad_input_;
};

}  // namespace engine::net
