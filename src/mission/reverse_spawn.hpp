#pragma once
// Fades a spawned body in: drives "_TimeOffs" of its skinned mesh's materials (the first, and the
// second when there are two) from `m_fTime` down at `m_fDestruktionSpeed` per second. When the
// value first reaches 0 it is written as 0 once; after that it keeps falling below 0.
#include "engine/component.hpp"
#include "engine/renderables/material.hpp"

#include <string>
#include <vector>

namespace mission {

class ReverseSpawn : public engine::Component {
 public:
  static constexpr const char* kProperty = "_TimeOffs";

  float m_fDestruktionSpeed = 0.1f;
  std::vector<engine::MaterialRef> m_Mat;
  float m_fTime = 1.0f;
  /// The plain shader of the mobile build (kept for the scene; the fade does not swap shaders).
  std::string diffuseMobile;
  bool once = true;

  /// Takes the skinned mesh's materials (this object's or the first below it).
  void on_start() override;
  void on_frame() override;

 private:
  void Write(float value);
};

}  // namespace mission
