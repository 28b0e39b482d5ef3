#pragma once
// Fades a spawned body out: drives "_TimeOffs" of its mesh view's material from `m_fTime`
// toward 0 at `m_fDestruktionSpeed` per second, never below 0.
#include "engine/component.hpp"
#include "engine/renderables/material.hpp"

namespace mission {

class DesolvingSpawner : public engine::Component {
 public:
  static constexpr const char* kProperty = "_TimeOffs";

  float m_fDestruktionSpeed = 0.1f;
  engine::MaterialRef m_Mat;
  float m_fTime = 1.0f;

  /// Takes the mesh view's material (this object's or the first below it).
  void on_start() override;
  void on_frame() override;
};

}  // namespace mission
