#pragma once
// What the renderer needs besides the engine's objects, gathered by the client from the game
// each frame: the level's sky, fog and ambient light, and the player's HUD feedback that no
// widget shows.
#include <glm/glm.hpp>

#include <optional>

namespace render {

/// Sky, fog and ambient light; the defaults suit a scene without a level (the menus).
struct SceneLook {
  glm::vec3 sky_zenith{0.16f, 0.22f, 0.32f};
  glm::vec3 sky_horizon{0.42f, 0.46f, 0.52f};
  glm::vec3 fog_color{0.42f, 0.46f, 0.52f};
  float fog_start = 80.0f;
  float fog_end = 400.0f;
  glm::vec3 ambient{0.35f, 0.37f, 0.42f};
};

struct HudFeedback {
  /// Where the last hit came from (degrees around the player's facing, 0 ahead, 90 right) and
  /// how strongly to show it (0 to 1).
  float hit_angle_degrees = 0.0f;
  float hit_alpha = 0.0f;
  /// The player's health as a fraction, for the red edge of a badly hurt player (nothing: no player).
  std::optional<float> health_fraction;
  /// The hit marker round the crosshair after one of the player's rounds struck someone (0 to 1).
  float hit_marker_alpha = 0.0f;
};

struct FrameView {
  SceneLook look;
  bool has_level = false;
  HudFeedback hud;
  /// The layer of the first-person gun models, drawn over the world (-1: none).
  int viewmodel_layer = -1;
  /// Hide the gun models (looking through a scope).
  bool hide_viewmodel = false;
};

}  // namespace render
