#include "engine/net/offline_network.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/net_object.hpp"

#include <algorithm>

namespace engine::net {
namespace {

constexpr const char* kNoRoom = "network: not in a room";

}  // namespace

OfflineNetwork::OfflineNetwork(Engine& engine) : engine_(engine) {}

void OfflineNetwork::set_offline_mode(bool offline) {
  if (offline_ == offline) return;
  // The room is left before offline_ changes, so offline_mode() still answers true to handlers of
  // room_left.
  if (!offline && room_) leave_room();
  offline_ = offline;
}

void OfflineNetwork::disconnect() {
  if (room_) leave_room();
  offline_ = false;
}

void OfflineNetwork::set_nickname(std::string nickname) {
  nickname_ = std::move(nickname);
  if (room_)
    if (RoomPlayer* me = room_->find(local_actor_)) me->nickname = nickname_;
}

bool OfflineNetwork::create_room(const RoomOptions& options) {
  if (!offline_) {
    log::warn("network: cannot create the room \"{}\": not connected", options.name);
    return false;
  }
  if (room_) {
    log::warn("network: cannot create the room \"{}\": already in the room \"{}\"", options.name, room_->name);
    return false;
  }
  RoomState state;
  state.name = options.name;
  // A limit of zero or less becomes 1, because the creator takes a seat at once.
  state.max_players = std::max(1, options.max_players);
  state.open = options.open;
  state.visible = options.visible;
  state.properties = options.properties;
  local_actor_ = next_actor_++;
  state.players.push_back(RoomPlayer{local_actor_, nickname_, {}, true});
  state.master = local_actor_;
  room_ = std::move(state);
  // Handlers run inside create_room(), before it returns; room_ is already complete, so they can
  // spawn and send.
  events.room_joined.raise();
  return true;
}

void OfflineNetwork::leave_room() {
  if (!room_) return;
  // Everything spawned goes with the room; scene objects stay with their scene.
  for (auto& [view, ref] : objects_)
    if (NetObject* o = ref.get(); o && view >= NetObject::kFirstSpawnedView && !o->is_destroying())
      engine_.destroy(o->entity());
  // Messages still queued belong to the room being left and must not reach the next one.
  queue_.clear();
  buffered_.clear();
  inboxes_.clear();
  next_view_.clear();
  room_.reset();
  local_actor_ = kNoActor;
  next_actor_ = 1;
  // Raised last, when room() is already null and the counters are reset, so a handler can create
  // the next room from here.
  events.room_left.raise();
}

// Merges rather than replaces: with {a: 1, b: 2} as target, the change {b: empty, c: 3} gives {a:
// 1, c: 3}. Keys that are not named keep their value.
void OfflineNetwork::apply(Properties& target, const Properties& changed) {
  for (const auto& [key, value] : changed) {
    if (std::holds_alternative<std::monostate>(value)) {
      target.erase(key);
    } else {
      target.insert_or_assign(key, value);
    }
  }
}

void OfflineNetwork::set_player_properties(ActorNumber actor, Properties changed) {
  if (!room_) {
    log::debug("{}", kNoRoom);
    return;
  }
  RoomPlayer* player = room_->find(actor);
  if (!player) {
    log::warn("network: no player {} in the room to write properties to", actor);
    return;
  }
  // Applied before the move, which takes the contents of the map away.
  apply(player->properties, changed);
  queue_.emplace_back(PlayerPropertiesMessage{actor, std::move(changed), local_actor_});
}

void OfflineNetwork::set_room_properties(Properties changed) {
  if (!room_) {
    log::debug("{}", kNoRoom);
    return;
  }
  apply(room_->properties, changed);
  queue_.emplace_back(RoomPropertiesMessage{std::move(changed), local_actor_});
}

void OfflineNetwork::set_room_flags(bool open, bool visible) {
  if (!room_) return;
  room_->open = open;
  room_->visible = visible;
}

bool OfflineNetwork::set_master(ActorNumber actor) {
  if (!room_ || !is_master() || !room_->find(actor)) return false;
  // The master does not change yet: room_->master keeps its value until the message is delivered
  // at the next poll.
  queue_.emplace_back(MasterMessage{actor});
  return true;
}

// Gives each owner a block of kViewsPerActor numbers, so identifiers of different owners cannot
// collide. With a block size of 1000, owner 2 would get 2001 to 2999; the room's own objects start
// at kFirstSpawnedView instead of 1. Returns kNoView when the whole block is in use.
ViewId OfflineNetwork::allocate_view(ActorNumber owner) {
  const ViewId base = owner * NetObject::kViewsPerActor;
  const ViewId first = owner == kNoActor ? NetObject::kFirstSpawnedView : 1;
  // The reference points into the map, so advancing it below also moves the owner's counter for
  // the next call.
  ViewId& next = next_view_.try_emplace(owner, first).first->second;
  // Numbers are reused once their object is gone, so a long match never runs out.
  for (ViewId tries = 0; tries < NetObject::kViewsPerActor; ++tries) {
    if (next >= NetObject::kViewsPerActor) next = first;
    const ViewId id = base + next++;
    if (!object(id)) return id;
  }
  return kNoView;
}

Entity* OfflineNetwork::spawn(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                              bool room_object) {
  if (!room_) {
    log::warn("network: cannot spawn \"{}\": not in a room", template_name);
    return nullptr;
  }
  const Template* entity_template = find_template(template_name);
  if (!entity_template) {
    log::error("network: no template \"{}\" to spawn", template_name);
    return nullptr;
  }
  const ActorNumber owner = room_object ? kNoActor : local_actor_;
  const ViewId view = allocate_view(owner);
  if (view == kNoView) {
    log::error("network: no view identifier left for \"{}\"", template_name);
    return nullptr;
  }
  // The object knows its identifier before any of its components is created.
  engine_.begin_batch();
  Entity& object = engine_.spawn(*entity_template, position, rotation);
  NetObject* net = object.find<NetObject>();
  // A template may bring its own NetObject; one is added only where it does not.
  if (!net) net = &object.add<NetObject>();
  net->bind(*this, view, owner, std::string(template_name));
  engine_.end_batch();
  return &object;
}

bool OfflineNetwork::despawn(Entity& object) {
  NetObject* net = object.find<NetObject>();
  if (!net || !net->is_bound()) {
    log::warn("network: \"{}\" is not a networked object", object.name);
    return false;
  }
  if (!net->is_controlled_here()) {
    log::warn("network: \"{}\" belongs to another player", object.name);
    return false;
  }
  const ViewId view = net->view_id();
  // A player who joins later must not be sent calls for an object that is gone, and its number may
  // by then belong to another object.
  std::erase_if(buffered_, [view](const CallMessage& m) { return m.view == view; });
  detach(*net);
  engine_.destroy(object);
  return true;
}

void OfflineNetwork::send_call(ViewId view, std::string_view name, CallTarget target, NetArgs args) {
  if (!room_) {
    log::debug("{}", kNoRoom);
    return;
  }
  queue_.emplace_back(CallMessage{view, std::string(name), target, std::move(args), local_actor_});
}

double OfflineNetwork::room_seconds() const { return engine_.clock().game_seconds(); }

void OfflineNetwork::poll() {
  // What handlers send now arrives at the next poll, as it would from a server.
  std::deque<Message> batch;
  batch.swap(queue_);
  for (Message& message : batch) {
    // A handler of an earlier message may have left the room; the rest of the batch is then
    // dropped, as the deliver() overloads use room_ without a test.
    if (!room_) return;
    std::visit([this](auto& m) { deliver(m); }, message);
  }
}

// Reads room_->master at the time of delivery, so a call to the master goes to whoever holds the
// part then, not when it was sent.
bool OfflineNetwork::is_recipient(const CallTarget& target, ActorNumber sender, ActorNumber actor) const {
  switch (target.audience) {
    case CallTarget::Audience::All: return true;
    case CallTarget::Audience::Others: return actor != sender;
    case CallTarget::Audience::Master: return actor == room_->master;
    case CallTarget::Audience::One: return actor == target.player;
  }
  return false;
}

void OfflineNetwork::deliver(CallMessage& m) {
  if (!room_->find(m.sender)) return;  // the sender left before it arrived
  if (m.target.buffered) buffered_.push_back(m);
  const CallContext context{m.sender, m.sender == room_->master, m.view, m.name};
  // The actor numbers are copied first because a handler may change the player list or end the
  // room; each player is then looked up again before use.
  std::vector<ActorNumber> actors;
  for (const RoomPlayer& p : room_->players) actors.push_back(p.actor);
  for (ActorNumber actor : actors) {
    if (!room_) return;
    const RoomPlayer* player = room_->find(actor);
    if (!player || !is_recipient(m.target, m.sender, actor)) continue;
    if (!player->local) {
      inboxes_[actor].push_back(ReceivedCall{m.view, m.name, m.args, m.sender});
      continue;
    }
    if (NetObject* object = this->object(m.view)) {
      object->deliver(context, m.args);
    } else {
      log::debug("network: call \"{}\" for object {}, which is not here", m.name, m.view);
    }
  }
}

void OfflineNetwork::deliver(PlayerPropertiesMessage& m) {
  RoomPlayer* player = room_->find(m.actor);
  if (!player || !room_->find(m.sender)) return;
  // A local write was applied when it was made. Applying it again could undo a later one: after
  // writing 1 and then 2 before a poll, delivering the first would put 1 back.
  if (m.sender != local_actor_) apply(player->properties, m.changed);
  // Handlers get a copy, since the player in room_ may change or vanish while they run.
  const RoomPlayer now = *player;
  events.player_properties_changed.raise(now, m.changed, m.sender);
}

void OfflineNetwork::deliver(RoomPropertiesMessage& m) {
  if (!room_->find(m.sender)) return;
  if (m.sender != local_actor_) apply(room_->properties, m.changed);
  events.room_properties_changed.raise(m.changed, m.sender);
}

void OfflineNetwork::deliver(MasterMessage& m) {
  const RoomPlayer* player = room_->find(m.master);
  if (!player) return;
  room_->master = m.master;
  const RoomPlayer now = *player;
  events.master_changed.raise(now);
}

void OfflineNetwork::deliver(JoinMessage& m) {
  // The limit is tested again at delivery, when the player actually takes the seat.
  if (static_cast<int>(room_->players.size()) >= room_->max_players) return;
  room_->players.push_back(m.player);
  std::vector<ReceivedCall>& inbox = inboxes_[m.player.actor];
  for (const CallMessage& b : buffered_) {
    if (b.sender == m.player.actor) continue;
    // Buffered calls to the master or to one player are not replayed, as they were never meant for
    // a newcomer.
    if (b.target.audience == CallTarget::Audience::Others || b.target.audience == CallTarget::Audience::All)
      inbox.push_back(ReceivedCall{b.view, b.name, b.args, b.sender});
  }
  const RoomPlayer joined = m.player;
  events.player_joined.raise(joined);
}

// Players are appended on joining and erased in place, so the front of the list is the one who has
// been there longest.
void OfflineNetwork::hand_over_master(ActorNumber leaving) {
  if (room_->master != leaving || room_->players.empty()) return;
  room_->master = room_->players.front().actor;
  const RoomPlayer now = room_->players.front();
  events.master_changed.raise(now);
}

void OfflineNetwork::deliver(LeaveMessage& m) {
  auto it = std::find_if(room_->players.begin(), room_->players.end(),
                         [&](const RoomPlayer& p) { return p.actor == m.actor; });
  // The local player cannot be removed by a message; only leave_room() takes them out.
  if (it == room_->players.end() || it->local) return;
  const RoomPlayer left = *it;
  room_->players.erase(it);
  inboxes_.erase(m.actor);
  std::erase_if(buffered_, [&](const CallMessage& b) { return b.sender == m.actor; });
  events.player_left.raise(left);
  // The player_left handler may have left the room, and hand_over_master() needs one.
  if (room_) hand_over_master(m.actor);
}

ActorNumber OfflineNetwork::add_stand_in(std::string nickname, Properties properties) {
  if (!room_ || !room_->open) return kNoActor;
  int seated = static_cast<int>(room_->players.size());
  for (const Message& message : queue_)
    if (std::holds_alternative<JoinMessage>(message)) ++seated;
  if (seated >= room_->max_players) return kNoActor;
  const ActorNumber actor = next_actor_++;
  queue_.emplace_back(JoinMessage{RoomPlayer{actor, std::move(nickname), std::move(properties), false}});
  return actor;
}

void OfflineNetwork::remove_stand_in(ActorNumber actor) {
  if (room_) queue_.emplace_back(LeaveMessage{actor});
}

void OfflineNetwork::stand_in_sets_player_properties(ActorNumber from, ActorNumber actor, Properties changed) {
  if (room_) queue_.emplace_back(PlayerPropertiesMessage{actor, std::move(changed), from});
}

void OfflineNetwork::stand_in_sets_room_properties(ActorNumber from, Properties changed) {
  if (room_) queue_.emplace_back(RoomPropertiesMessage{std::move(changed), from});
}

void OfflineNetwork::stand_in_calls(ActorNumber from, ViewId view, std::string name, CallTarget target, NetArgs args) {
  if (room_) queue_.emplace_back(CallMessage{view, std::move(name), target, std::move(args), from});
}

const std::vector<OfflineNetwork::ReceivedCall>& OfflineNetwork::inbox(ActorNumber actor) const {
  static const std::vector<ReceivedCall> kEmpty;
  auto it = inboxes_.find(actor);
  return it == inboxes_.end() ? kEmpty : it->second;
}

}  // namespace engine::net
