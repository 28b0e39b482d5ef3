#pragma once
// The sprites every client draws without image files, by the names an Image's `sprite` takes.
// An empty sprite is a plain rectangle of the image's colour; a name the client does not know is
// drawn the same way. Icons are white shapes on transparency, tinted by the image's colour.
#include <string_view>

namespace engine::sprites {

// Shapes (scaled to the image's rectangle).
inline constexpr std::string_view kRounded = "rounded";    // rounded corners, for panels and cards
inline constexpr std::string_view kPill = "pill";          // fully rounded ends, for buttons and badges
inline constexpr std::string_view kCircle = "circle";
inline constexpr std::string_view kRound = "round";        // the same as "circle"
inline constexpr std::string_view kRing = "ring";
inline constexpr std::string_view kGradient = "gradient";  // the colour at the bottom fading out upward
inline constexpr std::string_view kShadow = "shadow";      // a soft drop shadow filling the rectangle
inline constexpr std::string_view kVignette = "vignette";  // darkened edges over the whole rectangle
/// The colour everywhere but a clear round sight in the middle, with a thin reticle.
inline constexpr std::string_view kScopeOverlay = "scope_overlay";
inline constexpr std::string_view kLightRays = "light_rays";  // a burst of soft rays from the centre
inline constexpr std::string_view kMedal = "medal";            // a round medal with a star and ribbon tails

// Icons: "icon_" and one of these names ("icon_pause", "icon_star", ...); the bare name ("star")
// works too.
inline constexpr std::string_view kIconPrefix = "icon_";
inline constexpr std::string_view kIconNames[] = {
    "pause", "play",  "gear", "back",  "close", "check", "star",   "lock",  "coin",   "grenade", "medkit", "reload",
    "home",  "cart",  "skull", "target", "heart", "plus", "minus", "arrow", "sound", "music",   "trophy", "bullet",
    "gift",  "clock", "user", "video",
};

}  // namespace engine::sprites
