#include "mission/gameplay_controller.hpp"

#include "engine/engine.hpp"

namespace mission {

void GameplayController::awake() {
  if (!engine::register_single_instance(Instance, *this)) return;
  startPlayTime = static_cast<float>(engine().time().time());
}

void GameplayController::OnEnemyKilled() {
  ++enemyKilled;
  if (enemyKilled != totalEnemies) return;
  isLevelCompleted = true;
}

void GameplayController::OnLevelFailed() {
  isLevelFailed = true;
  engine().time().set_time_scale(0.0f);
}

engine::Routine GameplayController::ShowLevelFail() {
  co_await engine::wait_real_seconds(1.5);
  engine().time().set_time_scale(0.0f);
}

float GameplayController::PlayedTime() const {
  return static_cast<float>(engine().time().time()) - startPlayTime;
}

}  // namespace mission
