#pragma once
// The game's one palette: dark slate panels, one amber accent for the action the player most
// likely wants, white type in three sizes. The menus take the plain entries; the mission's HUD and
// overlays, drawn over a moving 3-D view, take the kHud entries (a lighter slate, a warmer amber,
// pure white type). Every screen takes its colours from here.
#include <glm/glm.hpp>

namespace kit::style {

inline constexpr glm::vec4 kBackground{0.063f, 0.078f, 0.098f, 1.0f};
inline constexpr glm::vec4 kBackgroundBand{0.082f, 0.102f, 0.129f, 1.0f};
inline constexpr glm::vec4 kPanel{0.118f, 0.145f, 0.180f, 0.98f};
inline constexpr glm::vec4 kPanelOpaque{0.118f, 0.145f, 0.180f, 1.0f};
inline constexpr glm::vec4 kPanelRaised{0.161f, 0.196f, 0.239f, 1.0f};
inline constexpr glm::vec4 kPanelSunken{0.086f, 0.106f, 0.133f, 1.0f};
inline constexpr glm::vec4 kLine{0.235f, 0.282f, 0.337f, 1.0f};
inline constexpr glm::vec4 kScrim{0.0f, 0.0f, 0.0f, 0.72f};
inline constexpr glm::vec4 kAccent{1.0f, 0.690f, 0.125f, 1.0f};
inline constexpr glm::vec4 kAccentDim{0.557f, 0.400f, 0.106f, 1.0f};
inline constexpr glm::vec4 kOnAccent{0.075f, 0.063f, 0.035f, 1.0f};
inline constexpr glm::vec4 kText{0.949f, 0.957f, 0.969f, 1.0f};
inline constexpr glm::vec4 kTextMuted{0.604f, 0.647f, 0.694f, 1.0f};
inline constexpr glm::vec4 kLocked{0.290f, 0.325f, 0.376f, 1.0f};
inline constexpr glm::vec4 kSuccess{0.247f, 0.725f, 0.314f, 1.0f};
inline constexpr glm::vec4 kDanger{0.898f, 0.282f, 0.302f, 1.0f};

inline constexpr int kTitleSize = 44;
inline constexpr int kHeadingSize = 28;
inline constexpr int kBodySize = 22;
inline constexpr int kSmallSize = 16;

/// Space between neighbouring elements and from a panel's edge, in canvas units.
inline constexpr float kGap = 16.0f;
inline constexpr float kPadding = 24.0f;
/// The height of a top bar and of a standard button.
inline constexpr float kBarHeight = 84.0f;
inline constexpr float kButtonHeight = 60.0f;

// The mission's HUD and overlays (the 1280x720 mission canvas).
inline constexpr glm::vec4 kHudSlate{0.105f, 0.125f, 0.155f, 0.96f};
inline constexpr glm::vec4 kHudSlateRaised{0.18f, 0.21f, 0.26f, 1.0f};
inline constexpr glm::vec4 kHudLine{0.27f, 0.31f, 0.37f, 1.0f};
inline constexpr glm::vec4 kHudAccent{1.0f, 0.69f, 0.18f, 1.0f};
inline constexpr glm::vec4 kHudOnAccent{0.16f, 0.11f, 0.03f, 1.0f};
inline constexpr glm::vec4 kHudText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kHudTextMuted{0.68f, 0.72f, 0.78f, 1.0f};
inline constexpr glm::vec4 kHudDim{0.02f, 0.03f, 0.05f, 0.62f};
inline constexpr glm::vec4 kHudDanger{0.86f, 0.24f, 0.2f, 1.0f};
/// The see-through backing of the HUD's corner readouts.
inline constexpr glm::vec4 kHudGlass{0.07f, 0.09f, 0.12f, 0.55f};

inline constexpr int kHudTitleSize = 40;
inline constexpr int kHudHeadingSize = 26;
inline constexpr int kHudBodySize = 20;
inline constexpr int kHudSmallSize = 15;

}  // namespace kit::style
