#pragma once
// A material swap: at start each original material takes every property of its optimized twin,
// so whatever draws with the original draws the cheaper way from then on. The pairs are the
// scene's (the mission adds one at its lowest quality, see scenes/gameplay_graphics.cpp).
#include "engine/component.hpp"
#include "engine/renderables/material.hpp"

#include <vector>

namespace frontend {

class GraphicsController : public engine::Component {
 public:
  std::vector<engine::MaterialRef> originalMat;
  std::vector<engine::MaterialRef> optimizedMat;

  /// Copies optimizedMat[i] into originalMat[i] for every index both lists have.
  void on_start() override;
};

}  // namespace frontend
