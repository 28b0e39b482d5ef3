/*
 * Keeps the state behind a networking service: templates, the table of bound objects, and tallies
 * of calls and bad input. Objects enter the table through attach when they bind and leave through
 * detach. An entry can read as null once its object is gone, so lookups test it before use. Room
 * questions go through room(), which may answer null.
 */
#include "engine/net/network_service.hpp"

#include "engine/log.hpp"
#include "engine/net/net_object.hpp"

namespace engine::net {

std::string_view connection_state_name(ConnectionState state) {
  switch (state) {
    case ConnectionState::Disconnected: return "disconnected";
    case ConnectionState::Connecting: return "connecting";
    case ConnectionState::Connected: return "connected";
    case ConnectionState::Lost: return "lost";
    case ConnectionState::Retrying: return "retrying";
  }
  return "?";
}

bool NetworkService::join_room(const RoomListing& room) {
  log::warn("network: cannot join the room \"{}\": this service has no server", room.name);
  return false;
}

void NetworkService::register_copy_template(std::string name, Template entity_template) {
  copy_templates_.insert_or_assign(std::move(name), std::move(entity_template));
}

// A copy template wins over an ordinary one of the same name; null means neither exists. The
// pointer does not survive forget_templates.
const Template* NetworkService::find_copy_template(std::string_view name) const {
  auto it = copy_templates_.find(name);
  return it == copy_templates_.end() ? find_template(name) : &it->second;
}

void NetworkService::forget_templates() {
  templates_.clear();
  copy_templates_.clear();
}

NetworkService::~NetworkService() {
  // Objects may outlive the service, so those still in the table drop their pointer to it here.
  for (auto& [view, ref] : objects_)
    if (NetObject* o = ref.get()) o->unbind();
}

bool NetworkService::is_master() const {
  const RoomState* r = room();
  // Without the kNoActor test, a room with no master would match a client that has no number yet,
  // as 0 equals 0.
  return r && r->master != kNoActor && r->master == local_actor();
}

const RoomPlayer* NetworkService::local_player() const { return player(local_actor()); }

const RoomPlayer* NetworkService::player(ActorNumber actor) const {
  const RoomState* r = room();
  return r ? r->find(actor) : nullptr;
}

void NetworkService::register_template(std::string name, Template entity_template) {
  templates_.insert_or_assign(std::move(name), std::move(entity_template));
}

const Template* NetworkService::find_template(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

NetObject* NetworkService::object(ViewId view) const {
  auto it = objects_.find(view);
  if (it == objects_.end()) return nullptr;
  NetObject* object = it->second.get();
  // An object being destroyed counts as gone even while its entry is still in the table.
  return object && !object->is_destroying() ? object : nullptr;
}

void NetworkService::note_bad_input(ActorNumber sender, std::string_view what) {
  int& count = bad_input_[sender];
  // The count is read before it grows, so the first bad input logs and later ones only add to the
  // tally.
  if (count++ == 0)
    log::warn("network: dropped bad input from player {}: {} (later bad input from this player is not logged)",
              sender, what);
}

int NetworkService::bad_input_count(ActorNumber sender) const {
  auto it = bad_input_.find(sender);
  return it == bad_input_.end() ? 0 : it->second;
}

// Counts a call once, however many clients get it, and only if another client is meant to hear it.
// Alone in a room, a call to All is not counted, since 1 > 1 is false.
void NetworkService::count_sent_call(std::string_view name, const CallTarget& target) {
  const RoomState* r = room();
  if (!r) return;
  bool others_hear = false;
  switch (target.audience) {
    case CallTarget::Audience::All:
    case CallTarget::Audience::Others: others_hear = r->players.size() > 1; break;
    case CallTarget::Audience::Master: others_hear = !is_master(); break;
    case CallTarget::Audience::One: others_hear = target.player != local_actor(); break;
  }
  if (!others_hear) return;
  auto it = call_tally_.find(name);
  if (it == call_tally_.end()) it = call_tally_.emplace(std::string(name), CallTally{}).first;
  ++it->second.sent;
}

void NetworkService::count_heard_call(std::string_view name, ActorNumber sender) {
  // A client's own calls are left out, just as count_sent_call leaves out those that only this
  // client hears.
  if (sender == local_actor()) return;
  auto it = call_tally_.find(name);
  if (it == call_tally_.end()) it = call_tally_.emplace(std::string(name), CallTally{}).first;
  ++it->second.heard;
}

void NetworkService::attach(NetObject& object) {
  if (object.view_id() == kNoView) return;
  if (NetObject* existing = this->object(object.view_id()); existing && existing != &object)
    log::error("network: two objects share the view identifier {}; the newer one wins", object.view_id());
  // After a clash the older object still holds its identifier, but object() now finds the newer
  // one.
  objects_[object.view_id()] = &object;
}

void NetworkService::detach(const NetObject& object) {
  auto it = objects_.find(object.view_id());
  // The entry goes only if it is dead or is this very object, so an older object that lost its
  // identifier to a newer one cannot remove the newer one's entry.
  if (it != objects_.end() && (!it->second || it->second.get() == &object)) objects_.erase(it);
}

}  // namespace engine::net
