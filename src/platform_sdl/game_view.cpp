/*
 * Finds the level environment, the player's damage and controller, the crosshair and the scope in
 * the scene, holds them by weak reference and turns their state into a render::FrameView. Both
 * gather and the member is_playing refresh the references first, so either may be called first in
 * a frame. A reference can still be empty afterwards, and gather then leaves the fields it feeds
 * at their defaults. The free is_playing applies the same test to components it searches for on
 * each call.
 */
#include "platform_sdl/game_view.hpp"

#include "engine/engine.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/game_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/level_environment.hpp"

#include <algorithm>

namespace client {
namespace {

// How long the hit marker shows after a round lands.
constexpr double kHitMarkerSeconds = 0.3;

// A missing controller means not playing, but a missing damage component or mission instance does
// not block play: only one that exists can report death or the mission's end.
bool playing_with(engine::Engine& engine, const kit::kv_PlayerController* controller, const kit::kv_PlayerDamage* damage) {
  if (engine.clock().speed() <= 0.0f) return false;
  if (!controller || !controller->is_live() || !controller->isControlable) return false;
  if (damage && damage->is_live() && damage->isDead()) return false;
  if (const mission::GameplayController* mission = mission::GameplayController::Instance.get();
      mission && (mission->isLevelCompleted || mission->isLevelFailed))
    return false;
  return true;
}

}  // namespace

// One timer serves all five references, so a component lost 0.1 s after a search can stay missing
// for another 0.4 s and callers must still test for it. A different engine drops every reference
// and makes the next search immediate.
void GameView::refresh(engine::Engine& engine) {
  if (engine_ != &engine) {
    engine_ = &engine;
    next_search_ = -1.0;
    level_ = nullptr;
    damage_ = nullptr;
    controller_ = nullptr;
    crosshair_ = nullptr;
    scope_ = nullptr;
  }
  const auto live = [](const auto& ref) { return ref.get() && ref.get()->is_live(); };
  if (live(level_) && live(damage_) && live(controller_) && live(crosshair_) && scope_.get()) return;
  const double now = engine.clock().real_seconds();
  if (now < next_search_) return;
  next_search_ = now + 0.5;
  if (!live(level_)) level_ = scenes::LevelEnvironment::active(engine);
  if (!live(damage_)) damage_ = engine.find_first<kit::kv_PlayerDamage>();
  if (!live(controller_)) controller_ = engine.find_first<kit::kv_PlayerController>();
  if (!live(crosshair_)) crosshair_ = engine.find_first<kit::kv_Crosshair>();
  if (!scope_.get()) scope_ = engine.find_tagged(mission::GameManager::kScopeTag);
}

render::FrameView GameView::gather(engine::Engine& engine) {
  refresh(engine);
  render::FrameView view;
  view.viewmodel_layer = kit::kGunRigLayer;
  if (scenes::LevelEnvironment* env = level_.get(); env && env->is_live()) {
    const core::LevelLook& look = env->look();
    view.has_level = true;
    view.look.sky_zenith = look.sky_zenith;
    view.look.sky_horizon = look.sky_horizon;
    view.look.fog_color = look.fog_color;
    view.look.fog_start = look.fog_start;
    view.look.fog_end = look.fog_end;
    view.look.ambient = look.ambient_color * std::max(look.ambient_intensity, 0.0f);
  }
  if (const kit::kv_PlayerDamage* damage = damage_.get(); damage && damage->is_live()) {
    view.hud.hit_angle_degrees = damage->HitAngle();
    view.hud.hit_alpha = damage->isDead() ? 0.0f : damage->HitIndicatorAlpha();
    // Without a positive maximum the default fraction stands, which avoids dividing by zero.
    if (damage->maxHealth > 0.0f) view.hud.health_fraction = std::clamp(damage->health / damage->maxHealth, 0.0f, 1.0f);
  }
  // A round that landed shows for a moment round the crosshair.
  if (const kit::kv_Crosshair* c = crosshair_.get(); c && c->is_live() && !c->hidden) {
    const double since = engine.clock().game_seconds() - c->lastHitTime;
    // Fades linearly from 1 at the hit: after 0.1 s it is 1 - 0.1 / 0.3 = 0.67, and from 0.3 s on
    // it is 0.
    if (since >= 0.0) view.hud.hit_marker_alpha = static_cast<float>(std::clamp(1.0 - since / kHitMarkerSeconds, 0.0, 1.0));
  }
  // Looking through the scope hides the gun (the overlay is the scope).
  if (const engine::Entity* scope = scope_.get()) view.hide_viewmodel = scope->active_in_tree();
  return view;
}

bool GameView::is_playing(engine::Engine& engine) {
  refresh(engine);
  return playing_with(engine, controller_.get(), damage_.get());
}

bool is_playing(engine::Engine& engine) {
  return playing_with(engine, engine.find_first<kit::kv_PlayerController>(), engine.find_first<kit::kv_PlayerDamage>());
}

bool quit_requested(engine::Engine& engine) {
  return engine.quit_requested() || frontend::MainMenuManager::quitRequested.get();
}

}  // namespace client
