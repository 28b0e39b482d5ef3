#pragma once
// The autoplay player in the fight: it looks through the main camera for soldiers, picks one,
// turns the view onto him and holds it there (the automatic fire mode pulls the trigger once the
// crosshair has rested on him long enough), aimed down the sights and crouched for a tight spread.
// When the hits come too fast it breaks the line of sight behind the nearest cover it can find on
// the navigation mesh, heals there, and comes back round. With nobody in sight it walks toward
// soldiers it has seen, follows the HUD's marker to the last few soldiers once it shows, or
// searches the places soldiers hold on this map. It asks for the HUD's
// buttons (reload, grenade, injection, next weapon) when its ammunition, health and supplies, read
// off the HUD, call for them. Everything it does goes in as the virtual look and move axes and
// buttons.
#include "autoplay/combat_decide.hpp"
#include "autoplay/enemy_sight.hpp"
#include "autoplay/walker.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Entity;
class NavMesh;
}  // namespace engine

namespace autoplay {

class ScreenView;

class CombatPilot {
 public:
  /// A HUD button the pilot wants pressed this frame.
  enum class Wish { None, Reload, Grenade, Injection, NextWeapon };
  /// What the pilot is about.
  using Mode = CombatMode;

  struct Settings {
    /// Fastest turn of the view, degrees per second (a quick thumb).
    float turn_rate = 900.0f;
    /// Share of the remaining aim error taken out each frame.
    float aim_gain = 0.6f;
    /// Soldiers farther than this are walked toward before the fight.
    float engage_range = 40.0f;
    /// Health (as the HUD shows it) at which an injection is used.
    int injection_health = 55;
    /// Damage taken within `danger_seconds` that sends the player into cover.
    int danger_damage = 22;
    double danger_seconds = 2.0;
    /// Health at which the player leaves the fight for cover whatever else.
    int cover_health = 40;
    /// Soldiers this close are fought out rather than run from (hits do not shake the view off them).
    float close_range = 9.0f;
    /// Seconds without a hit before the player comes out of cover again.
    double cover_quiet_seconds = 1.5;
    /// Any hit at range while the sensor is still charging sends the player into cover.
    bool cover_when_outgunned = false;
    /// Grenades go at soldiers between these distances (the throw carries about 20 m).
    float grenade_min_range = 7.0f;
    float grenade_max_range = 18.0f;
    /// Seconds a soldier has been fought before a grenade is thrown at him alone.
    double grenade_after_seconds = 4.0;
    /// Seconds after a soldier was last seen that his place is still walked to.
    double memory_seconds = 25.0;
    /// Sidestep left and right while fighting: a soldier's rounds fly to where the player was.
    bool strafe = true;
    /// Seconds after the mission starts before the automatic fire mode is switched on.
    double auto_fire_delay = 5.5;
  };

  explicit CombatPilot(std::uint64_t seed = 0) : random_(seed) {}

  Settings settings;

  /// A new mission scene: forgets the last one.
  void begin_mission();
  /// One frame of play (the game is running and the HUD is up). Answers the HUD button wanted.
  Wish step(engine::Engine& engine, const ScreenView& view);
  /// Lets go of every stick and button (a panel is up, or the mission ended).
  void let_go(engine::Engine& engine);

  // --- What tests and reports read ---
  const EnemySight& sight() const { return sight_; }
  Mode mode() const { return mode_; }
  /// Soldiers aimed at so far (each counted once).
  int targets_engaged() const { return targets_engaged_; }
  int grenades_thrown() const { return grenades_thrown_; }
  int injections_used() const { return injections_used_; }
  int covers_taken() const { return covers_taken_; }
  /// Frames spent walking where the HUD's marker points.
  long long hunt_frames() const { return hunt_frames_; }
  /// The slot whose player start the mission began at, once known.
  std::optional<int> recognised_slot() const { return slot_; }

 private:
  struct Aim {
    float yaw = 0.0f;    ///< degrees about +Y, 0 faces +Z
    float pitch = 0.0f;  ///< degrees, positive looks down
  };
  struct Own {
    std::optional<int> health, ammo, clips, grenades, injections;
    std::string gun;
  };
  /// What one step saw: the clock, the HUD, where the player stands, the HUD marker and the
  /// soldier picked, and what follows from them.
  struct Observation {
    engine::Camera* camera = nullptr;
    double now = 0.0;
    float dt = 0.0f;
    Own own;
    glm::vec3 feet{0.0f};
    std::optional<glm::vec3> marker;
    EnemySight::Contact* target = nullptr;
    int health = 100;
    bool has_injection = false;
    bool can_fire = false;
    bool firing = false;
    bool close_fight = false;
    bool committed = false;
  };
  /// What one step does with the view, the stick and the stance.
  struct Steer {
    Aim want;
    std::optional<glm::vec3> move;
    bool run = false;
    bool throwing = false;
    bool steady = false;    // aimed down the sights and crouched, for the tightest spread
    bool strafing = false;  // sidestepping, upright
  };

