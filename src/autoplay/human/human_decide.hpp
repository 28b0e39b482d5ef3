#pragma once
// What a careful newcomer does next, from what they know: the soldiers on the screen (and whether
// they have reacted to them yet), the HUD's health and ammunition, the damage indicator, the shots
// they heard, the place they last saw a soldier, and the way they were exploring. A pure function
// of that situation, so that every choice can be checked on its own.
//
// Directions are degrees relative to where the player looks: x (yaw) to the right, y (pitch) up.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace autoplay {

/// The player's habits (they do not change during a mission).
struct HumanTraits {
  /// Health at or below which an injection is used when nobody is in sight, and at or below which
  /// one is used even in a fight.
  int heal_health = 55;
  int heal_in_fight_health = 30;
  /// Health lost within the last two seconds that sends the player back out of the line of fire
  /// (when health is also below `retreat_health`).
  int retreat_damage = 30;
  int retreat_health = 60;
  /// Backed off, the player stays out of the fight until healed to this (while injections last).
  int recovered_health = 75;
  /// Soldiers closer than this are fought where they stand (backing off would not help).
  float close_range = 8.0f;
  /// Aimed down the sights at soldiers farther than this, and crouched for it farther than the
  /// second (standing still anyway, the gun climbs and spreads less).
  float sights_range = 12.0f;
  float crouch_range = 15.0f;
  /// Seconds after a hit or a heard shot before the player turns toward it (a person's reaction).
  double react_seconds = 0.3;
  /// Seconds a soldier's last seen place is still worth walking to.
  double memory_seconds = 20.0;
  /// Seconds a heard shot or a hit is still turned toward and walked to.
  double sound_seconds = 4.0;
  /// Seconds a heard shot is listened to, crouched where the player stands, before they go toward it.
  double listen_seconds = 2.0;
  /// Seconds without a soldier in sight, a hit or a shot heard before the player runs again.
  double calm_seconds = 8.0;
  /// Health below which a soldier at range is fought from cover: the player backs off to heal.
  int cover_heal_health = 50;
  /// Health lost within two seconds to a soldier at range that sends the player to cover.
  int cover_damage = 20;
  /// A grenade goes to soldiers standing within `group_radius` metres of each other, between
  /// these flat distances (the throw reaches no farther), and no sooner than `grenade_wait` after the last.
  float group_radius = 5.0f;
  float grenade_min_range = 8.0f;
  float grenade_max_range = 19.0f;
  double grenade_wait = 5.0;
};

/// A soldier standing in view.
struct SeenEnemy {
  std::uint64_t id = 0;
  /// Where his chest (or head, if only that shows) is from the crosshair, degrees.
  glm::vec2 offset{0.0f};
  float distance = 0.0f;  ///< metres, as his size on the screen tells
  float width = 1.0f;     ///< degrees across his body
  /// The reaction time since he came into view has passed: the player knows he is there.
  bool noticed = false;
  /// Where he stands on the ground from the player, metres: x to the right, y ahead.
  glm::vec2 ground{0.0f};
};

struct HumanSituation {
  double now = 0.0;
  std::vector<SeenEnemy> enemies;
  /// The soldier fought on the last step, if any.
  std::optional<std::uint64_t> engaged;

  // The HUD.
  std::optional<int> health;
  std::optional<int> ammo;   ///< rounds in the magazine
  std::optional<int> clips;  ///< spare magazines (or rounds, as the HUD shows them)
  int magazine = 0;          ///< the most rounds seen in this gun's magazine
  int injections = 0;
  int grenades = 0;
  double since_grenade = 1e9;  ///< seconds since the last grenade was thrown
  float pitch = 0.0f;          ///< where the view looks, degrees above the horizon
  /// A reload has been asked for and the magazine has not filled yet.
  bool reloading = false;
  /// Seconds since the last injection was used (the button needs a few seconds between two).
  double since_injection = 1e9;
  /// The drawn gun has nothing left at all.
  bool gun_dry = false;

  // Damage and sound.
  int damage_recent = 0;       ///< health lost in the last two seconds
  double since_hit = 1e9;      ///< seconds since the damage indicator last lit
  float hit_yaw = 0.0f;        ///< where it pointed
  double since_heard = 1e9;    ///< seconds since a shot was heard
  float heard_yaw = 0.0f;      ///< where it came from, about
  /// Seconds since a soldier was last in sight, the player was hit or a shot was heard.
  double since_contact = 1e9;

  // Memory.
  std::optional<float> remembered_yaw;  ///< toward the place a soldier was last seen
  float remembered_distance = 0.0f;
  double since_remembered = 1e9;

  // The trigger finger.
  double fire_held = 0.0;    ///< seconds the fire button has been held (0: up)
  double fire_up = 1e9;      ///< seconds since it was let go

  // Exploring.
  std::optional<float> goal_yaw;  ///< toward the next place to explore
  float goal_distance = 0.0f;
  std::optional<float> retreat_yaw;  ///< back along the way the player came
  /// Toward the nearest spot, a few steps away, where the soldiers just seen could not see the
  /// player crouched; and whether the player crouched where they stand is hidden already.
  std::optional<float> cover_yaw;
  bool in_cover = false;
  /// The player backed off and is getting their breath back: out of the fight until healed.
  bool recovering = false;
};

struct HumanIntent {
  enum class Focus { Explore, Engage, Retreat, FaceHit, FaceSound, Hunt, Wait, Recover };
  enum class Press { None, Reload, Injection, NextWeapon, Grenade };

  Focus focus = Focus::Explore;
  /// The soldier to put the crosshair on.
  std::optional<std::uint64_t> target;
  /// Otherwise, where to turn the view (relative yaw, degrees); nothing leaves the view alone.
  std::optional<float> look_yaw;
  bool fire = false;
  bool sights = false;  ///< hold the aim button
  bool crouch = false;  ///< hold the crouch key (a steadier gun and a smaller target)
  /// A grenade is being aimed at the target: the view is raised to this (degrees above the
  /// horizon) for the arc of the throw.
  std::optional<float> lob;
  /// The keys of the feet: x -1 (A) to 1 (D), y -1 (S) to 1 (W).
  glm::ivec2 walk{0};
  bool run = false;
  Press press = Press::None;
};

/// The next step of the player.
HumanIntent decide_human(const HumanSituation& situation, const HumanTraits& traits = {});

/// The keys that walk toward `yaw` (relative degrees): forward within a cone, sideways and back
/// for the rest, as a person combines W, A, S and D.
glm::ivec2 keys_toward(float yaw);

}  // namespace autoplay
