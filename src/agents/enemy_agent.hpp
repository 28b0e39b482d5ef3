#pragma once
// An enemy soldier's behaviour: he patrols his route or guards his key point until he sees the
// player (a view cone with a reach and a line-of-sight ray) or hears a shot -- or, when his slot
// says so, until he has waited long enough and goes looking for the player himself (one soldier
// at a time); then he chases, takes
// cover behind a low box or fights in the open, flanks in the later slots, aims with the slot's
// reaction time and spread, and fires bursts of EnemyBullets, reloading behind cover. He walks on
// the scene's navigation mesh (straight lines without one).
//
// When his health component kills him it sends "PlayDeathAnimation": he plays his death, sends
// "OnAIDeath" and, once per soldier, adds 1 to the saved counters "TempKills" and "EnemyKilled".
//
// The body he expects (the soldier template builds it): a CapsuleMover on his object, the
// child "UpperBody" that he lowers to crouch, the child "Muzzle" his rounds leave from, and an
// Animator with the states Idle, Walk, Run, Aim, Fire, Reload, Crouch and Death. Each is optional.
#include "agents/agent_state.hpp"
#include "agents/cover_finder.hpp"
#include "agents/soldier_settings.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Animator;
class CapsuleMover;
class Entity;
}  // namespace engine

namespace agents {

class EnemyAgent : public engine::Component {
 public:
  static constexpr const char* kUpperBodyName = "UpperBody";
  static constexpr const char* kMuzzleName = "Muzzle";
  /// Standing eye height, and how far the upper body drops when crouching behind cover.
  static constexpr float kEyeHeight = 1.6f;
  static constexpr float kCrouchDrop = 0.8f;
  static constexpr float kMuzzleHeight = 1.45f;
  static constexpr float kRadius = 0.35f;
  static constexpr std::size_t kStateMemory = 256;

  explicit EnemyAgent(SoldierSettings soldier = {});

  SoldierSettings settings;

  // --- Orders (the spawners give them before the soldier starts) ---
  /// Walk these points in a loop; clears a guard point.
  void SetPatrolRoute(std::vector<glm::vec3> route);
  /// Hold this point; clears a patrol route.
  void SetGuardPoint(const glm::vec3& point);
  const std::vector<glm::vec3>& PatrolRoute() const { return patrol_; }
  const std::optional<glm::vec3>& GuardPoint() const { return guard_point_; }
  /// Makes this soldier the captain of `members`: they keep formation behind him while calm and
  /// the whole squad is alerted together.
  void SetSquad(const std::vector<engine::WeakRef<EnemyAgent>>& members);
  /// The living members of this captain's squad.
  std::vector<EnemyAgent*> Squad() const;
  EnemyAgent* Captain() const { return captain_.get(); }
  /// The person to fight (the mission's player when not set).
  void SetTarget(engine::Entity* target) { target_ = target; }
  engine::Entity* Target() const { return target_.get(); }

  // --- Events ---
  /// He was hit by a shot from `from_position`.
  void OnHit(const glm::vec3& from_position);
  /// Something (a squad mate, a noise) tells him the enemy is at `position`.
  void Alert(const glm::vec3& position, bool share_with_squad = true);
  /// Stands up straight at once (before the body goes loose).
  void ResetPose();

  // --- What he is doing ---
  AgentState State() const { return state_; }
  /// The first kStateMemory states entered, oldest first (a state entered twice in a row is listed once).
  const std::vector<AgentState>& StatesEntered() const { return entered_; }
  bool EverEntered(AgentState state) const;
  bool IsAlerted() const { return alerted_; }
  bool SeesTarget() const { return sees_; }
  bool IsCrouching() const { return crouch_amount_ > 0.5f; }
  bool IsReloading() const { return reloading_; }
  /// Out looking for a player nobody has seen or heard.
  bool IsSearching() const { return searching_; }
  bool IsPeeking() const { return peeking_; }
  int ShotsFired() const { return shots_fired_; }
  int AmmoLeft() const { return ammo_; }
  const std::optional<CoverPoint>& Cover() const { return cover_; }
  const glm::vec3& LastKnownTargetPosition() const { return last_known_; }
  /// The corner points he is walking (the first ones may already be behind him).
  const std::vector<glm::vec3>& Route() const { return route_; }
  glm::vec3 EyePosition() const;
  glm::vec3 MuzzlePosition() const;
  bool DeathCounted() const { return death_counted_; }

  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  glm::vec3 Feet() const;
  engine::Entity* FindTarget(double now);
  void Perceive(double now, float dt);
  void Hear(double now);
  void ThinkCalm(double now);
  void ThinkCombat(double now);
  void CoverCycle(double now, float distance);
  bool TryTakeCover(double now);
  bool TryFlank(double now, float distance);
  void BecomeAlerted(double now);
  /// The player has never fought back and stands there: he is walked in on and aimed at with care.
  bool Passive(double now) const;
  /// A calm soldier whose time has come goes looking for the player, unless another is out already.
  void MaybeSearch(double now);
  void CalmDown(double now);
  void ShareAlert();
  void Fire(double now);
  bool CanFire(double now) const;
  void StartReload(double now);
  void Enter(AgentState state, double now);
  void GoTo(const glm::vec3& goal, float speed, double now);
  void Stop();
  bool Arrived(float tolerance) const;
  void Move(float dt, double now);
  void Face(float dt, double now);
  void Pose(float dt);
  void Animate(double now);
  void OnDeathAnimation();

