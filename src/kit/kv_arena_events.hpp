#pragma once
// The kit's arena events, heard inside one client: a fighter's body arrived, someone was killed,
// the match ended. Raised by the arena parts, read by the HUD, the scoreboard and the tests.
#include "engine/entity.hpp"
#include "engine/net/net_value.hpp"
#include "engine/subsystem.hpp"
#include "kit/kv_event_hub.hpp"
#include "core/kv_team.hpp"

#include <string>

namespace engine {
class Engine;
}

namespace kit {

/// One kill as the kill feed shows it.
struct KillReport {
  std::string Killer;
  std::string Victim;
  int GunID = 0;
  bool HeadShot = false;
  Team KillerTeam = Team::None;
  Team VictimTeam = Team::None;
  /// The players involved; kNoActor for a bot.
  engine::net::ActorNumber KillerActor = engine::net::kNoActor;
  engine::net::ActorNumber VictimActor = engine::net::kNoActor;
};

class kv_ArenaEvents final : public engine::Subsystem {
 public:
  static kv_ArenaEvents& of(engine::Engine& engine);

  /// A fighter's body arrived in the match (`real_player` false for a bot).
  HubEvent<engine::Entity&, bool> RemoteActorSpawned;
  HubEvent<const KillReport&> Kill;
  /// The match is over: the winner's name (a player, a bot or a team), "No One" when nobody won.
  HubEvent<const std::string&> MatchFinished;
};

}  // namespace kit
