#pragma once
// The kit's game data for the arena: respawn delay, score rewards, the coin rule of the match
// pay, the bot templates and the two teams' names and colours. One class-wide instance, reset with
// the game's other class-wide values.
#include <glm/glm.hpp>

#include <string>

namespace kit {

struct kv_GameData {
  struct Rewards {
    /// Score of a kill (a player's "Score" and a bot's record alike).
    int ScorePerKill = 25;
    /// Extra score of a kill by a head shot.
    int ScorePerHeadShot = 10;
    /// Experience per second played, on the match-finish screen.
    int ScorePerTimePlayed = 1;
    /// Experience for winning the match.
    int ScoreForWinMatch = 100;
  };

  /// Seconds between a death and the respawn (bots and players).
  float PlayerRespawnTime = 5.0f;
  Rewards ScoreReward;
  /// A match total must be above this (and this above 0) to pay gold.
  int CoinScoreValue = 100;
  /// Networked templates of the bots of each team (every other team uses the first).
  std::string BotTeam1 = "BotTeam1";
  std::string BotTeam2 = "BotTeam2";
  /// The local player's networked body.
  std::string PlayerTemplate = "ArenaPlayer";
  std::string Team1Name = "Delta";
  std::string Team2Name = "Recon";
  /// Delta wears amber, Recon teal: readable at 40 m and unlike any level surface.
  glm::vec4 Team1Color{0.96f, 0.66f, 0.12f, 1.0f};
  glm::vec4 Team2Color{0.10f, 0.74f, 0.72f, 1.0f};

  static kv_GameData& Instance();
};

}  // namespace kit
