/*
 * Picks spawn points from the lists set on the component, skipping entities that no longer exist.
 */
#include "kit/kv_game_manager.hpp"

#include "engine/engine.hpp"

namespace kit {
namespace {

std::vector<engine::Entity*> live(const std::vector<engine::WeakRef<engine::Entity>>& points) {
  std::vector<engine::Entity*> out;
  for (const auto& ref : points)
    if (engine::Entity* e = ref.get()) out.push_back(e);
  return out;
}

}  // namespace

kv_GameManager* kv_GameManager::Find(engine::Engine& engine) { return engine.find_first<kv_GameManager>(); }

engine::Entity* kv_GameManager::GetSpawnPoint() {
  const std::vector<engine::Entity*> points = live(SpawnPoints);
  if (points.empty()) return nullptr;
  // The draw is used directly as an index, so the upper bound of range has to be exclusive.
  return points[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(points.size())))];
}

engine::Entity* kv_GameManager::GetTeamSpawnPoint(Team team) {
  if (team != Team::Delta && team != Team::Recon) return GetSpawnPoint();
  const std::size_t side = team == Team::Delta ? 0 : 1;
  const std::vector<engine::Entity*> points = live(side == 0 ? Team1SpawnPoints : Team2SpawnPoints);
  if (points.empty()) return GetSpawnPoint();
  // The counter only grows and the remainder wraps it: three live points are used as 0, 1, 2, 0.
  // Each side has its own counter.
  engine::Entity* point = points[next_[side] % points.size()];
  ++next_[side];
  return point;
}

}  // namespace kit