  // Body
  engine::WeakRef<engine::CapsuleMover> mover_;
  engine::WeakRef<engine::Entity> upper_body_;
  engine::WeakRef<engine::Entity> muzzle_;
  engine::WeakRef<engine::Animator> animator_;
  glm::vec3 upper_body_rest_{0.0f};

  // Orders
  std::vector<glm::vec3> patrol_;
  std::size_t patrol_index_ = 0;
  double patrol_wait_until_ = 0.0;
  std::optional<glm::vec3> guard_point_;
  float home_yaw_ = 0.0f;
  std::vector<engine::WeakRef<EnemyAgent>> squad_;
  engine::WeakRef<EnemyAgent> captain_;
  int formation_slot_ = 0;

  // Target and senses
  engine::WeakRef<engine::Entity> target_;
  double next_target_lookup_ = 0.0;
  bool alerted_ = false;
  bool sees_ = false;
  bool had_sight_ = false;
  bool ever_seen_ = false;
  /// When the aim on the target's current spot began (it settles while he stays put).
  double aim_since_ = 0.0;
  glm::vec3 aim_spot_{0.0f};
  bool aiming_ = false;
  double last_seen_time_ = -1e9;
  double last_alert_time_ = -1e9;
  double fire_ready_time_ = 1e18;
  double next_perceive_ = 0.0;
  glm::vec3 last_known_{0.0f};
  glm::vec3 target_velocity_{0.0f};
  glm::vec3 last_target_body_{0.0f};
  bool have_target_body_ = false;
  std::uint64_t heard_serial_ = 0;
  std::optional<glm::vec3> look_at_;
  /// The player has fought back (a shot of his heard, a hit taken), and when he last moved.
  bool opposed_ = false;
  double moved_at_ = 0.0;
  bool searching_ = false;
  bool aim_at_head_ = false;
  bool clear_shot_ = false;
  double blocked_since_ = 0.0;  ///< when his barrel last stopped clearing the line to the player
  double search_at_ = 1e18;
  /// The next burst is a warning that goes wide (drawn on each new sighting), and the one being fired is.
  bool warning_ = false;
  bool warning_burst_ = false;

  // Decisions
  AgentState state_ = AgentState::Idle;
  double state_since_ = 0.0;
  std::vector<AgentState> entered_;
  unsigned ever_entered_ = 0;  // one bit per state, kept past the memory of entered_
  bool engagement_decided_ = false;
  bool wants_cover_ = false;
  bool wants_flank_ = false;
  double next_cover_search_ = 0.0;
  std::optional<CoverPoint> cover_;
  bool peeking_ = false;
  double phase_until_ = 0.0;
  double cover_check_at_ = 0.0;
  std::optional<glm::vec3> flank_point_;

  // Movement
  std::vector<glm::vec3> route_;
  std::size_t route_index_ = 0;
  glm::vec3 goal_{0.0f};
  bool has_goal_ = false;
  float move_speed_ = 0.0f;
  double replan_at_ = 0.0;
  float vertical_speed_ = -1.0f;
  glm::vec3 velocity_{0.0f};
  glm::vec3 stuck_check_position_{0.0f};
  double stuck_check_at_ = 0.0;
  int stuck_count_ = 0;

  // Gun
  int ammo_ = 0;
  int burst_left_ = 0;
  double next_shot_ = 0.0;
  double next_burst_ = 0.0;
  bool reloading_ = false;
  double reload_until_ = 0.0;
  int shots_fired_ = 0;
  double last_shot_time_ = -1e9;

  // Pose
  bool crouch_ = false;
  float crouch_amount_ = 0.0f;
  bool death_counted_ = false;
};

}  // namespace agents
