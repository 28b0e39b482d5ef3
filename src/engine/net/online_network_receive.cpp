// What the client hears from the server: checked by the codec, matched to the room it is in, and
// delivered in the server's order; messages for objects the scene does not have yet wait.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/online_network.hpp"
#include "engine/net/wire/wire_codec.hpp"

#include <algorithm>

namespace engine::net {
namespace {

using namespace engine::net::wire;

// Inherits the call operators of several lambdas, so std::visit picks the one whose parameter
// matches the message. A message type without a matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas given, whose types have no names to write
// out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

/// Seconds a message for an object may wait for the scene before it is given up.
constexpr double kHoldSeconds = 20.0;
// hold() drops the oldest waiting message once this many are queued.
constexpr std::size_t kMaxHeld = 8192;

RoomPlayer room_player(const PlayerInfo& p, ActorNumber local) {
  return RoomPlayer{p.actor, p.nickname, p.properties, p.actor == local};
}

}  // namespace

// A message that does not decode is noted with the codec's error and dropped whole, so handle()
// sees only complete ones. It gets a mutable reference because it moves names, properties and
// objects out of the message.
void OnlineNetwork::receive(const std::uint8_t* data, std::size_t size) {
  Decoded<ServerMessage> decoded = decode_server(data, size);
  if (!decoded.message) {
    note_bad_input(kNoActor, "from the server: " + decoded.error);
    return;
  }
  handle(*decoded.message);
}

void OnlineNetwork::handle(ServerMessage& message) {
  // Room messages about another room (one just left) are stale; they are let go quietly.
  auto ours = [&](RoomId room) { return room_ && room == room_id_; };
  std::visit(
      Overloaded{
          [&](msg::Welcome& m) {
            if (m.protocol != kProtocolVersion) return;
            greeted_ = true;
            connection_problem_.clear();
            // The next drop starts again from the shortest wait, however long the last series of
            // retries had grown.
            retry_wait_ = options_.first_retry_seconds;
            next_ping_ = 0.0;
            set_state(ConnectionState::Connected);
            if (list_wanted_) {
              // Cleared before sending, so a list asked for before the greeting is requested once.
              list_wanted_ = false;
              send(msg::ListRooms{});
            }
            // Comes last, when the service is greeted and Connected: a create or join asked for
            // earlier is carried out now.
            perform_pending();
          },
          [&](msg::Refused& m) {
            connection_problem_ = m.reason;
            refused_ = true;
            log::warn("network: the server refused this game: {}", m.reason);
          },
          [&](msg::RoomList& m) {
            // The room and server lists are both replaced in full before the event is raised, so a
            // listener finds them in step with each other.
            room_list_.clear();
            for (RoomInfo& r : m.rooms)
              room_list_.push_back(RoomListing{std::move(r.name), r.players, r.max_players, r.open, std::move(r.server),
                                               std::move(r.region), std::move(r.properties)});
            server_list_.clear();
            for (ServerInfo& s : m.servers)
              server_list_.push_back(ServerListing{std::move(s.address), std::move(s.region), s.players, s.rooms, s.max_rooms});
            events.room_list_changed.raise();
          },
          [&](msg::RoomJoined& m) { on_joined(m); },
          [&](msg::JoinFailed& m) {
            log::warn("network: the server said no: {}", m.reason);
            events.room_refused.raise(m.reason);
          },
          [&](msg::RoomLeft&) {},
          [&](msg::PlayerJoined& m) {
            // A player already in the list is skipped, so a repeated message neither adds a second
            // entry nor raises a second event.
            if (!ours(m.room) || room_->find(m.player.actor)) return;
            room_->players.push_back(room_player(m.player, actor_));
            // The event gets a copy: a handler may leave the room or change the player list, which
            // would invalidate a reference into the vector.
            const RoomPlayer joined = room_->players.back();
            events.player_joined.raise(joined);
          },
          [&](msg::PlayerLeft& m) {
            if (!ours(m.room)) return;
            auto it = std::find_if(room_->players.begin(), room_->players.end(),
                                   [&](const RoomPlayer& p) { return p.actor == m.actor; });
            // This client's own entry is not removed here; room_ keeps its local player for as
            // long as it exists.
            if (it == room_->players.end() || it->local) return;
            const RoomPlayer left = *it;
            room_->players.erase(it);
            events.player_left.raise(left);
          },
          [&](msg::PlayerPropertiesChanged& m) {
            if (!ours(m.room)) return;
            RoomPlayer* player = room_->find(m.actor);
            if (!player) return;
            // The writer's own copy changed when it wrote.
            if (m.sender != actor_) apply(player->properties, m.changed);
            const RoomPlayer now = *player;
            events.player_properties_changed.raise(now, m.changed, m.sender);
          },
          [&](msg::RoomPropertiesChanged& m) {
            if (!ours(m.room)) return;
            if (m.sender != actor_) apply(room_->properties, m.changed);
            events.room_properties_changed.raise(m.changed, m.sender);
          },
          [&](msg::RoomFlagsChanged& m) {
            if (!ours(m.room)) return;
            room_->open = m.open;
            room_->visible = m.visible;
          },
          [&](msg::MasterChanged& m) {
            if (!ours(m.room)) return;
            // A master who is not among the known players is ignored, so room_->master keeps its
            // previous value.
            const RoomPlayer* player = room_->find(m.actor);
            if (!player) return;
            room_->master = m.actor;
            const RoomPlayer now = *player;
            events.master_changed.raise(now);
          },
          [&](msg::Spawned& m) {
            if (ours(m.room)) hold(std::move(m));
          },
          [&](msg::SpawnRefused& m) {
            if (!ours(m.room)) return;
            log::warn("network: the server refused object {}: {}", m.view, m.reason);
            // Removes only an object this client controls. It is detached from the service before
            // its entity is destroyed.
            if (NetObject* o = object(m.view); o && o->is_controlled_here()) {
              detach(*o);
              engine_.destroy(o->entity());
            }
          },
          [&](msg::Despawned& m) {
            if (ours(m.room)) hold(std::move(m));
          },
          [&](msg::CallRelayed& m) {
            if (ours(m.room)) hold(std::move(m));
          },
          [&](msg::PosesRelayed& m) {
            if (ours(m.room)) apply_poses(m);
          },
          [&](msg::Pong& m) {
            const double t = wall();
            const double trip = std::max(0.0, t - m.client_time);
            round_trip_ = trip;
            // The quickest round trip gives the truest reading of the room's clock.
            if (room_ && trip <= best_round_trip_ * 1.5) {
              // With a best trip of 40 ms, a reply after 55 ms is within 1.5 times that and sets
              // the clock, while the best stays 40 ms. One after 70 ms updates round_trip_ only.
              best_round_trip_ = std::min(best_round_trip_, trip);
              // The server's reading is already as old as the way back, taken as half the trip:
              // room time 100.00 s with a 60 ms trip becomes 100.03 s at wall time t.
              room_clock_ = m.room_time + trip / 2.0;
              room_clock_wall_ = t;
            }
          },
      },
      message);
}

// Builds the new room's state aside and installs it only once this player is found in it.
// Counters, clock and backlog are then reset before the room's existing objects are queued, so
// nothing of an earlier room mixes with them.
void OnlineNetwork::on_joined(msg::RoomJoined& m) {
  if (room_) leave_online_room(false);
  RoomState state;
  state.name = m.name;
  state.max_players = m.max_players;
  state.open = m.open;
  state.visible = m.visible;
  state.properties = std::move(m.properties);
  for (const PlayerInfo& p : m.players) state.players.push_back(room_player(p, m.actor));
  state.master = m.master;
  if (!state.find(m.actor)) {
    note_bad_input(kNoActor, "from the server: a room without this player in it");
    return;
  }
  // The room's scene registers what it spawns afresh; until then its objects wait.
  forget_templates();
  room_ = std::move(state);
  room_id_ = m.room;
  actor_ = m.actor;
  next_view_.clear();
  backlog_.clear();
  room_clock_ = m.room_time;
  room_clock_wall_ = wall();
  // The last measured trip becomes the yardstick for the clock. Without one, 1e9 lets the first
  // Pong through.
  best_round_trip_ = round_trip_ > 0.0 ? round_trip_ : 1e9;
  next_pose_ = 0.0;
  log::info("network: in the room \"{}\" as player {} ({} players)", room_->name, actor_, room_->players.size());
  // Queued ahead of anything received later, so calls and despawns find these objects already
  // handled.
  for (ViewInfo& v : m.views) backlog_.push_back(HeldMessage{msg::Spawned{m.room, std::move(v)}, wall()});
  // Raised before delivery, so handlers can register templates first. A handler may also leave the
  // room, in which case deliver_held() stops at once.
  events.room_joined.raise();
  deliver_held();
}

// Even a message that could be delivered at once goes through the queue, so it cannot overtake an
// earlier one still waiting for the scene.
void OnlineNetwork::hold(Held message) {
  if (backlog_.size() >= kMaxHeld) {
    note_bad_input(kNoActor, "from the server: more object messages than the scene can wait for");
    backlog_.pop_front();
  }
  backlog_.push_back(HeldMessage{std::move(message), wall()});
  deliver_held();
}

// Stops at the first message that must wait, which keeps the server's order: everything behind it
// waits too, even for objects that are here.
void OnlineNetwork::deliver_held() {
  const double t = wall();
  while (!backlog_.empty() && room_) {
    // Taken out before it is delivered: a handler may leave the room, which empties the list.
    HeldMessage front = std::move(backlog_.front());
    backlog_.pop_front();
    if (!deliver(front.message, t - front.since)) {
      // Goes back to the front with its original arrival time, so its waiting time keeps adding up
      // towards kHoldSeconds over repeated attempts.
      backlog_.push_front(std::move(front));
      return;
    }
  }
}

// True means the message is finished with, whether delivered, needless or given up. False comes
// before anything has been changed, so the same message can be tried again.
bool OnlineNetwork::deliver(Held& held, double waited) {
  return std::visit(
      Overloaded{
          [&](msg::Spawned& m) {
            const ViewInfo& v = m.view;
            if (object(v.view)) return true;  // already here
            // A player's own body has a recipe for its copies (no camera, no controls).
            const Template* entity_template =
                v.owner == kNoActor ? find_template(v.template_name) : find_copy_template(v.template_name);
            if (!entity_template) {
              if (waited < kHoldSeconds) return false;
              log::warn("network: object {} of \"{}\" was given up: the scene has no such template", v.view,
                        v.template_name);
              return true;
            }
            engine_.begin_batch();
            Entity& e = engine_.spawn(*entity_template, v.position, v.rotation);
            NetObject* net = e.find<NetObject>();
            if (!net) net = &e.add<NetObject>();
            net->bind(*this, v.view, v.owner, v.template_name);
            engine_.end_batch();
            return true;
          },
          [&](msg::Despawned& m) {
            // No object under this view means nothing is left to remove, and the message counts as
            // done rather than waiting.
            if (NetObject* o = object(m.view)) {
              detach(*o);
              engine_.destroy(o->entity());
            }
            return true;
          },
          [&](msg::CallRelayed& m) {
            NetObject* o = object(m.view);
            if (!o) {
              // A scene object that is not built yet (the match scene is loading) is waited for; a
              // spawned object that is not here has gone, and so has the call.
              if (m.view < NetObject::kFirstSpawnedView && waited < kHoldSeconds) return false;
              log::debug("network: call \"{}\" for object {}, which is not here", m.name, m.view);
              return true;
            }
            // Mastership is read at delivery, so a call that waited is judged by the master of
            // that moment.
            const CallContext context{m.sender, room_ && m.sender == room_->master, m.view, m.name};
            o->deliver(context, m.args);
            return true;
          },
      },
      held);
}

// Poses bypass the backlog: one for an object that is not here is dropped, since a later pose
// replaces it anyway.
void OnlineNetwork::apply_poses(const msg::PosesRelayed& m) {
  for (const Pose& p : m.poses) {
    NetObject* o = object(p.view);
    // Only the object's controller moves it; a pose from anyone else is not believed.
    if (!o || o->is_controlled_here()) continue;
    // An object of the room follows the current master's poses, any other object those of its
    // owner.
    const bool from_controller = o->room_object() ? (room_ && m.sender == room_->master) : m.sender == o->owner();
    if (!from_controller) continue;
    o->receive_pose(p.position, p.rotation);
  }
}

}  // namespace engine::net
