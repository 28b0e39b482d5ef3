/*
 * Slides a leaf out and back as one routine that awaits each stage in turn, with a flag that
 * refuses new openings until the return is finished.
 */
#include "mission/sliding_door_leaf.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/routine.hpp"

#include <algorithm>

namespace mission {

void SlidingDoorLeaf::on_create() {
  // Both ends are fixed here in local space, so the leaf must stand closed when it is created.
  closedPosition = transform().local_position;
  openPosition = closedPosition + travel;
}

bool SlidingDoorLeaf::Open() {
  if (doorState) return false;
  doorState = true;
  start_routine(run());
  return true;
}

engine::Routine SlidingDoorLeaf::ease(glm::vec3 from, glm::vec3 to) {
  if (easingTime <= 0.0f) {
    transform().local_position = to;
    co_return;
  }
  float t = 0.0f;
  while (t < 1.0f) {
    co_await engine::next_frame();
    // Capping at 1 makes the last step land exactly on the target; the curve below slows both
    // ends, so t = 0.25 gives p of about 0.16.
    t = std::min(1.0f, t + engine().clock().frame_seconds() / easingTime);
    const float p = t * t * (3.0f - 2.0f * t);
    transform().local_position = glm::mix(from, to, p);
  }
}

engine::Routine SlidingDoorLeaf::run() {
  if (sound)
    if (auto* source = entity().find<engine::SoundSource>()) source->play_once(sound);
  co_await ease(closedPosition, openPosition);
  co_await engine::wait_seconds(std::max(0.0f, waitTime));
  co_await ease(openPosition, closedPosition);
  doorState = false;
}

}  // namespace mission
