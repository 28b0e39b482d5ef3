#include "frontend/loading_manager.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace frontend {

void LoadingManager::on_enabled() {
  engine().keep_across_scenes(entity());
  start_routine(LoadingRoutine());
}

engine::Routine LoadingManager::LoadingRoutine() {
  if (!loading) {
    co_await engine::wait_seconds(2.0);
    entity().set_active(false);
    co_return;
  }
  loading = false;
  levelNumber = core::keys::kCurrentLevel.read(engine().prefs());
  const auto operation = engine().load_scene_in_background(kMissionScene);
  if (!operation) {
    engine::log::error("the mission scene '{}' could not be loaded; the loading panel closes", kMissionScene);
    entity().set_active(false);
    co_return;
  }
  // A plain loop: an awaited temporary that owns a copy of the operation is not safe with every compiler.
  while (!operation->is_done()) co_await engine::next_frame{};
  // The mission scene brings its own loading overlay; a panel kept past this point would cover the
  // mission and catch its presses for good.
  engine().destroy(entity());
}

}  // namespace frontend
