#include "weapons/decal_destroyer.hpp"

#include "engine/engine.hpp"
#include "kit/kv_object_pool.hpp"

namespace weapons {

void DecalDestroyer::on_enable() { start_routine(Expire()); }

engine::Routine DecalDestroyer::Expire() {
  co_await engine::wait_seconds(lifeTime);
  if (Pooled) kit::kv_ObjectPool::of(engine()).Return(game_object());
  else engine().destroy(game_object());
}

}  // namespace weapons
