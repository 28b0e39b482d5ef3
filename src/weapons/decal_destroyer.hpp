#pragma once
// Removes an impact decal (or blood) `lifeTime` seconds after it is shown: a pooled one goes back
// to the object pool, any other is destroyed.
#include "engine/component.hpp"

namespace weapons {

class DecalDestroyer : public engine::Component {
 public:
  bool Pooled = true;
  float lifeTime = 5.0f;

  void on_enabled() override;

 private:
  engine::Routine Expire();
};

}  // namespace weapons
