/*
 * Watches the mission controller's zoom flag and starts a delayed routine when it changes. Zooming
 * in hides the sniper gun's first child and shows the scope picture; zooming out reverses both.
 * Neither does anything unless the gun is active.
 */
#include "mission/game_manager.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "mission/gameplay_controller.hpp"
#include "weapons/kv_gun.hpp"

namespace mission {

void GameManager::on_create() { engine::register_single_instance(Instance, *this); }

void GameManager::on_start() {
  if (engine::Entity* scope = engine().find_tagged(kScopeTag)) scopeImage = scope;
  if (engine::Entity* scope = scopeImage.get()) scope->set_active(false);
}

// A weapon set by the scene wins; otherwise the first active sniper gun, then the first inactive
// one, or null if there is none.
engine::Entity* GameManager::Sniper() {
  if (engine::Entity* set = sniper.get()) return set;
  engine::Entity* any = nullptr;
  for (weapons::kv_Gun* gun : engine().find_every<weapons::kv_Gun>(true)) {
    if (gun->Info.Type != weapons::GunType::Sniper) continue;
    if (gun->entity().active_in_tree()) return &gun->entity();
    if (!any) any = &gun->entity();
  }
  return any;
}

void GameManager::after_frame() {
  const GameplayController* controller = GameplayController::Instance.get();
  if (!controller || controller->isZoom == followedZoom_) return;
  // Remembered before the routine starts, so one flag change starts one routine.
  followedZoom_ = controller->isZoom;
  start_routine(followedZoom_ ? ZoomIn() : ZoomOut());
}

engine::Routine GameManager::ZoomIn() {
  engine::WeakRef<engine::Entity> gun = Sniper();
  if (!gun || !gun->active_in_tree()) co_return;
  co_await engine::wait_seconds(kSwapDelay);
  // The weak reference is tested again because the gun may be gone after the wait.
  if (gun && !gun->children().empty()) gun->children().front()->set_active(false);
  if (engine::Entity* scope = scopeImage.get()) scope->set_active(true);
}

engine::Routine GameManager::ZoomOut() {
  engine::WeakRef<engine::Entity> gun = Sniper();
  if (!gun || !gun->active_in_tree()) co_return;
  co_await engine::wait_seconds(kSwapDelay);
  if (engine::Entity* scope = scopeImage.get()) scope->set_active(false);
  if (gun && !gun->children().empty()) gun->children().front()->set_active(true);
}

}  // namespace mission
