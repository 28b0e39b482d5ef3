#pragma once
// One sliding leaf of a door: it eases from its closed place to its open place, waits, and eases
// back. A leaf that is already open (or on its way) is not opened again, so a second visitor
// neither restarts nor doubles its travel.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"

#include <glm/glm.hpp>

namespace mission {

class SlidingDoorLeaf : public engine::Component {
 public:
  /// Local offset from the closed place to the open place.
  glm::vec3 travel{1.2f, 0.0f, 0.0f};
  /// Seconds each way and seconds it stays open; an easing time of 0 or less moves at once.
  float easingTime = 0.8f;
  float waitTime = 3.0f;
  glm::vec3 closedPosition{0.0f};
  glm::vec3 openPosition{0.0f};
  engine::SoundClipRef sound;
  /// True while the leaf is opened (from the start of the opening to the end of the closing).
  bool doorState = false;

  /// Opens the leaf unless it is open already; answers whether it started.
  bool Open();

  void on_create() override;

 private:
  engine::Routine run();
  engine::Routine ease(glm::vec3 from, glm::vec3 to);
};

}  // namespace mission
