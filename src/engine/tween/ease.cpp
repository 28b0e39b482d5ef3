/*
 * Turns a tween's progress into its eased position with closed formulas and no state. The ends are
 * settled before the switch, so the formulas see only t strictly between 0 and 1. The In curves
 * use t, the Out curves the mirrored u = 1 - t, and the InOut curves join two half-size copies at
 * t = 0.5.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kBack = 1.70158f;          // the usual overshoot, about 10 %
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float ease_value(Ease ease, float t) {
  // Comparisons with not-a-number are false, so the negated test catches it where t <= 0 would let
  // it through.
  if (!(t > 0.0f)) return 0.0f;  // also not-a-number
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    // For example, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves meet at 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    // Just after 0 this is already 2^-10, about 0.001; the exact 0 comes from the early return.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    // Dips to about -0.1 near t = 0.42 before rising.
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.0f - (kBack + 1.0f) * u * u * u + kBack * u * u;
    case Ease::InOutBack: {
      const float k = kBackInOut;
      return t < 0.5f ? (4.0f * t * t * ((k + 1.0f) * 2.0f * t - k)) * 0.5f
                      : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * ((k + 1.0f) * (2.0f * t - 2.0f) + k) + 2.0f) * 0.5f;
    }
  }
  return t;
}

std::string_view ease_name(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "linear";
    case Ease::InQuad: return "in-quad";
    case Ease::OutQuad: return "out-quad";
    case Ease::InOutQuad: return "in-out-quad";
    case Ease::InCubic: return "in-cubic";
    case Ease::OutCubic: return "out-cubic";
    case Ease::InOutCubic: return "in-out-cubic";
    case Ease::InQuart: return "in-quart";
    case Ease::OutQuart: return "out-quart";
    case Ease::InOutQuart: return "in-out-quart";
    case Ease::InExpo: return "in-expo";
    case Ease::OutExpo: return "out-expo";
    case Ease::InOutExpo: return "in-out-expo";
    case Ease::InBack: return "in-back";
    case Ease::OutBack: return "out-back";
    case Ease::InOutBack: return "in-out-back";
  }
  return "unknown";
}

}  // namespace engine
