/*
 * Spawns a copy of the bar template under a shared root on the canvas and drives it from the
 * character's health and position. The physics step places the bar and moves its fill and
 * background; the frame step works out depth, text, transparency and size. Within a frame the
 * order matters: depth and line of sight are refreshed before the transparency that depends on
 * them, and the full health is raised last. Both steps do nothing while the bar is inert, its copy
 * is gone or the match has finished.
 */
#include "kit/health_bar.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/healthbar_root.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

// Where a bar waits until its first placement: far outside any screen.
constexpr glm::vec2 kParkedPosition{-1000.0f, -1000.0f};
// Below this divisor the character is at or behind the camera: the bar keeps its last size
// instead of growing without bound (or turning inside out).
constexpr float kMinimumDivisor = 0.01f;

// Lands exactly on the target once it is within one step, so a fade never overshoots: 0.95 towards
// 1 by 0.1 gives 1.
float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

engine::UiRoot* find_health_canvas(const engine::Engine& engine) {
  engine::Entity* object = engine.find_tagged(HealthBar::kCanvasTag);
  return object ? object->find<engine::UiRoot>() : nullptr;
}

}  // namespace

void HealthBar::on_create() {
  thisT = &transform();
  canvas = find_health_canvas(engine());
  // The first reading counts as full health until on_frame sees a larger one.
  defaultHealth = lastHealth = GetCurrentHealth();
}

void HealthBar::on_start() {
  if (!HealthbarPrefab.valid()) {
    engine::log::warn("{}", kMissingTemplateWarning);
    inert_ = true;
    return;
  }
  // A second look, for a canvas that was created after this character.
  if (!canvas) canvas = find_health_canvas(engine());
  if (!canvas) {
    engine::log::warn("HealthBar on \"{}\": no canvas tagged \"{}\" in the scene, the bar stays hidden",
                      entity().name, kCanvasTag);
    inert_ = true;
    return;
  }

  // The root: the canvas's own "HealthbarRoot", or a new one.
  engine::Entity& canvas_object = canvas->entity();
  // The first bar to start creates the root; later ones find it by name and share it.
  engine::Entity* root = canvas_object.find_child(kRootName);
  if (!root) {
    root = &engine().create_entity(kRootName, &canvas_object);
    engine::UiRect::of(*root).set_layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->add<HealthbarRoot>();
  }
  healthbarRoot = root;

  engine::Entity& bar = engine().spawn(HealthbarPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), root);
  bar.name = "HealthBar";
  healthbar = &bar;
  // A root that was already in the scene may lack the ordering component; its bars then go
  // unordered.
  if (auto* order = root->find<HealthbarRoot>()) order->Register(bar, *this);
  engine::UiRect& bar_rect = engine::UiRect::of(bar);
  bar_rect.set_screen_position(kParkedPosition);
  healthbarPosition = kParkedPosition;

  canvasGroup = bar.find<engine::UiGroup>();
  // The group is added when the template has none, because the lines below use canvasGroup without
  // a check. The child parts are optional, and later steps test each for null.
  if (!canvasGroup) canvasGroup = &bar.add<engine::UiGroup>();
  if (engine::Entity* fill = bar.find_child("Health")) healthVolume = fill->find<engine::Image>();
  if (engine::Entity* back = bar.find_child("Background")) backGround = back->find<engine::Image>();
  if (engine::Entity* info = bar.find_child("HealthInfo")) {
    if (auto* text = info->find<engine::Text>()) {
      healthInfo = text;
      text->best_fit = true;
      text->min_size = 1;
      text->max_size = 500;
      text->alignment = engine::TextAnchor::MiddleCenter;
      healthInfoPosition = engine::UiRect::of(*info).anchor_offset();
    }
  }

  // Kept because update_size overwrites the bar's size: each new size is worked out from this one,
  // so the scaling does not pile up from frame to frame.
  healthbarSize = bar_rect.size_offset();
  canvasGroup->alpha = alphaSettings.fullAplpha;
  canvasGroup->interactable = false;
  // The bar floats over the screen and must not swallow presses meant for what lies beneath.
  canvasGroup->blocks_presses = false;
  cam = engine::Camera::main(engine());
}

void HealthBar::on_enabled() {
  // The copy does not exist until on_start has run, so an earlier call does nothing.
  if (auto* bar = healthbar.get()) bar->set_active(true);
}

void HealthBar::on_disabled() {
  // A character taken out of play (a region's group switched off) must not leave its bar frozen on screen.
  if (auto* bar = healthbar.get()) bar->set_active(false);
}

// The copy hangs under the canvas, not under the character, so it would outlive him if it were not
// destroyed here.
void HealthBar::on_destroyed() {
  if (auto* bar = healthbar.get()) engine().destroy(*bar);
}

// The steps dereference healthbar after this test, so the null check here must stay.
bool HealthBar::skipped() const { return inert_ || !healthbar || MatchFinished.get(); }

