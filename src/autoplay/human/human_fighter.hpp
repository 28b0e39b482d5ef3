#pragma once
// The human-limited player in the fight. Every frame it gathers what a person at the screen knows
// -- the soldiers in the picture (noticed after a reaction time), the HUD's health and
// ammunition, the damage indicator, the shots heard, the place a soldier was last seen, the way
// it is exploring -- into a HumanSituation, lets decide_human choose, and carries the choice out
// with its hands: the mouse brought onto a soldier by a Fitts-law stroke and settled there (or a
// finger dragged over the look area), the fire and aim buttons held, W A S D (or the on-screen
// stick) for the feet, R, H and the number keys (or the HUD's buttons) for the rest.
#include "autoplay/human/fitts_aim.hpp"
#include "autoplay/human/human_decide.hpp"
#include "autoplay/human/human_explorer.hpp"
#include "autoplay/human/human_eyes.hpp"
#include "autoplay/human/human_hands.hpp"
#include "autoplay/human/mouse_feel.hpp"
#include "autoplay/walker.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class Camera;
class Engine;
class Entity;
}  // namespace engine

namespace autoplay {

class ScreenView;

class HumanFighter {
 public:
  HumanFighter(HumanHands& hands, std::uint64_t seed, bool touch);

  HumanTraits traits;

  /// A new mission scene: forgets the last one.
  void begin_mission();
  /// One frame of play (the HUD is up and the game runs).
  void step(engine::Engine& engine, const ScreenView& view);
  /// The briefing showed these supplies carried (a person remembers them; the desktop HUD hides
  /// the touch buttons that count them). Used ones are counted off.
  void saw_supplies(std::optional<int> injections, std::optional<int> grenades);
  /// Lets go of every key, button and finger (a panel is up, or the mission ended).
  void let_go(engine::Engine& engine);

  // --- What tests and reports read ---
  const HumanEyes& eyes() const { return eyes_; }
  const HumanIntent& intent() const { return intent_; }
  const HumanSituation& situation() const { return situation_; }
  /// Soldiers aimed at so far (each counted once).
  int targets_engaged() const { return targets_engaged_; }
  /// The soldier the crosshair was last brought onto, while he stays in view.
  std::optional<std::uint64_t> aimed_at() const { return intent_.target; }
  const FittsAim& aim() const { return aim_; }

 private:
  struct Hud {
    std::optional<int> health, ammo, clips, injections, grenades;
    std::string gun;
  };

  bool find_body(engine::Engine& engine);
  Hud read_hud(const ScreenView& view) const;
  void hear(engine::Engine& engine, const glm::vec3& feet, double now);
  void watch_damage(engine::Engine& engine, const Hud& hud, double now);
  /// Steers toward `goal` along the ground; the walking direction as a relative yaw.
  std::optional<float> steer_to(engine::Engine& engine, const glm::vec3& goal, const glm::vec3& feet, double now);
  void find_cover(engine::Engine& engine, const glm::vec3& feet, double now);
  HumanSituation gather(engine::Engine& engine, const ScreenView& view, double now);
  void carry_out(engine::Engine& engine, const ScreenView& view, double now, float dt);
  void turn_view(engine::Engine& engine, const ScreenView& view, glm::vec2 degrees, bool sights);
  void feet_keys(glm::ivec2 walk, bool run, bool crouch, double now);
  void touch_feet(glm::ivec2 walk);
  void press(engine::Engine& engine, const ScreenView& view, HumanIntent::Press what, double now);
  void touch_button(const ScreenView& view, std::string_view name, bool down);
  float view_yaw() const;
  float view_pitch() const;
  float relative(float world_yaw) const;

  HumanHands& hands_;
  bool touch_;
  engine::Random random_;
  HumanEyes eyes_;
  HumanExplorer explorer_;
  FittsAim aim_;
  FittsAim turn_;
  MouseFeel feel_;
  Walker walker_;
  engine::WeakRef<engine::Entity> player_;
  engine::WeakRef<engine::Camera> camera_;

  HumanSituation situation_;
  HumanIntent intent_;
  std::optional<std::uint64_t> aimed_;
  std::optional<float> turning_to_;
  int targets_engaged_ = 0;
  std::deque<std::uint64_t> engaged_ids_;

  std::optional<glm::vec2> last_look_;  // yaw and pitch (up) the view had on the last frame
  std::deque<std::pair<double, int>> health_log_;
  std::optional<int> last_health_;
  double last_hit_time_ = -1.0;
  double hit_at_ = -1e9;
  float hit_world_yaw_ = 0.0f;
  std::uint64_t heard_serial_ = 0;
  double heard_at_ = -1e9;
  float heard_world_yaw_ = 0.0f;
  std::optional<glm::vec3> goal_;
  double goal_since_ = 0.0;
  int magazine_ = 0;
  std::string gun_;
  double reload_asked_ = -1e9;
  double injection_at_ = -1e9;
  double fire_down_at_ = -1.0;
  double fire_up_at_ = -1e9;
  int slot_key_ = 0;
  double wanted_press_at_ = -1e9;
  std::optional<double> recovering_since_;
  // Supplies as the briefing showed them, counted off as they are used.
  std::optional<int> injections_known_;
  std::optional<int> grenades_known_;
  // An injection pressed: the health then, to see whether it took.
  std::optional<int> injection_health_;
  double grenade_at_ = -1e9;
  double contact_at_ = -1e9;
  // The nearest cover from the soldiers just seen, looked for a few times a second.
  std::optional<glm::vec3> cover_;
  bool in_cover_ = false;
  double cover_looked_at_ = -1e9;
  // Where the player backs off to, chosen when backing off starts.
  std::optional<glm::vec3> retreat_goal_;
  bool retreat_to_cover_ = false;
  // Touch: where the look finger went down, and the stick's centre.
  std::optional<glm::vec2> look_home_;
  std::optional<glm::vec2> stick_home_;
};

}  // namespace autoplay
