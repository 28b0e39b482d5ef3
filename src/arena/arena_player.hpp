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

/// On the owner's body it hands hits to the player's damage; on the copies other clients see, it
/// passes the hits that land on them to the owner ("RpcPlayerDamage"), and hears the owner's
/// death ("PlayerDied") so that nobody aims at a fallen player.
class ArenaFighter : public kit::kv_NetworkedPart, public kit::NetworkedPlayer, public kit::PlayerDamageReceiver {
 public:
  /// The most damage one hit may carry; more is not a hit but bad input.
  static constexpr float kMaxHit = 10000.0f;

  std::string PlayerName() const override;
  kit::Team PlayerTeam() const override;
  bool IsLocalPlayer() const override;
  glm::vec3 PlayerPosition() const override;
  void GetDamage(const weapons::DamageData& damage) override;
  /// The owner's client: the player died (the copies fall).
  void AnnounceDeath();
  bool CopyIsDead() const { return copy_dead_; }

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;

 private:
  void TakeRemoteHit(const engine::net::CallContext& context, const engine::net::NetArgs& args);
  bool copy_dead_ = false;
};

/// The local player's networked body: the kit's player with the arena's rules (no campaign
/// thresholds) and an ArenaFighter.
engine::Template arena_player_template();
/// What other clients see of a player: a body that follows the owner's poses and takes hits for
/// the owner, without camera, controls or guns. With `presentation` it is drawn.
engine::Template remote_player_template(bool presentation);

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
