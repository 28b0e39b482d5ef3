#pragma once
// The look of a floating health bar: a thin framed bar whose fill sits over a lighter lagging
// background, with an optional health text. Sizes are for a character one metre from the camera
// (a bar with `keepSize` shrinks with distance: about 80 x 9 canvas units at ten metres).
#include "engine/template.hpp"

#include <glm/glm.hpp>

namespace kit {

/// Fill colours: enemies in the warm red they wear, the player in green.
inline constexpr glm::vec4 kEnemyHealthColor{0.90f, 0.20f, 0.18f, 1.0f};
inline constexpr glm::vec4 kPlayerHealthColor{0.32f, 0.84f, 0.42f, 1.0f};
/// The template root's size in canvas units.
inline constexpr glm::vec2 kHealthBarTemplateSize{800.0f, 90.0f};

/// A bar template: root "HealthBar" (UiRect, UiGroup) with the children "Frame",
/// "Background", "Health" and "HealthInfo", drawn in that order.
engine::Template health_bar_template(glm::vec4 fill_color = kEnemyHealthColor);

}  // namespace kit
