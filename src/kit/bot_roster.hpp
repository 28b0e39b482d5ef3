#pragma once
// What the kit's bot parts ask of the match's bot roster (the arena's AI manager implements it):
// the bots a bot may target, and the roster's part in a bot's death and kills. The parts find the
// roster by cross-casting from the scene's components, so the kit needs no arena headers.
#include "core/kv_team.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace arena {
class kv_AIShooterAgent;
}  // namespace arena

namespace kit {

/// One bot's row of the statistics.
struct BotScore {
  std::string Name;
  int Kills = 0;
  int Deaths = 0;
  int Score = 0;
  Team team = Team::None;
};

class BotRoster {
 public:
  virtual ~BotRoster() = default;

  /// The aim points of the bots that the bot at `bot` (of `team`) may target.
  virtual std::vector<engine::Transform*> GetOtherBots(const engine::Transform& bot, Team team) = 0;
  /// A bot's health ran out (on the master): `killer` is the bot that killed it, if a bot did.
  virtual void OnBotDeath(arena::kv_AIShooterAgent& dead, arena::kv_AIShooterAgent* killer) = 0;
  virtual void SetBotKill(const std::string& killer) = 0;
  virtual void SetBotDeath(const std::string& killed) = 0;
  /// The live bot whose body has this view identifier, or null.
  virtual arena::kv_AIShooterAgent* GetBot(int viewID) = 0;
  /// The bot with the most kills (the earliest on a tie); nothing while the roster is empty.
  virtual std::optional<BotScore> GetBotWithMoreKills() const = 0;
  /// Every bot's row, in roster order.
  virtual std::vector<BotScore> BotScores() const = 0;

  /// The scene's roster, or null.
  static BotRoster* Find(engine::Engine& engine);
};

}  // namespace kit
