/*
 * Turns a received datagram into a ClientMessage or ServerMessage, or into a text saying what was
 * wrong with it. Both decoders take the same path: verified() vets the buffer and gives its root,
 * a switch on the body's kind picks the table, small readers copy and check its fields, and
 * answer() chooses between message and error. The readers share one Check per datagram, which they
 * report to instead of returning a failure, so a reader may hand back a placeholder that answer()
 * then drops. What is decoded is copied out, so a finished message does not point into the buffer.
 */
#include "engine/net/wire/graylock_wire_generated.h"
#include "engine/net/wire/wire_codec.hpp"

#include <fmt/format.h>

#include <cmath>

namespace engine::net::wire {
namespace {

namespace fb = graylock::wire;

/// The first problem found in a message; every reader below stops adding once there is one.
struct Check {
  // An empty text means no problem so far, so each reason given to fail() must be non-empty or it
  // would count as success.
  std::string error;
  bool ok() const { return error.empty(); }
  void fail(std::string why) {
    // Later problems are dropped: a message with a 30-byte nickname and a repeated property key
    // reports only "a nickname over 24 bytes".
    if (error.empty()) error = std::move(why);
  }
};

// Copies an optional text. A field left out of the table arrives as null and becomes an empty
// string without a failure; one of exactly `max` bytes passes, and a longer one is refused without
// touching `out`.
void text(const flatbuffers::String* s, std::size_t max, const char* what, std::string& out, Check& c) {
  if (!s) {
    out.clear();
    return;
  }
  if (s->size() > max) return c.fail(fmt::format("{} over {} bytes", what, max));
  // The stored length decides, not a terminator, so a zero byte inside the text is kept here;
  // name() then refuses it as a control character.
  out.assign(s->c_str(), s->size());
}

// Like text(), but the field is required: a missing one comes back from text() as empty, which
// valid_name() refuses.
void name(const flatbuffers::String* s, std::size_t max, const char* what, std::string& out, Check& c) {
  text(s, max, what, out, c);
  // The ok() test skips the second check when text() has already failed, since `out` then does not
  // hold the sender's text.
  if (c.ok() && !valid_name(out, max)) c.fail(fmt::format("{} is empty or has control characters", what));
}

bool finite(const fb::Vec3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// The pointer is null when the table lacks the field. A vector with a NaN or infinite part is
// still returned after the failure is noted, so the caller must rely on the Check and not on the
// value.
glm::vec3 vec3(const fb::Vec3* v, const char* what, Check& c) {
  if (!v) {
    c.fail(fmt::format("{} is missing", what));
    return glm::vec3(0.0f);
  }
  if (!finite(*v)) c.fail(fmt::format("{} is not a finite vector", what));
  return {v->x(), v->y(), v->z()};
}

// Accepts a slightly scaled quaternion and normalises it, so rounding on the sender's side does
// not get a message refused.
glm::quat quat(const fb::Quat* q, const char* what, Check& c) {
  if (!q) {
    c.fail(fmt::format("{} is missing", what));
    return glm::quat(1, 0, 0, 0);
  }
  // glm's constructor takes w first, while the wire struct is built x, y, z, w in the encoder;
  // swapping the order here would give a different rotation without any error.
  const glm::quat out(q->w(), q->x(), q->y(), q->z());
  // One length test covers several cases: a NaN part makes the length NaN, a part of 1e20
  // overflows to infinity when squared, and all zeros give 0, which is under 0.5 and so never
  // reaches the division below.
  const float length = std::sqrt(out.w * out.w + out.x * out.x + out.y * out.y + out.z * out.z);
  // A rotation must be one: a finite quaternion of about unit length, kept exactly unit.
  if (!std::isfinite(length) || length < 0.5f || length > 2.0f) {
    c.fail(fmt::format("{} is not a rotation", what));
    return glm::quat(1, 0, 0, 0);
  }
  // A quaternion of (w 0, x 0, y 0, z 1.5) has length 1.5, passes, and leaves as (0, 0, 0, 1).
  return out / length;
}

// Reads the one field that the kind names and ignores the others. `max_text` comes from the caller
// because property texts may have 256 bytes and call arguments 4096.
NetValue value(const fb::Value* v, std::size_t max_text, Check& c) {
  if (!v) {
    c.fail("a value is missing");
    return {};
  }
  switch (v->kind()) {
    case fb::ValueKind::Empty: return std::monostate{};
    case fb::ValueKind::Bool: return v->b();
    case fb::ValueKind::Byte:
      // Bytes travel in the same integer field as Int, so the range must be tested before
      // narrowing: 300 would otherwise turn into 44.
      if (v->i() < 0 || v->i() > 255) c.fail("a byte value is out of range");
      return static_cast<std::uint8_t>(v->i());
    case fb::ValueKind::Int: return std::int32_t{v->i()};
    case fb::ValueKind::Float:
      if (!std::isfinite(v->f())) c.fail("a float value is not finite");
      return v->f();
    case fb::ValueKind::String: {
      std::string s;
      // A String value whose text is absent decodes as an empty string, not as a failure.
      text(v->s(), max_text, "a text value", s, c);
      return s;
    }
    case fb::ValueKind::Vec3: return vec3(v->v(), "a vector value", c);
  }
  // Reached when the kind is a number outside the enumeration, which the verifier does not check.
  c.fail(fmt::format("unknown value kind {}", static_cast<int>(v->kind())));
  return {};
}

// A missing list means no properties. The map it builds is complete only while the Check is ok; on
// a problem the entries read so far are returned and later discarded by answer().
Properties properties(const flatbuffers::Vector<flatbuffers::Offset<fb::Property>>* list, Check& c) {
  Properties out;
  if (!list) return out;
  // The count is tested before the loop, so an oversized list costs nothing to refuse; 32 entries
  // pass and 33 do not.
  if (list->size() > kMaxPropertiesPerMessage)
    return c.fail(fmt::format("more than {} properties in one message", kMaxPropertiesPerMessage)), out;
  for (const fb::Property* p : *list) {
    if (!p) return c.fail("a property is missing"), out;
    std::string key;
    name(p->key(), kMaxKeyBytes, "a property key", key, c);
    NetValue v = value(p->value(), kMaxPropertyTextBytes, c);
    // Stops before a bad key or value is inserted. It also stops after the first entry when an
    // earlier field of the same message has already failed.
    if (!c.ok()) return out;
    // emplace() leaves the first entry in place when the key exists and reports false; a repeat is
    // refused so that the result never depends on which of the two would win.
    if (!out.emplace(std::move(key), std::move(v)).second) return c.fail("a property key is repeated"), out;
  }
  return out;
}

// Arguments keep the order they were sent in, and a missing list is a call without arguments.
NetArgs args(const flatbuffers::Vector<flatbuffers::Offset<fb::Value>>* list, Check& c) {
  NetArgs out;
  if (!list) return out;
  if (list->size() > kMaxArgs) return c.fail(fmt::format("more than {} call arguments", kMaxArgs)), out;
  for (const fb::Value* v : *list) {
    // The value goes in before the check, so a bad one may be the last element; that does no harm
    // because a failed Check discards the whole message.
    out.push_back(value(v, kMaxArgTextBytes, c));
    if (!c.ok()) return out;
  }
  return out;
}

// The nickname must be a valid name and the properties within their limits, while the actor number
// is passed on as sent for the caller to judge.
PlayerInfo player(const fb::Player* p, Check& c) {
  PlayerInfo out;
  if (!p) return c.fail("a player is missing"), out;
  out.actor = p->actor();
  name(p->nickname(), kMaxNicknameBytes, "a nickname", out.nickname, c);
  out.properties = properties(p->properties(), c);
  return out;
}

// Shared by Spawn from a client and by Spawned and RoomJoined from a server, so all three hold an
// object's template name, position and rotation to the same rules.
ViewInfo view_info(const fb::ViewInfo* v, Check& c) {
  ViewInfo out;
  if (!v) return c.fail("an object is missing"), out;
  out.view = v->view();
  out.owner = v->owner();
  // Only identifiers above kNoView can name an object. Whether the identifier is in use or belongs
  // to the sender is not decided here.
  if (out.view <= kNoView) c.fail(fmt::format("view identifier {} is not one", out.view));
  name(v->template_name(), kMaxTemplateNameBytes, "a template name", out.template_name, c);
  out.position = vec3(v->position(), "an object's position", c);
  out.rotation = quat(v->rotation(), "an object's rotation", c);
  return out;
}

// Poses are fixed-size structs stored in the vector itself, unlike properties or players, so an
// element cannot be null and needs no such check. One bad pose refuses the whole message, not just
// that entry.
std::vector<Pose> poses(const flatbuffers::Vector<const fb::Pose*>* list, Check& c) {
  std::vector<Pose> out;
  if (!list) return out;
  if (list->size() > kMaxPoses) return c.fail(fmt::format("more than {} poses in one message", kMaxPoses)), out;
  out.reserve(list->size());
  for (const fb::Pose* p : *list) {
    Pose pose;
    pose.view = p->view();
    pose.position = vec3(&p->position(), "a pose's position", c);
    pose.rotation = quat(&p->rotation(), "a pose's rotation", c);
    if (!c.ok()) return out;
    out.push_back(pose);
  }
  return out;
}

// Rejects NaN and infinities only; a negative time or one far ahead passes through unchanged.
double seconds(double t, Check& c) {
  if (!std::isfinite(t)) c.fail("a time is not finite");
  return t;
}

// Rebuilds a CallTarget from the three fields the encoder splits it into. The player number is
// copied for every audience, not only for One.
CallTarget target(fb::Audience audience, ActorNumber player, bool buffered, Check& c) {
  CallTarget t;
  switch (audience) {
    case fb::Audience::All: t.audience = CallTarget::Audience::All; break;
    case fb::Audience::Others: t.audience = CallTarget::Audience::Others; break;
    case fb::Audience::Master: t.audience = CallTarget::Audience::Master; break;
    case fb::Audience::One: t.audience = CallTarget::Audience::One; break;
    // An enumeration field can hold any number its type allows, so one without a case here must be
    // refused rather than left as the default audience.
    default: c.fail(fmt::format("unknown call audience {}", static_cast<int>(audience)));
  }
  t.player = player;
  t.buffered = buffered;
  return t;
}

// Returns the root of the buffer, or null with `error` set. The root points into `data`, which
// must therefore outlive every read made through it.
const fb::Message* verified(const std::uint8_t* data, std::size_t size, std::string& error) {
  if (!data || size == 0) {
    error = "an empty datagram";
    return nullptr;
  }
  // Tested ahead of the verifier, so that the work it does is bounded by the size of the datagram.
  if (size > kMaxMessageBytes) {
    error = fmt::format("a datagram of {} bytes, over {}", size, kMaxMessageBytes);
    return nullptr;
  }
  // The last two numbers are the verifier's own limits: tables nested at most 16 deep, and at most
  // 200000 tables in all. They bound buffers in which many offsets lead to the same table.
  flatbuffers::Verifier verifier(data, size, 16, 200000);
  if (!fb::VerifyMessageBuffer(verifier)) {
    error = "a buffer that fails the verifier";
    return nullptr;
  }
  // Reading the root this way does no checking of its own and is valid only after the verifier has
  // passed the buffer.
  const fb::Message* m = fb::GetMessage(data);
  // The verifier lets a kind through without its table; nothing below reads one that is missing.
  if (m->body_type() != fb::Body::NONE && !m->body()) {
    error = "a message without a body";
    return nullptr;
  }
  return m;
}

// Takes the Check by reference, so it is read only once all arguments are evaluated. That is why
// callers may run properties() or poses() inside the call itself and still have their failures
// seen here.
template <typename T>
Decoded<T> answer(T message, const Check& c) {
  Decoded<T> out;
  if (c.ok()) out.message = std::move(message);
  else out.error = c.error;
  return out;
}

}  // namespace

// The limit counts bytes, not letters: 24 bytes hold 24 ASCII letters but only 12 letters that
// take two bytes each in UTF-8.
bool valid_name(const std::string& text, std::size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return false;
  // The loop variable must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
  // negative, fall below 0x20 and be refused as control characters.
  for (unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7f) return false;
  return true;
}

// Decodes what a client may send. Form and limits are judged here; whether the sender is in the
// room or may do what it asks is left to whoever takes the message.
Decoded<ClientMessage> decode_client(const std::uint8_t* data, std::size_t size) {
  Decoded<ClientMessage> out;
  const fb::Message* m = verified(data, size, out.error);
  if (!m) return out;
  Check c;
  switch (m->body_type()) {
    case fb::Body::Hello: {
      // No null test is needed on the table in this switch: verified() has made sure a body is
      // there, and the case matches its kind.
      const auto* b = m->body_as_Hello();
      // The protocol number is carried along without being compared with kProtocolVersion, so a
      // mismatch still decodes and the receiver can answer it.
      msg::Hello h{b->protocol(), {}};
      name(b->nickname(), kMaxNicknameBytes, "a nickname", h.nickname, c);
      return answer<ClientMessage>(std::move(h), c);
    }
    case fb::Body::ListRooms: return answer<ClientMessage>(msg::ListRooms{}, c);
    case fb::Body::CreateRoom: {
      const auto* b = m->body_as_CreateRoom();
      msg::CreateRoom r;
      name(b->name(), kMaxRoomNameBytes, "a room name", r.name, c);
      r.max_players = b->max_players();
      // Both ends are allowed, so 1 and 64 pass while 0 and 65 are refused.
      if (r.max_players < 1 || r.max_players > static_cast<int>(kMaxPlayersPerRoom))
        c.fail(fmt::format("a room of {} players", r.max_players));
      r.open = b->open();
      r.visible = b->visible();
      r.properties = properties(b->properties(), c);
      return answer<ClientMessage>(std::move(r), c);
    }
    case fb::Body::JoinRoom: {
      msg::JoinRoom j;
      name(m->body_as_JoinRoom()->name(), kMaxRoomNameBytes, "a room name", j.name, c);
      return answer<ClientMessage>(std::move(j), c);
    }
    case fb::Body::LeaveRoom: return answer<ClientMessage>(msg::LeaveRoom{m->body_as_LeaveRoom()->room()}, c);
    case fb::Body::SetNickname: {
      msg::SetNickname n;
      name(m->body_as_SetNickname()->nickname(), kMaxNicknameBytes, "a nickname", n.nickname, c);
      return answer<ClientMessage>(std::move(n), c);
    }
    case fb::Body::SetPlayerProperties: {
      const auto* b = m->body_as_SetPlayerProperties();
      // Braces evaluate their parts from left to right, and the order must follow the struct's
      // fields; room and actor are easy to swap unnoticed.
      msg::SetPlayerProperties p{b->room(), b->actor(), properties(b->changed(), c)};
      return answer<ClientMessage>(std::move(p), c);
    }
    case fb::Body::SetRoomProperties: {
      const auto* b = m->body_as_SetRoomProperties();
      return answer<ClientMessage>(msg::SetRoomProperties{b->room(), properties(b->changed(), c)}, c);
    }
    case fb::Body::SetRoomFlags: {
      const auto* b = m->body_as_SetRoomFlags();
      return answer<ClientMessage>(msg::SetRoomFlags{b->room(), b->open(), b->visible()}, c);
    }
    case fb::Body::SetMaster: {
      const auto* b = m->body_as_SetMaster();
      return answer<ClientMessage>(msg::SetMaster{b->room(), b->actor()}, c);
    }
    case fb::Body::Spawn: {
      const auto* b = m->body_as_Spawn();
      return answer<ClientMessage>(msg::Spawn{b->room(), view_info(b->view(), c), b->room_object()}, c);
    }
    case fb::Body::Despawn: {
      const auto* b = m->body_as_Despawn();
      return answer<ClientMessage>(msg::Despawn{b->room(), b->view()}, c);
    }
    case fb::Body::Call: {
      const auto* b = m->body_as_Call();
      msg::Call call;
      call.room = b->room();
      call.view = b->view();
      name(b->name(), kMaxCallNameBytes, "a call name", call.name, c);
      call.target = target(b->audience(), b->player(), b->buffered(), c);
      call.args = args(b->args(), c);
      call.sent_at = seconds(b->sent_at(), c);
      return answer<ClientMessage>(std::move(call), c);
    }
    case fb::Body::Poses: {
      const auto* b = m->body_as_Poses();
      msg::Poses p{b->room(), poses(b->poses(), c), seconds(b->sent_at(), c)};
      return answer<ClientMessage>(std::move(p), c);
    }
    case fb::Body::Ping: return answer<ClientMessage>(msg::Ping{seconds(m->body_as_Ping()->client_time(), c)}, c);
    // NONE is treated as a malformed message, so unknown_kind stays false, unlike for a body this
    // side merely does not take.
    case fb::Body::NONE: out.error = "a message without a body"; return out;
    default: break;
  }
  // Reached for a sound buffer with a kind that has no case above, such as a Welcome sent to the
  // server. The flag lets the caller tell this from broken data.
  out.unknown_kind = true;
  out.error = fmt::format("a message of kind {}, which a client does not send", static_cast<int>(m->body_type()));
  return out;
}

// The client's counterpart of decode_client(). It applies the same readers and limits, so a
// server's messages are checked as strictly as a client's.
Decoded<ServerMessage> decode_server(const std::uint8_t* data, std::size_t size) {
  Decoded<ServerMessage> out;
  const fb::Message* m = verified(data, size, out.error);
  if (!m) return out;
  Check c;
  switch (m->body_type()) {
    case fb::Body::Welcome: {
      const auto* b = m->body_as_Welcome();
      msg::Welcome w{b->protocol(), {}, {}};
      // Server and region go through text() and not name(), so they may be empty and are not
      // tested for control characters.
      text(b->server(), kMaxAddressBytes, "a server name", w.server, c);
      text(b->region(), kMaxRoomNameBytes, "a region", w.region, c);
      return answer<ServerMessage>(std::move(w), c);
    }
    case fb::Body::Refused: {
      msg::Refused r;
      text(m->body_as_Refused()->reason(), kMaxReasonBytes, "a reason", r.reason, c);
      return answer<ServerMessage>(std::move(r), c);
    }
    case fb::Body::RoomList: {
      const auto* b = m->body_as_RoomList();
      msg::RoomList list;
      // Both counts are tested before either list is walked, so one oversized list refuses the
      // message without any entry being read.
      if (b->rooms() && b->rooms()->size() > kMaxListedRooms) c.fail("too many rooms in a list");
      if (b->servers() && b->servers()->size() > kMaxListedServers) c.fail("too many servers in a list");
      if (c.ok() && b->rooms())
        for (const fb::RoomInfo* r : *b->rooms()) {
          if (!r) {
            c.fail("a listed room is missing");
            break;
          }
          RoomInfo info;
          name(r->name(), kMaxRoomNameBytes, "a room name", info.name, c);
          info.players = r->players();
          info.max_players = r->max_players();
          info.open = r->open();
          text(r->server(), kMaxAddressBytes, "a server address", info.server, c);
          text(r->region(), kMaxRoomNameBytes, "a region", info.region, c);
          info.properties = properties(r->properties(), c);
          // Only an entry that passed whole is added. The break also leaves the Check failed,
          // which makes the condition on the servers below skip them.
          if (!c.ok()) break;
          list.rooms.push_back(std::move(info));
        }
      if (c.ok() && b->servers())
        for (const fb::ServerInfo* s : *b->servers()) {
          if (!s) {
            c.fail("a listed server is missing");
            break;
          }
          ServerInfo info;
          text(s->address(), kMaxAddressBytes, "a server address", info.address, c);
          text(s->region(), kMaxRoomNameBytes, "a region", info.region, c);
          info.players = s->players();
          info.rooms = s->rooms();
          info.max_rooms = s->max_rooms();
          if (!c.ok()) break;
          list.servers.push_back(std::move(info));
        }
      return answer<ServerMessage>(std::move(list), c);
    }
    case fb::Body::RoomJoined: {
      const auto* b = m->body_as_RoomJoined();
      msg::RoomJoined j;
      j.room = b->room();
      j.actor = b->actor();
      name(b->name(), kMaxRoomNameBytes, "a room name", j.name, c);
      j.max_players = b->max_players();
      j.open = b->open();
      j.visible = b->visible();
      j.properties = properties(b->properties(), c);
      // As in the room list, the counts come first: they bound the two loops below to 64 players
      // and 4096 objects.
      if (b->players() && b->players()->size() > kMaxPlayersPerRoom) c.fail("too many players in a room");
      if (b->views() && b->views()->size() > kMaxViewsPerSnapshot) c.fail("too many objects in a room");
      if (c.ok() && b->players())
        for (const fb::Player* p : *b->players()) j.players.push_back(player(p, c));
      j.master = b->master();
      if (c.ok() && b->views())
        for (const fb::ViewInfo* v : *b->views()) j.views.push_back(view_info(v, c));
      j.room_time = seconds(b->room_time(), c);
      return answer<ServerMessage>(std::move(j), c);
    }
    case fb::Body::JoinFailed: {
      msg::JoinFailed f;
      text(m->body_as_JoinFailed()->reason(), kMaxReasonBytes, "a reason", f.reason, c);
      return answer<ServerMessage>(std::move(f), c);
    }
    case fb::Body::RoomLeft: return answer<ServerMessage>(msg::RoomLeft{m->body_as_RoomLeft()->room()}, c);
    case fb::Body::PlayerJoined: {
      const auto* b = m->body_as_PlayerJoined();
      return answer<ServerMessage>(msg::PlayerJoined{b->room(), player(b->player(), c)}, c);
    }
    case fb::Body::PlayerLeft: {
      const auto* b = m->body_as_PlayerLeft();
      return answer<ServerMessage>(msg::PlayerLeft{b->room(), b->actor()}, c);
    }
    case fb::Body::PlayerPropertiesChanged: {
      const auto* b = m->body_as_PlayerPropertiesChanged();
      msg::PlayerPropertiesChanged p{b->room(), b->actor(), properties(b->changed(), c), b->sender()};
      return answer<ServerMessage>(std::move(p), c);
    }
    case fb::Body::RoomPropertiesChanged: {
      const auto* b = m->body_as_RoomPropertiesChanged();
      msg::RoomPropertiesChanged p{b->room(), properties(b->changed(), c), b->sender()};
      return answer<ServerMessage>(std::move(p), c);
    }
    case fb::Body::RoomFlagsChanged: {
      const auto* b = m->body_as_RoomFlagsChanged();
      return answer<ServerMessage>(msg::RoomFlagsChanged{b->room(), b->open(), b->visible()}, c);
    }
    case fb::Body::MasterChanged: {
      const auto* b = m->body_as_MasterChanged();
      return answer<ServerMessage>(msg::MasterChanged{b->room(), b->actor()}, c);
    }
    case fb::Body::Spawned: {
      const auto* b = m->body_as_Spawned();
      return answer<ServerMessage>(msg::Spawned{b->room(), view_info(b->view(), c)}, c);
    }
    case fb::Body::SpawnRefused: {
      const auto* b = m->body_as_SpawnRefused();
      msg::SpawnRefused r{b->room(), b->view(), {}};
      text(b->reason(), kMaxReasonBytes, "a reason", r.reason, c);
      return answer<ServerMessage>(std::move(r), c);
    }
    case fb::Body::Despawned: {
      const auto* b = m->body_as_Despawned();
      return answer<ServerMessage>(msg::Despawned{b->room(), b->view()}, c);
    }
    case fb::Body::CallRelayed: {
      const auto* b = m->body_as_CallRelayed();
      msg::CallRelayed call;
      call.room = b->room();
      call.view = b->view();
      name(b->name(), kMaxCallNameBytes, "a call name", call.name, c);
      call.args = args(b->args(), c);
      call.sender = b->sender();
      call.sent_at = seconds(b->sent_at(), c);
      return answer<ServerMessage>(std::move(call), c);
    }
    case fb::Body::PosesRelayed: {
      const auto* b = m->body_as_PosesRelayed();
      msg::PosesRelayed p{b->room(), b->sender(), poses(b->poses(), c), seconds(b->sent_at(), c)};
      return answer<ServerMessage>(std::move(p), c);
    }
    case fb::Body::Pong: {
      const auto* b = m->body_as_Pong();
      // The client's own time comes back beside the server's and the room's; one that is not
      // finite refuses the whole answer.
      msg::Pong p{seconds(b->client_time(), c), seconds(b->server_time(), c), seconds(b->room_time(), c)};
      return answer<ServerMessage>(p, c);
    }
    case fb::Body::NONE: out.error = "a message without a body"; return out;
    default: break;
  }
  // The mirror of the client's case: a Hello arriving at a client ends here, with the flag set and
  // no message.
  out.unknown_kind = true;
  out.error = fmt::format("a message of kind {}, which a server does not send", static_cast<int>(m->body_type()));
  return out;
}

}  // namespace engine::net::wire
