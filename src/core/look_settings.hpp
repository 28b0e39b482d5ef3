#pragma once
// Look sensitivity defaults of the first-person rig.

namespace kit {

/// The rig's default look sensitivity ("vosk.settings.sensitivity" on a first run).
inline constexpr float kDefaultLookSensitivity = 3.0f;

/// The aiming sensitivity that goes with a look sensitivity `v` (written whenever `v` changes).
constexpr float aim_sensitivity_for(float v) { return v * 0.5f - 1.0f; }

}  // namespace kit
