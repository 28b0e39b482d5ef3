#pragma once
// A gate of two doors that slide apart along `direction` (in the gate's own space) and back. With
// `addTrigger` it makes its own trigger: anything inside keeps it open, and it closes once the last
// one has left. A request made while the doors travel is kept and carried out when they arrive,
// so the gate always ends as the latest request asked.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Entity;
}

namespace mission {

class GateControl : public engine::Component {
 public:
  bool addTrigger = true;
  engine::WeakRef<engine::Entity> leftDoor;
  engine::WeakRef<engine::Entity> rightDoor;
  float travelDistance = 2.7f;
  /// Seconds a transition takes; 0 or less moves the doors at once.
  float time = 1.0f;
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  glm::vec3 closedLeft{0.0f};
  glm::vec3 closedRight{0.0f};
  glm::vec3 openLeft{0.0f};
  glm::vec3 openRight{0.0f};
  bool open = false;
  bool inTransition = false;
  engine::SoundClipRef soundfxOpen;
  engine::SoundClipRef soundfxClose;
  /// Radius of the trigger it makes, and how far above the gate its centre sits.
  float triggerRadius = 2.0f;
  float triggerHeight = 1.0f;

  void Open();
  void Close();
  /// Takes the first two children as the doors and sets the places afresh.
  void Reset();
  /// Destroys every child object (the doors and the trigger).
  void RemoveChildren();
  /// How many transitions have ended (for whoever watches the gate).
  int transitions() const { return transitions_; }

  void on_start() override;
  void on_frame() override;

 private:
  void request(bool to_open);
  void begin(bool to_open);
  void setPlaces();

  bool target_ = false;
  float t_ = 0.0f;
  glm::vec3 fromLeft_{0.0f};
  glm::vec3 fromRight_{0.0f};
  std::optional<bool> pending_;
  int transitions_ = 0;
};

}  // namespace mission
