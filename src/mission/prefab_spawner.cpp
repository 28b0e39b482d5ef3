#include "mission/prefab_spawner.hpp"

#include "agents/enemy_agent.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "mission/gameplay_controller.hpp"

namespace mission {

void PrefabSpawner::Spawn() {
  if (!itemToSpawn.valid()) {
    engine::log::error("PrefabSpawner \"{}\": no template to spawn; nothing created", entity().name);
    return;
  }
  // The orders go into this copy only (wrapping the template), so one spawner's route never
  // leaks into the soldiers of another spawner sharing the template.
  engine::Template recipe = itemToSpawn;
  if (patrolEnemies || idleEnemies) {
    recipe = engine::Template(itemToSpawn.name(), [base = itemToSpawn, patrol = patrolEnemies, route = petrolPoints,
                                                 point = keyPoint](engine::Entity& root) {
      base.build(root);
      auto* agent = root.find_below<agents::EnemyAgent>(true);
      if (!agent) return;
      if (patrol) {
        agent->SetPatrolRoute(route);
      } else {
        agent->SetGuardPoint(point);
      }
    });
  }
  engine::Entity& copy = engine().spawn(recipe, transform().position(), transform().rotation());
  barrelInstance = &copy;
  if (!isPlayer) return;
  players.emplace_back(&copy);
  if (auto* controller = GameplayController::Instance.get()) {
    if (engine::Entity* first = players.front().get()) controller->FindPlayer(*first);
  }
}

}  // namespace mission