  // One step is observe, then the pure decide_mode on situation_of, then apply and act.
  /// Looks (through the camera and at the HUD) and notes what changed since the last step.
  Observation observe(engine::Engine& engine, const ScreenView& view);
  /// The situation decide_mode judges.
  CombatSituation situation_of(const Observation& seen) const;
  /// Steers, turns, holds the stance for the mode taken; answers the HUD button wanted.
  Wish act(engine::Engine& engine, const ScreenView& view, const Observation& seen);
  void steer_to_cover(engine::Engine& engine, const Observation& seen, Steer& steer);
  void steer_in_fight(engine::Engine& engine, const ScreenView& view, const Observation& seen, Steer& steer);
  /// Walks to the nearest soldier seen lately, or turns to searching when there is none.
  void steer_to_memory(engine::Engine& engine, const Observation& seen, Steer& steer);
  void steer_to_marker(engine::Engine& engine, const Observation& seen, Steer& steer);
  void steer_searching(engine::Engine& engine, const Observation& seen, Steer& steer);

  bool find_body(engine::Engine& engine);
  void learn_map(engine::Engine& engine);
  const engine::NavMesh* mesh(engine::Engine& engine);
  Own read_hud(const ScreenView& view) const;
  void note_health(const Own& own, double now);
  int damage_within(double seconds, double now) const;
  EnemySight::Contact* pick_target(double now);
  /// His rounds would reach him from here, as far as the player can tell (the barrel is clear and
  /// the last burst at him was not wasted on the cover in front of him).
  bool shootable(const EnemySight::Contact& contact, double now) const;
  std::vector<const EnemySight::Contact*> threats(double now) const;
  /// A nearby place on the mesh that no known threat can see, or nothing.
  std::optional<glm::vec3> find_cover(engine::Engine& engine, double now);
  Aim aim_at(const glm::vec3& point) const;
  /// The aim at a soldier where he and the player will be on the next frame.
  Aim lead(const EnemySight::Contact& contact, float dt) const;
  /// A step to one side of the line to `target`, along the mesh; nothing where there is no room.
  std::optional<glm::vec3> sidestep(engine::Engine& engine, const glm::vec3& feet, const glm::vec3& target, double now);
  Aim current_aim() const;
  /// Where the HUD's marker says the nearest soldier left is (on the ground, along its arrow at
  /// its distance), or nothing while it does not show.
  std::optional<glm::vec3> read_marker(engine::Engine& engine, const ScreenView& view, const glm::vec3& feet);
  void turn_toward(engine::Engine& engine, const Aim& want, float dt, bool flick);
  void push_stick(engine::Engine& engine, const std::optional<glm::vec3>& world_direction, bool run);
  /// Holds or lets go of the aim and crouch buttons.
  void hold_stance(engine::Engine& engine, bool aim, bool crouch);
  void walk_to(engine::Engine& engine, const glm::vec3& goal, double now);
  /// The walk made no headway (`blocked`: the way it pushed): jump, then step back for a moment.
  void back_off(engine::Engine& engine, const std::optional<glm::vec3>& blocked, double now);
  std::optional<glm::vec3> next_exploration_goal();
  /// Acts on the choice of mode: leaves, changes or looks for cover, then takes the mode.
  void apply(engine::Engine& engine, const ModeChoice& choice, const glm::vec3& feet, double now);
  Wish choose_wish(const ScreenView& view, const Own& own, const EnemySight::Contact* target, double now);

  EnemySight sight_;
  Walker walker_;
  engine::Random random_;
  engine::WeakRef<engine::Entity> player_;
  engine::WeakRef<engine::Camera> camera_;
  const void* map_ = nullptr;  // the layout the goals were learnt from
  std::optional<int> slot_;
  std::vector<glm::vec3> goals_;
  std::vector<bool> visited_;
  std::optional<glm::vec3> goal_;

  Mode mode_ = Mode::Search;
  engine::WeakRef<engine::Entity> target_;
  double target_since_ = 0.0;
  std::vector<engine::ObjectId> engaged_;
  int targets_engaged_ = 0;
  int grenades_thrown_ = 0;
  int injections_used_ = 0;
  int covers_taken_ = 0;

  long long frames_ = 0;
  double first_step_at_ = -1.0;
  std::deque<std::pair<double, int>> health_log_;
  std::optional<int> last_health_;
  std::optional<int> last_ammo_;
  double fired_at_ = -10.0;
  double hit_at_ = -1.0;
  float hit_yaw_ = 0.0f;
  std::optional<glm::vec3> cover_;
  std::optional<glm::vec3> left_from_;  // where the player stood when it went into cover
  double cover_since_ = 0.0;
  double cover_search_at_ = -10.0;
  double scan_until_ = -1.0;
  double next_scan_at_ = 0.0;
  double wish_at_ = -10.0;
  double grenade_at_ = -10.0;
  std::map<std::string, int, std::less<>> magazine_;
  std::map<std::string, bool, std::less<>> dry_;
  std::map<std::string, int, std::less<>> loaded_;  // rounds last seen in each gun's magazine
  int switches_ = 0;
  int target_rounds_ = 0;
  std::map<engine::ObjectId, double> blocked_until_;
  bool running_ = false;
  bool aiming_ = false;
  bool crouching_ = false;
  double stand_until_ = -1.0;
  double lost_sight_at_ = -1.0;
  float strafe_side_ = 1.0f;
  double strafe_until_ = -1.0;
  long long hunt_frames_ = 0;
  double back_off_until_ = -1.0;
  glm::vec3 back_off_direction_{0.0f};
};

}  // namespace autoplay
