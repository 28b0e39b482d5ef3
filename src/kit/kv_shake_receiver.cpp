/*
 * Adds each stress to a total capped at 1 and drains it linearly, from full to zero in about 0.67
 * seconds at the default recovery.
 */
#include "kit/kv_shake_receiver.hpp"

#include "engine/engine.hpp"
#include "kit/kv_event_hub.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

void kv_ShakeReceiver::InduceStress(float amount) {
  if (!std::isfinite(amount) || amount <= 0.0f) return;
  stress = std::min(1.0f, stress + amount);
  // The shake follows the accumulated stress, not the new amount: a total of 0.4 raises 0.4, 0.45
  // and 0.02.
  if (shakeCamera) kv_EventHub::of(engine()).LocalShake.raise(stress, 0.25f + 0.5f * stress, 0.05f * stress, false);
}

void kv_ShakeReceiver::on_frame() {
  if (stress > 0.0f) stress = std::max(0.0f, stress - recovery * engine().clock().frame_seconds());
}

}  // namespace kit
