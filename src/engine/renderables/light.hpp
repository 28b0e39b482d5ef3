#pragma once
// A light on a scene object; directional and spot lights shine along the object's forward (+Z).
#include "engine/component.hpp"

#include <glm/glm.hpp>

#include <cstddef>

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  /// Reach of point and spot lights in world units.
  float range = 10.0f;
  /// Full cone angle of a spot light in degrees.
  float spot_angle = 30.0f;
  LightShadows shadows = LightShadows::None;
  float shadow_strength = 1.0f;
  int culling_mask = ~0;

  /// A live light is listed in the engine's DrawRegistry.
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class DrawRegistry;
  std::size_t registry_slot_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
