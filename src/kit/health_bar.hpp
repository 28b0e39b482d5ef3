#pragma once
// A floating health bar over a character (the player or an enemy): a screen-space bar that follows
// a point above the character, fills with the health read through `healthLink`, lags a lighter
// background behind a loss and fades with the fight. Every bar lives under the object
// "HealthbarRoot" on the canvas tagged "HealthCanvas", which orders them by distance.
//
// Put the component on the character, set `healthLink` and `HealthbarPrefab` before the object
// wakes (build it inside a template or a batch), and make sure the scene has the canvas
// (build_health_canvas). Without a template the bar logs a warning and stays inert.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/physics/layers.hpp"
#include "engine/template.hpp"
#include "engine/statics.hpp"
#include "kit/health_bar_settings.hpp"
#include "kit/remote_field.hpp"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class UiRoot;
class UiGroup;
class Entity;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace kit {

class HealthBar : public engine::Component {
 public:
  /// The warning of a bar without a template.
  static constexpr const char* kMissingTemplateWarning =
      "HealthbarPrefab is empty, please assign your healthbar prefab in inspector";
  static constexpr const char* kCanvasTag = "HealthCanvas";
  static constexpr const char* kRootName = "HealthbarRoot";

  /// Set by the match-finish screen of a match: while true, no bar moves, fades or reorders.
  static inline engine::ResettableStatic<bool> MatchFinished{false};

  // --- Settings (the scene sets them; defaults from construction) ---
  /// The component and field that hold the health.
  RemoteFloatHealth healthLink;
  /// The bar's visual template (a UiRect root with children "Health", "Background",
  /// "HealthInfo" and a UiGroup on the root).
  engine::Template HealthbarPrefab;
  /// Height of the bar's anchor above the character's origin.
  float yOffset = 0.0f;
  /// Scale the bar with the distance from the camera.
  bool keepSize = true;
  /// Size divisor.
  float scale = 1.0f;
  /// Size correction, in hundredths.
  glm::vec2 sizeOffsets{0.0f};
  /// Hide the bar beyond `drawDistance`.
  bool DrawOFFDistance = false;
  float drawDistance = 10.0f;
  /// Show "current / full" as text.
  bool showHealthInfo = false;
  HealthInfoAlignment healthInfoAlignment = HealthInfoAlignment::center;
  /// Text size relative to the bar, in tenths.
  float healthInfoSize = 10.0f;
  AlphaSettings alphaSettings;
  /// A bar seen through a wall gives a hidden fighter away: with this set the bar shows only while
  /// the camera has a clear line to him (or for a while after he was hit).
  bool hideOutOfSight = false;
  /// The point the camera must see (a fighter's head); without one, `sightHeight` above his origin.
  engine::WeakRef<engine::Entity> sightTarget;
  float sightHeight = 1.5f;
  /// Game seconds between two looks, one ray each: a few a second is enough for a fade.
  float sightCheckSeconds = 0.25f;
  /// Game seconds a bar stays up after a hit, seen or not.
  float shownAfterHitSeconds = 2.0f;
  /// What hides a fighter: the level and its props (not other people).
  engine::LayerMask sightBlockers = engine::layer_bit(0);

  // --- State (taken at start) ---
  /// The fill and the lagging background (children "Health" and "Background").
  engine::WeakRef<engine::Image> healthVolume;
  engine::WeakRef<engine::Image> backGround;
  /// The child "HealthInfo".
  engine::WeakRef<engine::Text> healthInfo;
  /// The bar's transparency.
  engine::WeakRef<engine::UiGroup> canvasGroup;
  /// Layout values computed at start: the bar's first position, the template's size and the
  /// text's anchored position.
  glm::vec2 healthbarPosition{0.0f};
  glm::vec2 healthbarSize{0.0f};
  glm::vec2 healthInfoPosition{0.0f};
  /// The character.
  engine::Transform* thisT = nullptr;
  /// The full health (the largest value seen).
  float defaultHealth = 0.0f;
  /// Health at the last change.
  float lastHealth = 0.0f;
  /// Depth of the character along the camera's view.
  float camDistance = 0.0f;
  /// Current size divisor.
  float dist = 0.0f;
  /// Spare value kept for scenes that set it; no step reads it.
  float pos = 0.0f;
  /// Game time at which the on-hit highlight ends.
  float rate = 0.0f;
  engine::WeakRef<engine::Camera> cam;
  engine::WeakRef<engine::Entity> healthbarRoot;
  engine::WeakRef<engine::UiRoot> canvas;
  /// The bar's own copy of the template (null while inert).
  engine::WeakRef<engine::Entity> healthbar;

  // --- Operations ---
  /// Sets the bar's transparency to `nullAlpha` at once (a character died).
  void OnDeath();
  float GetDefaultHealth() const { return defaultHealth; }
  float GetCurrentHealth() const { return healthLink.Get(); }
  /// The bar's anchor projects inside the canvas's pixel rectangle, in front of the camera.
  bool IsVisible() const;
  /// `DrawOFFDistance` is set and the character is deeper than `drawDistance`.
  bool OutDistance() const { return DrawOFFDistance && camDistance > drawDistance; }
  /// The world point the bar follows (`yOffset` above the character).
  glm::vec3 AnchorPoint() const;
  /// True when the bar has no template (it then does nothing).
  bool IsInert() const { return inert_; }
  /// The world point the camera must see for the bar to show (see `hideOutOfSight`).
  glm::vec3 SightPoint() const;
  /// The camera saw the sight point at the last look (always true without `hideOutOfSight`).
  bool InSight() const { return inSight_; }
  /// Rays cast so far for the line of sight.
  int SightChecks() const { return sightChecks_; }
  /// The bar is held hidden because its fighter is out of sight and was not hit lately.
  bool HiddenOutOfSight() const;

  /// Finds the canvas and reads the first health (when the character's object is created).
  void on_create() override;
  /// Creates the bar's copy under the root.
  void on_start() override;
  /// Places the bar and moves the fill and the background (every physics step).
  void on_physics_step() override;
  /// Distance, text, transparency and size (every frame).
  void on_frame() override;
  /// The bar's copy shows and hides with its character, and goes with it.
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

 private:
  bool skipped() const;
  void update_alpha(float health);
  void update_size();
  void update_sight(const engine::Camera& camera, float now);

  bool inert_ = false;
  bool inSight_ = true;
  int sightChecks_ = 0;
  float nextSightCheck_ = -1.0f;
  float lastHitTime_ = -1.0e9f;
};

}  // namespace kit
