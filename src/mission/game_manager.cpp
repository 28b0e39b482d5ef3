#include "mission/game_manager.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "mission/gameplay_controller.hpp"
#include "weapons/kv_gun.hpp"

namespace mission {

void GameManager::awake() { engine::register_single_instance(Instance, *this); }

void GameManager::start() {
  if (engine::GameObject* scope = engine().find_with_tag(kScopeTag)) scopeImage = scope;
  if (engine::GameObject* scope = scopeImage.get()) scope->set_active(false);
}

engine::GameObject* GameManager::Sniper() {
  if (engine::GameObject* set = sniper.get()) return set;
  engine::GameObject* any = nullptr;
  for (weapons::kv_Gun* gun : engine().find_objects_of_type<weapons::kv_Gun>(true)) {
    if (gun->Info.Type != weapons::GunType::Sniper) continue;
    if (gun->game_object().active_in_hierarchy()) return &gun->game_object();
    if (!any) any = &gun->game_object();
  }
  return any;
}

void GameManager::late_update() {
  const GameplayController* controller = GameplayController::Instance.get();
  if (!controller || controller->isZoom == followedZoom_) return;
  followedZoom_ = controller->isZoom;
  start_routine(followedZoom_ ? ZoomIn() : ZoomOut());
}

engine::Routine GameManager::ZoomIn() {
  engine::WeakRef<engine::GameObject> gun = Sniper();
  if (!gun || !gun->active_in_hierarchy()) co_return;
  co_await engine::wait_seconds(kSwapDelay);
  if (gun && !gun->children().empty()) gun->children().front()->set_active(false);
  if (engine::GameObject* scope = scopeImage.get()) scope->set_active(true);
}

engine::Routine GameManager::ZoomOut() {
  engine::WeakRef<engine::GameObject> gun = Sniper();
  if (!gun || !gun->active_in_hierarchy()) co_return;
  co_await engine::wait_seconds(kSwapDelay);
  if (engine::GameObject* scope = scopeImage.get()) scope->set_active(false);
  if (gun && !gun->children().empty()) gun->children().front()->set_active(true);
}

}  // namespace mission
