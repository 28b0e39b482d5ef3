/*
 * Slides two doors between their closed and open places, easing each move over `time` seconds.
 * Open and Close both go through request, which starts a transition with begin or, while one is
 * running, stores the wish in pending_. on_frame moves the doors, and on arrival it commits the
 * new state and starts the stored wish if that differs. The places come from setPlaces, so it has
 * to run before the first transition.
 */
#include "mission/gate_control.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "mission/gate_trigger.hpp"

#include <algorithm>

namespace mission {

void GateControl::on_start() {
  setPlaces();
  if (!addTrigger) return;
  engine::Entity& trigger = engine().create_entity("Trigger", &entity());
  trigger.transform().local_position = glm::vec3(0.0f, triggerHeight, 0.0f);
  trigger.add<engine::SphereCollider>(triggerRadius).set_is_trigger(true);
  trigger.add<GateTrigger>().gate = engine::WeakRef<GateControl>(this);
}

// Takes wherever the doors stand now as closed, so call it while they are shut. Since `along` has
// unit length, travelDistance alone sets the travel: with direction (0, 1, 0) and 2.7, a left door
// at y = -1 opens to -3.7 and a right door at 1 opens to 3.7.
void GateControl::setPlaces() {
  // The doors' places are in the gate's space; the direction is turned by the gate's orientation
  // through the parent, so a gate facing any way slides its doors along its own width.
  const glm::vec3 along = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0.0f, 1.0f, 0.0f);
  if (engine::Entity* left = leftDoor.get()) {
    closedLeft = left->transform().local_position;
    openLeft = closedLeft - along * travelDistance;
  }
  if (engine::Entity* right = rightDoor.get()) {
    closedRight = right->transform().local_position;
    openRight = closedRight + along * travelDistance;
  }
}

void GateControl::Reset() {
  const auto& children = entity().children();
  leftDoor = children.size() > 0 ? engine::WeakRef<engine::Entity>(children[0]) : engine::WeakRef<engine::Entity>();
  rightDoor = children.size() > 1 ? engine::WeakRef<engine::Entity>(children[1]) : engine::WeakRef<engine::Entity>();
  open = inTransition = false;
  pending_.reset();
  setPlaces();
}

void GateControl::RemoveChildren() {
  for (engine::Entity* child : entity().children()) engine().destroy(*child);
}

void GateControl::Open() { request(true); }
void GateControl::Close() { request(false); }

void GateControl::request(bool to_open) {
  if (inTransition) {
    // Kept for the end of this transition: the latest request wins.
    pending_ = to_open;
    return;
  }
  pending_.reset();
  // A gate already in the wanted state plays no sound and counts no transition.
  if (to_open == open) return;
  begin(to_open);
}

void GateControl::begin(bool to_open) {
  target_ = to_open;
  inTransition = true;
  t_ = 0.0f;
  if (engine::Entity* left = leftDoor.get()) fromLeft_ = left->transform().local_position;
  if (engine::Entity* right = rightDoor.get()) fromRight_ = right->transform().local_position;
  const engine::SoundClipRef& clip = to_open ? soundfxOpen : soundfxClose;
  if (auto* source = entity().find<engine::SoundSource>(); source && clip) source->play_once(clip);
  // With no travel time the whole move happens inside this call, so Open or Close returns with the
  // doors already in place.
  if (time <= 0.0f) on_frame();
}

void GateControl::on_frame() {
  if (!inTransition) return;
  // t_ is the share of the travel done; the test on `time` also avoids a division by zero.
  t_ = time > 0.0f ? t_ + engine().clock().frame_seconds() / time : 1.0f;
  const float s = std::clamp(t_, 0.0f, 1.0f);
  // Smoothstep: the doors start and stop gently. A quarter of the time gives 0.0625 * 2.5, about
  // 0.16 of the way, and half the time gives exactly half.
  const float p = s * s * (3.0f - 2.0f * s);
  if (engine::Entity* left = leftDoor.get())
    left->transform().local_position = glm::mix(fromLeft_, target_ ? openLeft : closedLeft, p);
  if (engine::Entity* right = rightDoor.get())
    right->transform().local_position = glm::mix(fromRight_, target_ ? openRight : closedRight, p);
  if (t_ < 1.0f) return;
  open = target_;
  // Cleared before begin below, which sets it again for the next transition; the other order would
  // stop that one at once.
  inTransition = false;
  ++transitions_;
  if (pending_) {
    const bool next = *pending_;
    pending_.reset();
    // Close and then Open asked during an opening leave true here, which matches `open`, so the
    // doors stay put.
    if (next != open) begin(next);
  }
}

}  // namespace mission
