#pragma once
// The kit's bot agent: one arena bot's senses, choice of target, movement and aim. It walks the
// navigation mesh, picks the nearest enemy it can see (a human of another team, or a bot the
// roster offers), strafes while it fights, runs to cover when hurt or reloading, aims with its
// skill's reaction and spread, and asks its body's weapon to fire (the weapon paces, reloads and
// throws). Only the client that decides for the body runs it; elsewhere the body just shows.
//
// The body it expects (the arena's bot template builds it): a child "AimTarget" at the chest, a
// child "Eyes" at eye height (optional), an Animator with the states Idle, Walk, Run, Aim, Fire,
// Reload and Death (optional), and a BotWeapon on the same object.
#include "agents/cover_finder.hpp"
#include "engine/object.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_networked_part.hpp"
#include "core/kv_team.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Entity;
class Transform;
}  // namespace engine

namespace kit {
class BotRoster;
class BotWeapon;
class NetworkedPlayer;
}  // namespace kit

namespace arena {

class kv_AIShooterAgent : public kit::kv_NetworkedPart, public kit::BotIdentity, public kit::EnemyMeshSource {
 public:
  static constexpr const char* kAimTargetName = "AimTarget";
  /// The marker the bot's health adds to the body's name at death.
  static constexpr const char* kDeadMarker = "die";
  static constexpr float kEyeHeight = 1.6f;
  /// Seconds between two looks around (each bot's looks are spread over the interval).
  static constexpr double kThinkInterval = 0.25;
  /// How long a target out of sight is hunted where it was last seen.
  static constexpr double kChaseSeconds = 6.0;

  // --- Identity (set by the roster before Init) ---
  std::string AIName;
  kit::Team AITeam = kit::Team::None;
  /// 0 recruit to 4 elite.
  int Skill = 2;

  // --- Movement ---
  float RunSpeed = 4.5f;
  float StrafeSpeed = 2.6f;
  float TurnSpeed = 360.0f;  ///< degrees per second
  /// Beyond this a bot closes in on its target; inside `CloseRange` it backs off.
  float EngageRange = 28.0f;
  float CloseRange = 5.0f;

  /// The point others aim at (the chest).
  engine::Transform* AimTarget() const;
  /// Starts the bot's behaviour; once per body, after the name and team are set.
  void Init();
  bool IsInitialized() const { return initialized_; }
  /// Drops the current target when it has died.
  void CheckTargets();
  /// The roster's names for this body, on clients that did not spawn it: renames the object.
  void ApplyIdentity(const std::string& name, kit::Team team);

  // --- What the health tells it ---
  /// Hit by a shot or blast from `from` (turns toward it when it has no target).
  void OnHit(const glm::vec3& from);
  /// The bot died: it stops.
  void OnDeath();
  bool IsDead() const { return dead_; }

  // --- What the weapon reads ---
  /// The point the next shot goes at: the target's chest, off by the aim's current spread.
  glm::vec3 TargetPosition() const { return aimed_point_; }
  float TargetDistance() const;
  bool ObstacleBetweenTarget() const { return !sees_target_; }
  bool playerInFront() const;
  /// The weapon fired a round or threw a grenade.
  void OnShotFired();
  /// Aims at `point`, seen or not (the agent's senses do this each look; a test may do it for them).
  void SetAimedTarget(const glm::vec3& point, bool sees);

  // --- State, for the HUD, the scoreboard and the tests ---
  engine::Entity* Target() const { return target_.get(); }
  bool SeesTarget() const { return sees_target_; }
  /// Game time the bot last moved a noticeable distance, or fired.
  double LastActiveTime() const { return std::max(last_moved_time_, last_shot_time_); }
  int ShotsFired() const { return shots_fired_; }
  bool InCover() const { return cover_.has_value() && arrived_at_cover_; }

  kit::Team BotTeam() const override { return AITeam; }
  engine::Entity* MainMesh() const override { return main_mesh_.get(); }
  /// The body part the player's highlight outlines (the torso).
  void SetMainMesh(engine::Entity* mesh) { main_mesh_ = mesh; }

  void on_create() override;
  void on_frame() override;

 private:
  struct Candidate {
    engine::Entity* root = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
  };

  glm::vec3 Feet() const;
  glm::vec3 Eye() const;
  /// The scene's roster, looked up once (a search walks every component of the scene).
  kit::BotRoster* Roster() const;
  void Think(double now);
  std::vector<Candidate> Candidates() const;
  bool CanSee(const Candidate& c) const;
  void ChooseTarget(double now, std::vector<Candidate>& candidates);
  void PlanMovement(double now);
  bool TryCover(double now);
  void Aim(double now);
  void Shoot(double now);
  void Move(float dt, double now);
  void Face(float dt);
  void Animate(double now);
  void GoTo(const glm::vec3& goal, float speed, double now);
  void Roam(double now);

  // The scene
  mutable kit::BotRoster* roster_ = nullptr;
  mutable engine::WeakRef<engine::Component> roster_component_;

  // Body
  engine::WeakRef<engine::Entity> aim_target_;
  engine::WeakRef<engine::Entity> main_mesh_;
  engine::WeakRef<engine::Animator> animator_;
  kit::BotWeapon* weapon_ = nullptr;
  engine::WeakRef<engine::Component> weapon_component_;

  // Senses and target
  engine::WeakRef<engine::Entity> target_;
  bool sees_target_ = false;
  glm::vec3 target_point_{0.0f};
  glm::vec3 last_known_{0.0f};
  double last_seen_time_ = -1e9;
  double target_since_ = 0.0;
  double fire_ready_time_ = 0.0;
  double aim_since_ = 0.0;
  glm::vec3 aimed_point_{0.0f};
  std::optional<glm::vec3> hit_from_;
  double hit_time_ = -1e9;
  double next_think_ = 0.0;

  // Movement
  std::vector<glm::vec3> route_;
  std::size_t route_index_ = 0;
  glm::vec3 goal_{0.0f};
  bool has_goal_ = false;
  float speed_ = 0.0f;
  double replan_at_ = 0.0;
  glm::vec3 velocity_{0.0f};
  float strafe_side_ = 1.0f;
  double strafe_until_ = 0.0;
  std::optional<agents::CoverPoint> cover_;
  bool arrived_at_cover_ = false;
  double cover_until_ = 0.0;
  double next_cover_search_ = 0.0;
  glm::vec3 progress_point_{0.0f};
  double progress_check_at_ = 0.0;
  double last_moved_time_ = 0.0;

  // Gun
  double last_shot_time_ = 0.0;
  int shots_fired_ = 0;

  bool initialized_ = false;
  bool dead_ = false;
};

}  // namespace arena
