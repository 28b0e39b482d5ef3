#pragma once
// The kit's game manager of an arena match: where fighters spawn. Any spawn point for a fighter
// without a team; a team's own points, taken in turn, in the team modes.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "core/kv_team.hpp"

#include <vector>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace kit {

class kv_GameManager : public engine::Component {
 public:
  /// Every spawn point of the level (both teams' included).
  std::vector<engine::WeakRef<engine::Entity>> SpawnPoints;
  /// Delta's and Recon's points.
  std::vector<engine::WeakRef<engine::Entity>> Team1SpawnPoints;
  std::vector<engine::WeakRef<engine::Entity>> Team2SpawnPoints;

  /// A point drawn from all of them; null when there is none.
  engine::Entity* GetSpawnPoint();
  /// The team's next point in turn (any point for a team without points of its own).
  engine::Entity* GetTeamSpawnPoint(Team team);

  static kv_GameManager* Find(engine::Engine& engine);

 private:
  std::size_t next_[2] = {0, 0};
};

}  // namespace kit
