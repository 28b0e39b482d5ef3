#pragma once
// A single leaf that slides up when anything walks into its trigger (people and soldiers alike).
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace mission {

class SlidingDoorLeaf;

class VertDoorManager : public engine::Component {
 public:
  engine::WeakRef<SlidingDoorLeaf> door1;

  void on_trigger_enter(engine::Collider& other) override;
  /// Opens the leaf unless it is open already; answers whether it started.
  bool Enter();
};

}  // namespace mission
