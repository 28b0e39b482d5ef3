#pragma once
// Lets the gun lag behind the view when the player looks around. `smoothness` is how fast it
// catches up; `amount` how far it swings per unit of look; `movementAmount` the amount at the hip.
#include "engine/component.hpp"

#include <glm/glm.hpp>

namespace kit {

class kv_SwaySmoother : public engine::Component {
 public:
  float smoothness = 4.0f;
  float amount = 0.02f;
  float movementAmount = 0.02f;
  float maximumSway = 0.06f;

  void on_create() override;
  void on_frame() override;

 private:
  glm::vec3 rest_{0.0f};
};

}  // namespace kit