glm::vec3 HealthBar::AnchorPoint() const {
  const glm::vec3 origin = thisT ? thisT->position() : transform().position();
  return origin + glm::vec3(0.0f, yOffset, 0.0f);
}

bool HealthBar::IsVisible() const {
  const engine::Camera* camera = cam.get();
  if (!camera) return false;
  engine::UiSystem& ui = engine::UiSystem::of(engine());
  const glm::vec3 screen = camera->world_to_screen_point(AnchorPoint(), ui.screen_size());
  // A point behind the camera projects mirrored, which is not "on screen".
  if (!(screen.z > 0.0f)) return false;
  // The whole screen stands in when the canvas or its rectangle is gone.
  engine::Rect pixels{glm::vec2(0.0f), ui.screen_size()};
  if (const engine::UiRoot* c = canvas.get())
    if (const auto* rect = c->entity().find<engine::UiRect>()) pixels = rect->screen_rect();
  return pixels.contains(glm::vec2(screen));
}

glm::vec3 HealthBar::SightPoint() const {
  if (const engine::Entity* target = sightTarget.get()) return target->transform().position();
  const glm::vec3 origin = thisT ? thisT->position() : transform().position();
  return origin + glm::vec3(0.0f, sightHeight, 0.0f);
}

// lastHitTime_ starts far in the past, so a fighter who was never hit gets no grace period. After
// a hit at 10 s with the default 2 s, the bar may be hidden from 12 s on.
bool HealthBar::HiddenOutOfSight() const {
  if (!hideOutOfSight || inSight_) return false;
  const float now = static_cast<float>(engine().clock().game_seconds());
  return now - lastHitTime_ >= shownAfterHitSeconds;
}

void HealthBar::update_sight(const engine::Camera& camera, float now) {
  if (!hideOutOfSight) {
    inSight_ = true;
    return;
  }
  // Between looks inSight_ keeps the last answer. The first look is due at once, since
  // nextSightCheck_ starts below zero.
  if (now < nextSightCheck_) return;
  nextSightCheck_ = now + std::max(sightCheckSeconds, 0.0f);
  ++sightChecks_;
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 point = SightPoint();
  const glm::vec3 to = point - eye;
  const float distance = glm::length(to);
  // A hair short of the point, so a wall the head touches does not count against it.
  const float reach = distance - 0.05f;
  // A point within 0.05 of the eye counts as seen. That test comes first and also keeps a zero
  // distance from reaching the division.
  inSight_ = !(reach > 0.0f) || !engine::Physics::of(engine())
                                       .cast_ray(eye, to / distance, reach, sightBlockers, engine::QueryTriggers::Ignore)
                                       .has_value();
}

void HealthBar::OnDeath() {
  if (auto* group = canvasGroup.get()) group->alpha = alphaSettings.nullAlpha;
}

void HealthBar::on_physics_step() {
  if (skipped()) return;
  engine::Camera* camera = cam.get();
  // Picks up a new main camera after the old one is gone; the bar moves again from the next step.
  if (!camera) {
    cam = engine::Camera::main(engine());
    return;
  }

  // Follow the character.
  engine::UiSystem& ui = engine::UiSystem::of(engine());
  const glm::vec3 screen = camera->world_to_screen_point(AnchorPoint(), ui.screen_size());
  engine::UiRect::of(*healthbar).set_screen_position(glm::vec2(screen));

  // Fill, and the background sinking after it at 100 health points per second.
  const float health = GetCurrentHealth();
  // A full health of zero gives an empty bar instead of a division by zero.
  float fill = defaultHealth > 0.0f ? health / defaultHealth : 0.0f;
  if (auto* volume = healthVolume.get()) {
    volume->set_fill_amount(fill);
    // Read back so that the background is compared with the value the image really holds.
    fill = volume->fill_amount();
  } else {
    fill = std::clamp(std::isnan(fill) ? 0.0f : fill, 0.0f, 1.0f);
  }
  if (auto* back = backGround.get()) {
    float lag = back->fill_amount();
    // The background trails by at most 0.1. If health drops from 100 to 40 of 100, the fill is 0.4
    // and the background jumps from 1 to 0.5, then sinks by 0.02 in a step of 0.02 s until they
    // meet.
    if (lag > fill + 0.1f) lag = fill + 0.1f;
    if (lag > fill && defaultHealth > 0.0f) {
      // Never below the fill: the two meet exactly instead of crossing for a step.
      lag = std::max(fill, lag - engine().clock().frame_seconds() * 100.0f / defaultHealth);
    } else {
      // After healing the background joins the fill at once; it lags only behind losses.
      lag = fill;
    }
    back->set_fill_amount(lag);
  }
}

