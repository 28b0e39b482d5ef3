#pragma once
// Physics layers and masks, and how queries treat trigger colliders.
#include <cstdint>

namespace engine {

/// One bit per layer (bit n is layer n, 0 to 31).
using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
/// Layer whose colliders default queries pass through (aim rays, bullets with the default mask).
inline constexpr int kIgnoreRaysLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// Every layer except the ignore-ray cast layer: the mask queries use when none is given.
inline constexpr LayerMask kDefaultRayLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaysLayer);

/// The mask bit of `layer`; 0 for a layer outside 0 to 31.
constexpr LayerMask layer_bit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (LayerMask{1} << layer) : LayerMask{0};
}

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
  UseGlobal,  ///< the world's `queries_hit_triggers` setting (true unless changed)
  Ignore,
  Collide,
};

}  // namespace engine
