/*
 * Keeps weak references to the movers inside the trigger and turns changes in that list into Open
 * and Close calls on the gate. Entering adds, leaving removes, and on_frame catches those who
 * vanish without an exit call.
 */
#include "mission/gate_trigger.hpp"

#include "engine/entity.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/collider.hpp"
#include "mission/gate_control.hpp"

#include <algorithm>

namespace mission {

namespace {

// Only what moves counts: people (their capsules) and loose bodies, never the floor or the gate.
bool mover(const engine::Collider& c) {
  return c.attached_body() != nullptr || dynamic_cast<const engine::CapsuleMover*>(&c) != nullptr;
}

}  // namespace

void GateTrigger::on_trigger_enter(engine::Collider& other) {
  if (!mover(other)) return;
  forgetGone();
  // A collider reported twice is listed once, so occupants() does not count it double.
  const bool known = std::any_of(inside_.begin(), inside_.end(), [&](const auto& c) { return c.get() == &other; });
  if (!known) inside_.emplace_back(&other);
  if (GateControl* g = gate.get()) g->Open();
}

void GateTrigger::on_trigger_exit(engine::Collider& other) {
  if (!mover(other)) return;
  std::erase_if(inside_, [&](const auto& c) { return c.get() == &other; });
  // Vanished movers are dropped before the test below, or one of them would keep the gate open.
  forgetGone();
  if (!inside_.empty()) return;
  if (GateControl* g = gate.get()) g->Close();
}

void GateTrigger::forgetGone() {
  std::erase_if(inside_, [](const auto& c) {
    const engine::Collider* collider = c.get();
    return !collider || !collider->in_world();
  });
}

void GateTrigger::on_frame() {
  // Close is sent only on the frame the list runs empty, not on every idle frame.
  if (inside_.empty()) return;
  forgetGone();
  if (!inside_.empty()) return;
  if (GateControl* g = gate.get()) g->Close();
}

}  // namespace mission
