#include "weapons/decal_destroyer.hpp"

#include "engine/engine.hpp"
#include "kit/kv_object_pool.hpp"

namespace weapons {

void DecalDestroyer::on_enabled() { start_routine(Expire()); }

engine::Routine DecalDestroyer::Expire() {
  co_await engine::wait_seconds(lifeTime);
  if (Pooled) kit::kv_ObjectPool::of(engine()).Return(entity());
  else engine().destroy(entity());
}

}  // namespace weapons
