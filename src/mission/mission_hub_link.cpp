#include "mission/mission_hub_link.hpp"

#include "engine/engine.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"

namespace mission {

void MissionHubLink::connect(GameplayController& controller) {
  if (connected_) return;
  connected_ = true;
  kit::kv_EventHub& hub = kit::kv_EventHub::of(controller.engine());
  killed_ = hub.EnemyKilled.subscribe([&controller] { controller.OnEnemyKilled(); });
  hit_ = hub.PlayerHit.subscribe([&controller](kit::PlayerHitEvent& hit) {
    hit.answered = true;
    // Both checks run on the same hit, in this order: one hit from above 5 to 0 opens the fail
    // label and starts the failure sequence at once.
    if (hit.health <= kit::kv_PlayerDamage::kFailLabelHealth && !controller.isLevelFailed)
      controller.OnLevelFailed();
    if (hit.health <= 0.0f && controller.isLevelFailed) {
      controller.start_routine(controller.ShowLevelFail());
      hit.dies = true;
    }
  });
  player_ = hub.FindMissionPlayer.subscribe([&controller](engine::Entity*& player) {
    if (engine::Entity* spawned = controller.player.get()) player = spawned;
  });
}

void MissionHubLink::disconnect(engine::Engine& engine) {
  if (!connected_) return;
  connected_ = false;
  kit::kv_EventHub& hub = kit::kv_EventHub::of(engine);
  hub.EnemyKilled.unsubscribe(killed_);
  hub.PlayerHit.unsubscribe(hit_);
  hub.FindMissionPlayer.unsubscribe(player_);
}

}  // namespace mission
