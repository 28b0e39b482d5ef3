#pragma once
// Holds the fade values of a dying body and takes its skinned mesh's material at start; the fade
// itself is driven elsewhere (it does nothing per frame).
#include "engine/component.hpp"
#include "engine/renderables/material.hpp"

namespace mission {

class DestroyEnemies : public engine::Component {
 public:
  float m_fDestruktionSpeed = 0.1f;
  engine::MaterialRef m_Mat;
  float m_fTime = 0.0f;

  void on_start() override;
};

}  // namespace mission
