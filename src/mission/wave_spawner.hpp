#pragma once
// Brings in a wave of prepared soldiers (inactive scene objects) once the mission's kill count
// reaches `afterKill`; only once.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <cstdint>
#include <vector>

namespace mission {

class WaveSpawner : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::Entity>> army;
  std::int32_t afterKill = 0;
  bool once = true;

  void on_frame() override;
};

}  // namespace mission
