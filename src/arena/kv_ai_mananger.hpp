#pragma once
// The arena's bot roster. On the master it decides how many bots exist and in which team, spawns
// them over the network, respawns them `PlayerRespawnTime` after each death, hands a bot's place
// to a human who joins that team (and back when the human leaves it), and keeps every bot's
// kills, deaths and score. Every client holds a copy of the statistics, kept in step by the
// remote calls "SyncBotStat" and "SyncAllBotsStats"; both are checked in full before anything
// changes, and only the master may send them.
#include "arena/bots_stats.hpp"
#include "engine/net/room.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "kit/bot_roster.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_networked_part.hpp"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace arena {
class kv_AIShooterAgent;
}  // namespace arena

namespace kit {

class kv_GameManager;
class kv_RoomSettings;
}  // namespace kit

namespace arena {

class kv_AIMananger : public kit::kv_NetworkedPart, public kit::BotRoster {
 public:
  /// The view identifier of the roster's scene object, the same on every client.
  static constexpr engine::net::ViewId kViewID = 11;
  /// Bots of an offline practice match when the room names no count.
  static constexpr int kOfflineBots = 6;

  enum class StatCommand : std::uint8_t { Kill = 0, Death = 1, Remove = 2, NewBody = 3 };

  int NumberOfBots = 5;
  std::vector<engine::WeakRef<arena::kv_AIShooterAgent>> AllBots;
  std::vector<engine::WeakRef<engine::Entity>> AllBotsTransforms;
  std::vector<BotsStats> BotsStatistics;
  engine::WeakRef<kit::kv_GameManager> GameManager;
  std::vector<PlayersSlots> Team1PlayersSlots;
  std::vector<PlayersSlots> Team2PlayersSlots;
  bool BotsActive = false;
  std::vector<std::string> BotsNames;
  engine::WeakRef<kit::kv_RoomSettings> RoomSettings;
  bool hasMasterInfo = false;

  // --- Set by the scene ---
  /// The main menu chose the multiplayer mode (mode number 1) rather than offline practice.
  bool MultiplayerMode = false;
  /// The local player fights (false for a host that only runs the bots): one place fewer for bots.
  bool LocalPlayerFights = true;

  /// Raised on a client once the master's full statistics have arrived, and when a respawned
  /// bot's view identifier arrives.
  static inline engine::ResettableStatic<kit::HubEvent<const std::vector<BotsStats>&>> OnMaterStatsReceived{};
  static inline engine::ResettableStatic<kit::HubEvent<const BotsStats&>> OnBotStatUpdate{};

  static kv_AIMananger* Instance(engine::Engine& engine);

  void SpawnBot(arena::kv_AIShooterAgent* agent, kit::Team team);
  bool CheckPlayerSlot(const arena::kv_AIShooterAgent& agent, kit::Team team);
  bool hasSpaceInTeam(kit::Team team) const;
  bool hasSpaceInTeamForBot(kit::Team team) const;
  void SpawnPendingBot();
  void DeleteBot(const std::string& name);
  /// The statistics text of the roster.
  std::string BotsStatsText() const;
  /// The receivers of the two calls (checked; a bad call changes nothing).
  void SyncBotStat(const std::string& name, int value, int command, engine::net::ActorNumber sender);
  void SyncAllBotsStats(const std::string& text, engine::net::ActorNumber sender);
  void OnPlayerEnter(const engine::net::RoomPlayer& player);
  void OnPlayerPropertiesChanged(const engine::net::RoomPlayer& player, const engine::net::Properties& changed);
  void OnPlayerLeft(const engine::net::RoomPlayer& player);
  /// A player's client says its player died (`killer` the attacker's name); the master credits it.
  void ReportPlayerDeath(const std::string& killer, int gun_id, bool head_shot);

  /// The record of `name`, or null.
  BotsStats* FindStats(const std::string& name);
  /// Waiting respawns, oldest first.
  std::size_t PendingRespawns() const { return SpawningBots.size(); }

  // --- kit::BotRoster ---
  std::vector<engine::Transform*> GetOtherBots(const engine::Transform& bot, kit::Team team) override;
  void OnBotDeath(arena::kv_AIShooterAgent& dead, arena::kv_AIShooterAgent* killer) override;
  void SetBotKill(const std::string& killer) override;
  void SetBotDeath(const std::string& killed) override;
  arena::kv_AIShooterAgent* GetBot(int viewID) override;
  std::optional<kit::BotScore> GetBotWithMoreKills() const override;
  std::vector<kit::BotScore> BotScores() const override;

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_start() override;

 private:
  /// A dead bot waiting for its next body: its old body (which may vanish) and who it is.
  struct Pending {
    engine::WeakRef<arena::kv_AIShooterAgent> body;
    std::string name;
    kit::Team team = kit::Team::None;
  };

  void SetUpSlots();
  std::vector<PlayersSlots>& SlotsOf(kit::Team team);
  const std::vector<PlayersSlots>& SlotsOf(kit::Team team) const;
  std::string TakeName();
  arena::kv_AIShooterAgent* SpawnBody(kit::Team team, const std::string& name);
  void Respawn(const Pending& pending);
  void ReleasePlace(const std::string& nickname, kit::Team team);
  void OnBecameMaster();
  void ApplyToBodies();
  void SendStat(const std::string& name, int value, StatCommand command);
  engine::Routine RespawnLater(double seconds);

  std::deque<Pending> SpawningBots;
  std::map<engine::net::ActorNumber, kit::Team> player_teams_;
  /// The kills of each player the master has counted into the team scores.
  std::map<engine::net::ActorNumber, int> counted_kills_;
  int numbered_names_ = 0;
  std::vector<std::pair<int, kit::EventToken>> tokens_;
};

}  // namespace arena
