/*
 * Bounds the fill fraction before storing it.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN is tested first because std::clamp would pass it through.
void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace engine
