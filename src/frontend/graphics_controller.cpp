/*
 * Overwrites the original materials in place, pair by pair, so objects that refer to them need no
 * reassignment.
 */
#include "frontend/graphics_controller.hpp"

#include "engine/log.hpp"

#include <algorithm>

namespace frontend {

void GraphicsController::on_start() {
  if (originalMat.size() != optimizedMat.size())
    engine::log::warn("graphics controller: {} original and {} optimized materials; the extra ones are left alone",
                      originalMat.size(), optimizedMat.size());
  const std::size_t pairs = std::min(originalMat.size(), optimizedMat.size());
  // Pairs with an empty side, or the same material on both sides, are skipped.
  for (std::size_t i = 0; i < pairs; ++i)
    if (originalMat[i] && optimizedMat[i] && originalMat[i] != optimizedMat[i])
      originalMat[i]->copy_properties_from(*optimizedMat[i]);
}

}  // namespace frontend
