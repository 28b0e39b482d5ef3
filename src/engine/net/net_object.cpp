/*
 * Ties an object to the networking service: binds it under a view identifier, sends its declared
 * calls, checks and runs those that arrive, and eases a copy toward its controller's pose. An
 * object has to be bound and in a room before call sends anything. Poses pass from receive_pose,
 * which stores the target, to on_frame, which moves the transform a little each frame.
 * on_destroyed takes the object out of the service again.
 */
#include "engine/net/net_object.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"

#include <fmt/format.h>

#include <cmath>

namespace engine::net {

bool NetObject::is_controlled_here() const {
  if (!service_ || !service_->in_room()) return false;
  if (room_object()) return service_->is_master();
  return owner_ == service_->local_actor();
}

void NetObject::set_scene_view(ViewId id) {
  if (id <= kNoView || id >= kFirstSpawnedView) {
    log::error("network: scene view identifier {} is outside 1 to {}", id, kFirstSpawnedView - 1);
    return;
  }
  scene_view_ = id;
  bind(service(engine()), scene_view_, kNoActor, {});
}

void NetObject::define_call(std::string name, std::vector<ValueKind> signature, Handler handler, Senders senders) {
  for (Declared& d : calls_)
    if (d.name == name) {
      d = Declared{std::move(name), std::move(signature), std::move(handler), senders};
      return;
    }
  calls_.push_back(Declared{std::move(name), std::move(signature), std::move(handler), senders});
}

bool NetObject::defines_call(std::string_view name) const { return find(name) != nullptr; }

std::vector<NetObject::Declaration> NetObject::declarations() const {
  std::vector<Declaration> out;
  for (const Declared& d : calls_) out.push_back(Declaration{d.name, d.signature, d.senders});
  return out;
}

void NetObject::receive_pose(const glm::vec3& position, const glm::quat& rotation) {
  // A copy far from where its controller says it is (a respawn, a join) goes there at once.
  if (!has_pose_ || glm::distance(position, transform().position()) > kPoseJumpDistance) {
    transform().set_position(position);
    transform().set_rotation(rotation);
  }
  // Stored even after a jump, since on_frame eases toward these fields from wherever the copy
  // stands.
  pose_position_ = position;
  pose_rotation_ = rotation;
  has_pose_ = true;
}

void NetObject::on_frame() {
  if (!has_pose_) return;
  // Clearing has_pose_ keeps old poses from pulling against local control, and makes the first
  // pose received after control is lost again jump instead of ease.
  if (is_controlled_here()) {
    has_pose_ = false;  // this client decides for it now (a hand-over)
    return;
  }
  const float dt = engine().clock().frame_seconds();
  // Written as a negation so that a NaN step is skipped along with zero and negative ones.
  if (!(dt > 0.0f)) return;
  // Poses come a few times a second; easing toward the last one hides the steps between them.
  const float t = 1.0f - std::exp(-kPoseEasing * dt);
  // At 60 frames a second t is 1 - e^(-12/60), about 0.18 of the remaining way. The exponential
  // makes two half steps cover as much as one whole step, so the pace does not depend on the frame
  // rate.
  transform().set_position(glm::mix(transform().position(), pose_position_, t));
  transform().set_rotation(glm::slerp(transform().rotation(), pose_rotation_, t));
}

const NetObject::Declared* NetObject::find(std::string_view name) const {
  for (const Declared& d : calls_)
    if (d.name == name) return &d;
  return nullptr;
}

void NetObject::call(std::string_view name, CallTarget target, NetArgs args) const {
  if (!find(name)) {
    log::error("network: object {} has no call \"{}\"", view_, name);
    return;
  }
  // A declared call outside a room is dropped without a log line, unlike an undeclared one.
  if (!service_ || !service_->in_room() || view_ == kNoView) return;
  service_->count_sent_call(name, target);
  service_->send_call(view_, name, target, std::move(args));
}

// Checks run in the order name, sender, kinds, and the first failure is noted against the sender.
// An object being destroyed answers false without noting anything.
bool NetObject::deliver(const CallContext& context, const NetArgs& args) {
  if (is_destroying()) return false;
  NetworkService* service = service_;
  const Declared* declared = find(context.name);
  auto refuse = [&](const std::string& why) {
    if (service) service->note_bad_input(context.sender, fmt::format("call \"{}\" to object {}: {}", context.name, view_, why));
    return false;
  };
  if (!declared) return refuse("no such call");
  switch (declared->senders) {
    case Senders::Anyone: break;
    case Senders::Master:
      if (!context.from_master) return refuse("only the master may send it");
      break;
    case Senders::Controller: {
      const bool controller = room_object() ? context.from_master : context.sender == owner_;
      if (!controller) return refuse("only the object's controller may send it");
      break;
    }
  }
  if (!matches(args, declared->signature)) {
    std::string kinds;
    for (const NetValue& a : args) kinds += (kinds.empty() ? "" : ", ") + std::string(kind_name(kind_of(a)));
    return refuse(fmt::format("arguments ({}) do not fit", kinds));
  }
  // The handler may replace the declarations (or destroy the object); run a copy.
  const Handler handler = declared->handler;
  // Counted before the handler runs, since the object may not outlive it; nothing after the
  // handler touches a member.
  if (service) service->count_heard_call(context.name, context.sender);
  handler(context, args);
  return true;
}

void NetObject::bind(NetworkService& service, ViewId view, ActorNumber owner, std::string template_name) {
  // The old service finds its entry by view_id(), so this has to happen while view_ still holds
  // the old identifier.
  if (service_ && service_ != &service) service_->detach(*this);
  service_ = &service;
  view_ = view;
  owner_ = owner;
  template_name_ = std::move(template_name);
  // Last, because attach files the object under the identifier set above.
  service.attach(*this);
}

void NetObject::on_create() {
  // Acts when a scene identifier is set but no service is held, as after unbind, which clears
  // service_ and keeps scene_view_.
  if (!is_bound() && scene_view_ != kNoView) bind(service(engine()), scene_view_, kNoActor, {});
}

void NetObject::on_destroyed() {
  if (service_) service_->detach(*this);
}

}  // namespace engine::net
