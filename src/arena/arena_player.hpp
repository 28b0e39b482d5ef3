#pragma once
// The local player in an arena match. `ArenaFighter` sits on the player's networked body and tells
// bots, blasts and rounds who the player is; `ArenaPlayerLife` sits on a scene object and runs the
// player's lives: it puts the player in a team, spawns the body at the team's points, reports each
// death to the master and respawns after the kit's delay, and writes the player's own kills, deaths
// and score (one writer per key) as the kill feed credits them.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_networked_part.hpp"
#include "core/kv_team.hpp"
#include "kit/player_receivers.hpp"

namespace kit {
class kv_GameFinish;
class kv_PlayerDamage;
struct KillReport;
}  // namespace kit

namespace arena {

class ArenaFighter : public kit::kv_NetworkedPart, public kit::NetworkedPlayer {
 public:
  std::string PlayerName() const override;
  kit::Team PlayerTeam() const override;
  bool IsLocalPlayer() const override;
  glm::vec3 PlayerPosition() const override;
  void GetDamage(const weapons::DamageData& damage) override;

  void on_enabled() override;
  void on_disabled() override;
};

/// The local player's networked body: the kit's player with the arena's rules (no campaign
/// thresholds) and an ArenaFighter.
engine::Template arena_player_template();

class ArenaPlayerLife : public kit::kv_NetworkedPart {
 public:
  /// Whether the local player fights (false: the match runs its bots only, the player watches).
  bool PlayerFights = true;
  engine::WeakRef<kit::kv_GameFinish> Finish;

  /// The player's current body, or null (between lives, or when watching).
  engine::Entity* Body() const { return body_.get(); }
  int Lives() const { return lives_; }
  /// The team the player fights for (None in free-for-all).
  kit::Team PlayerTeam() const { return team_; }

  void on_start() override;
  void on_destroyed() override;

 private:
  void Spawn();
  void OnDied();
  void OnKill(const kit::KillReport& report);
  engine::Routine RespawnLater(engine::WeakRef<engine::Entity> old_body);

  engine::WeakRef<engine::Entity> body_;
  kit::Team team_ = kit::Team::None;
  int lives_ = 0;
  kit::EventToken kill_token_ = 0;
};

}  // namespace arena
