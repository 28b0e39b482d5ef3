#pragma once
// The plain settings of a floating health bar: where its text sits and how it fades.
namespace kit {

/// Where a bar's health text sits.
enum class HealthInfoAlignment { top = 0, center = 1, bottom = 2 };

/// The highlight after a change of health.
struct OnHit {
  /// Fade toward `defaultAlpha` per frame once the highlight is over (0 or less: at once).
  float fadeSpeed = 0.1f;
  /// Transparency while the highlight lasts.
  float onHitAlpha = 1.0f;
  /// Seconds of game time the highlight lasts after each change.
  float duration = 1.0f;
};

/// Transparency rules of a bar; speeds are per frame, not per second.
struct AlphaSettings {
  /// Damaged and not recently hit.
  float defaultAlpha = 0.7f;
  /// Fading out when off screen or too far.
  float defaultFadeSpeed = 0.1f;
  /// At full health (the name is the one the scenes use).
  float fullAplpha = 1.0f;
  float fullFadeSpeed = 0.1f;
  /// Dead.
  float nullAlpha = 0.0f;
  float nullFadeSpeed = 0.1f;
  OnHit onHit;
};

}  // namespace kit
