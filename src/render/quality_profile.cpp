#include "render/quality_profile.hpp"

#include <algorithm>

namespace render {

QualityProfile quality_profile(int level) {
  switch (std::clamp(level, 0, 3)) {
    case 0: return {0.7f, 0, 0.0f, false, 140.0f, 0, 2};
    case 1: return {0.85f, 1024, 45.0f, false, 220.0f, 0, 4};
    case 2: return {1.0f, 2048, 60.0f, true, 350.0f, 2, 8};
    default: return {1.0f, 2048, 80.0f, true, 600.0f, 4, 8};
  }
}

}  // namespace render
