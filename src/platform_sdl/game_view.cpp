#include "platform_sdl/game_view.hpp"

#include "engine/engine.hpp"
#include "frontend/main_menu_manager.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/game_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/level_environment.hpp"

#include <algorithm>

namespace client {

render::FrameView gather_frame_view(engine::Engine& engine) {
  render::FrameView view;
  view.viewmodel_layer = kit::kGunRigLayer;
  if (scenes::LevelEnvironment* env = scenes::LevelEnvironment::active(engine)) {
    const scenes::LevelLook& look = env->look();
    view.has_level = true;
    view.look.sky_zenith = look.sky_zenith;
    view.look.sky_horizon = look.sky_horizon;
    view.look.fog_color = look.fog_color;
    view.look.fog_start = look.fog_start;
    view.look.fog_end = look.fog_end;
    view.look.ambient = look.ambient_color * std::max(look.ambient_intensity, 0.0f);
  }
  if (const auto* damage = engine.find_first<kit::kv_PlayerDamage>()) {
    view.hud.hit_angle_degrees = damage->HitAngle();
    view.hud.hit_alpha = damage->isDead() ? 0.0f : damage->HitIndicatorAlpha();
    if (damage->maxHealth > 0.0f) view.hud.health_fraction = std::clamp(damage->health / damage->maxHealth, 0.0f, 1.0f);
  }
  // Looking through the scope hides the gun (the overlay is the scope).
  if (const engine::Entity* scope = engine.find_tagged(mission::GameManager::kScopeTag))
    view.hide_viewmodel = scope->active_in_tree();
  return view;
}

bool is_playing(engine::Engine& engine) {
  if (engine.clock().speed() <= 0.0f) return false;
  const auto* controller = engine.find_first<kit::kv_PlayerController>();
  if (!controller || !controller->isControlable) return false;
  if (const auto* damage = engine.find_first<kit::kv_PlayerDamage>(); damage && damage->isDead()) return false;
  if (const mission::GameplayController* mission = mission::GameplayController::Instance.get();
      mission && (mission->isLevelCompleted || mission->isLevelFailed))
    return false;
  return true;
}

}  // namespace client

namespace client {

bool quit_requested(engine::Engine& engine) {
  return engine.quit_requested() || frontend::MainMenuManager::quitRequested.get();
}

}  // namespace client
