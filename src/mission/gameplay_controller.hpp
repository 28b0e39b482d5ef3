#pragma once
// The controller of one campaign mission in "GamePlay 1": level choice, kills, completion, failure,
// score and the mission's overlay panels. Other code reaches it through `Instance`.
//
// This first cut carries what combat needs (kills, the player, the fail thresholds); the panels,
// score and rewards are added on top of it.
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"

namespace mission {

class GameplayController : public engine::Component {
 public:
  static inline engine::WeakRef<GameplayController> Instance;

  /// Kills needed to complete the mission (0 until chosen).
  int totalEnemies = 0;
  /// Kills so far.
  int enemyKilled = 0;
  /// Level slot being played.
  int currentLevel = 0;
  bool isLevelCompleted = false;
  bool isLevelFailed = false;
  /// The spawned player, handed in by the player spawner.
  engine::WeakRef<engine::GameObject> player;
  /// Game time when the mission scene was created.
  float startPlayTime = 0.0f;

  void awake() override;

  /// An enemy died: counts the kill; the last one completes the mission.
  virtual void OnEnemyKilled();
  /// The player's health fell to 5 or less: the fail label opens and time freezes.
  virtual void OnLevelFailed();
  /// The failure sequence (health 0, or the player ended the mission).
  virtual engine::Routine ShowLevelFail();
  /// Stores the spawned player object.
  void FindPlayer(engine::GameObject& spawned) { player = &spawned; }
  /// Seconds of game time since the scene was created.
  float PlayedTime() const;
};

}  // namespace mission