void HealthBar::on_frame() {
  if (skipped()) return;
  if (!cam) cam = engine::Camera::main(engine());
  engine::Camera* camera = cam.get();
  if (!camera) return;

  // Depth along the view.
  const engine::Transform& view = camera->transform();
  // Negative when the character is behind the camera.
  camDistance = glm::dot(thisT->position() - view.position(), view.forward());

  const float health = GetCurrentHealth();

  // The "health / full" label, when it is wanted.
  if (auto* text = healthInfo.get())
    text->text = showHealthInfo ? fmt::format("{} / {}", health, defaultHealth) : std::string();

  // A change restarts the highlight; a loss is a hit, which shows the bar for a while even
  // out of sight.
  const float now = static_cast<float>(engine().clock().game_seconds());
  // Must run before lastHealth is overwritten below. Healing restarts the highlight too, but does
  // not count as a hit.
  if (health < lastHealth) lastHitTime_ = now;
  if (health != lastHealth) {
    rate = now + alphaSettings.onHit.duration;
    lastHealth = health;
  }

  // Transparency (after a fresh look along the line of sight when one is due).
  update_sight(*camera, now);
  update_alpha(health);

  // No negative health.
  if (health < 0.0f) healthLink.Set(0.0f);

  // Size and text place.
  update_size();

  // The full value only grows.
  if (health > defaultHealth) defaultHealth = health;
}

// The first matching case wins: hidden, then dead, then hurt, then at full health. The fade speeds
// are amounts per call, not per second, and a speed of zero or less jumps straight to the target.
void HealthBar::update_alpha(float health) {
  engine::UiGroup* group = canvasGroup.get();
  if (!group) return;
  const AlphaSettings& s = alphaSettings;
  const float now = static_cast<float>(engine().clock().game_seconds());
  float alpha = group->alpha;
  if (OutDistance() || !IsVisible() || HiddenOutOfSight()) {
    alpha = s.defaultFadeSpeed <= 0.0f ? 0.0f : move_towards(alpha, 0.0f, s.defaultFadeSpeed);
  } else if (health <= 0.0f) {
    const engine::Image* back = backGround.get();
    // A dead character's bar holds its transparency until the background has drained to zero, and
    // only then fades. Without a background there is nothing to wait for.
    const bool emptied = !back || back->fill_amount() <= 0.0f;
    if (s.nullFadeSpeed <= 0.0f)
      alpha = s.nullAlpha;
    else if (emptied)
      alpha = move_towards(alpha, s.nullAlpha, s.nullFadeSpeed);
  } else if (health != defaultHealth) {
    // Health above the old full value also lands here for one frame, because on_frame raises
    // defaultHealth only after this call.
    if (now < rate)
      alpha = s.onHit.onHitAlpha;
    else
      alpha = s.onHit.fadeSpeed <= 0.0f ? s.defaultAlpha : move_towards(alpha, s.defaultAlpha, s.onHit.fadeSpeed);
  } else {
    alpha = s.fullFadeSpeed <= 0.0f ? s.fullAplpha : move_towards(alpha, s.fullAplpha, s.fullFadeSpeed);
  }
  group->alpha = alpha;
}

void HealthBar::update_size() {
  // With keepSize the divisor grows with depth, so distant bars shrink: depth 10 and scale 2 give
  // 5, and a template 100 wide is drawn 20 wide. A size offset of 50 lowers the divisor to 4.5 and
  // widens the bar to about 22.
  dist = keepSize ? camDistance / scale : scale;
  const float divisor_x = dist - sizeOffsets.x / 100.0f;
  const float divisor_y = dist - sizeOffsets.y / 100.0f;
  // Written as negated comparisons so that a NaN, as from zero depth over zero scale, is turned
  // away too.
  if (!(divisor_x > kMinimumDivisor) || !(divisor_y > kMinimumDivisor)) return;

  const glm::vec2 bar_size{healthbarSize.x / divisor_x, healthbarSize.y / divisor_y};
  engine::UiRect::of(*healthbar).set_size_offset(bar_size);

  engine::Text* text = healthInfo.get();
  if (!text) return;
  const glm::vec2 text_size = bar_size * (healthInfoSize / 10.0f);
  engine::UiRect& text_rect = engine::UiRect::of(text->entity());
  text_rect.set_size_offset(text_size);
  // Half the bar's height plus half the text's: a bar of 20 and a text of 30 give 25, which sets
  // centred boxes edge to edge.
  const float y = bar_size.y + (text_size.y - bar_size.y) * 0.5f;
  switch (healthInfoAlignment) {
    case HealthInfoAlignment::top: text_rect.set_anchor_offset({healthInfoPosition.x, y}); break;
    case HealthInfoAlignment::center: text_rect.set_anchor_offset({0.0f, 0.0f}); break;
    // The mirror image of top: the sideways offset changes sign along with the height.
    case HealthInfoAlignment::bottom: text_rect.set_anchor_offset({-healthInfoPosition.x, -y}); break;
  }
}

}  // namespace kit
