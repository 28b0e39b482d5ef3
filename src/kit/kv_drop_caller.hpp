#pragma once
// A called-in supply drop: after the delay it announces the drop at its place (the hub's air-drop
// event), leaves its effect there and removes itself.
#include "engine/component.hpp"
#include "engine/template.hpp"

#include <cstdint>
#include <memory>

namespace kit {

class kv_DropCaller : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> DestroyEffect;
  std::int32_t KitID = 0;

  void SetUp(std::int32_t kitToCall, float delay);

 private:
  engine::Routine Drop(float delay);
  bool set_up_ = false;
};

}  // namespace kit
