#pragma once
// The kit's room settings: the match's mode, level, score and time limits, bot count and skill as
// the room's properties carry them, and the match's referee. On the master it starts the match
// clock, ends the match at the time limit or when a kill reaches the score limit, and names the
// winner; every client hears the end through the room's properties.
#include "engine/net/room.hpp"
#include "kit/kv_game_mode.hpp"
#include "kit/kv_networked_part.hpp"

#include <string>

namespace kit {

struct MatchSettings {
  GameMode Mode = GameMode::TDM;
  /// 1 (env1) or 2 (env2).
  int Level = 1;
  /// Kills of one fighter (free-for-all) or one team that end the match; 0 for none.
  int ScoreLimit = 30;
  /// Seconds; 0 for none.
  int TimeLimit = 300;
  /// Bots of an offline match (1 to kMaxBots).
  int BotCount = 6;
  /// 0 recruit to 4 elite.
  int BotSkill = 2;

  /// The room properties the lobby creates the room with.
  engine::net::Properties ToProperties() const;
  /// The settings a room carries; a missing or bad value keeps its default.
  static MatchSettings FromRoom(const engine::net::RoomState& room);
  /// The default score limit of a mode (fighters score alone in free-for-all, teams together).
  static int DefaultScoreLimit(GameMode mode) { return mode == GameMode::FFA ? 25 : 50; }
};

class kv_RoomSettings : public kv_NetworkedPart {
 public:
  /// The winner's name when nobody won.
  static constexpr const char* kNoOne = "No One";

  MatchSettings Settings;

  /// Reads the settings from the room (at creation, and on every change of the room).
  void ReadRoom();
  /// On the master, after a kill: ends the match when the score limit is reached.
  void CheckScoreLimit();
  /// On the master: ends the match now with the current leader as the winner.
  void FinishMatch();

  /// Seconds since the match started (0 before), and left until the time limit (0 without one).
  double ElapsedSeconds() const;
  double RemainingSeconds() const;
  bool MatchStarted() const { return started_; }
  bool MatchEnded() const { return ended_; }
  const std::string& Winner() const { return winner_; }
  /// The name that wins now: the team ahead (team modes) or the fighter with the most kills.
  std::string Leader() const;
  /// The highest score that counts toward the limit now.
  int LeadingScore() const;

  static kv_RoomSettings* Find(engine::Engine& engine);

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_destroyed() override;

 private:
  void OnRoomChanged(const engine::net::Properties& changed);

  bool started_ = false;
  bool ended_ = false;
  double start_time_ = 0.0;
  std::string winner_;
  std::uint64_t token_ = 0;
};

}  // namespace kit
