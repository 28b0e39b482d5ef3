#pragma once
// Easing curves: map a tween's progress t (0..1) to how far along its value is. Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1; the back curves overshoot in between.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
};

/// The curve a tween uses unless told otherwise: starts briskly and settles (out-quad).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The curve's value at `t`; t is clamped to 0..1.
float ease_value(Ease ease, float t);

std::string_view ease_name(Ease ease);

}  // namespace engine
