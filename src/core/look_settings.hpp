#pragma once
// Look sensitivity defaults of the first-person rig.

#include <algorithm>
#include <cmath>

namespace kit {

/// The rig's default look sensitivity ("vosk.settings.sensitivity" on a first run).
inline constexpr float kDefaultLookSensitivity = 3.0f;

/// The aiming sensitivity that goes with a look sensitivity `v` (written whenever `v` changes).
constexpr float aim_sensitivity_for(float v) { return v * 0.5f - 1.0f; }

/// The field-of-view setting: degrees of horizontal view on a 4:3 screen.
inline constexpr float kMinFieldOfView = 70.0f;
inline constexpr float kMaxFieldOfView = 100.0f;

/// The camera's vertical field of view (degrees) for a horizontal setting `horizontal_4x3` on a
/// screen `aspect` wide per unit of height: screens wider than 4:3 keep the height and see more at
/// the sides; narrower ones (portrait) keep the setting's width and see more above and below.
inline float vertical_field_of_view(float horizontal_4x3, float aspect) {
  constexpr float kFourThirds = 4.0f / 3.0f;
  constexpr float kDegrees = 57.29577951f;
  const float h = std::clamp(std::isfinite(horizontal_4x3) ? horizontal_4x3 : kMinFieldOfView, kMinFieldOfView,
                             kMaxFieldOfView);
  const float a = std::isfinite(aspect) && aspect > 0.0f ? std::min(aspect, kFourThirds) : kFourThirds;
  return 2.0f * std::atan(std::tan(h / kDegrees * 0.5f) / a) * kDegrees;
}

}  // namespace kit
