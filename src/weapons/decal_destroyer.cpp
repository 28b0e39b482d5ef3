/*
 * Starts one timed routine from on_enabled, so the wait begins when the decal is shown; Pooled is
 * read only after it.
 */
#include "weapons/decal_destroyer.hpp"
#include "weapons/weapon_templates.hpp"

#include "engine/engine.hpp"
#include "kit/kv_object_pool.hpp"

namespace weapons {

void DecalDestroyer::on_enabled() { start_routine(Expire()); }

engine::Routine DecalDestroyer::Expire() {
  co_await engine::wait_seconds(lifeTime);
  if (Pooled) weapons::effect_pool(engine()).Return(entity());
  else engine().destroy(entity());
}

}  // namespace weapons
