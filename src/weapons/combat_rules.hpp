#pragma once
// Combat rules shared by the player's guns, the bots' weapons and the tests: the fire clock, the
// spread step, the blast fall-off, the reload amounts, the fire-mode switch and the slot cycle.
#include "kit/kv_team.hpp"
#include "weapons/gun_types.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace weapons {

/// Shortest time between shots the clock accepts; a table entry of 0 would otherwise spin the
/// knife and burst loops forever.
inline constexpr float kMinimumFireRate = 0.01f;

float effective_fire_rate(float fire_rate);

/// The opening step of every fire routine: idle time never banks more than one shot.
void open_fire_clock(double& next_fire_time, double now, float fire_rate, float frame_time);
/// Whether another pass falls inside this frame.
inline bool fire_pass_due(double next_fire_time, double now) { return next_fire_time < now; }
/// The gun manager's test that a gun's clock has run out (`FireRate` < now - `nextFireTime`).
inline bool fire_rate_passed(float fire_rate, double now, double next_fire_time) {
  return static_cast<double>(fire_rate) < now - next_fire_time;
}

/// One frame of spread: grows per frame while firing (half while crouching), shrinks otherwise,
/// then is kept within [base, max]. Not scaled by the frame time.
float spread_step(float spread, bool firing, bool crouching, float spread_per_second, float decrease_per_second,
                  float base_spread, float max_spread);

/// Blast damage at `distance`: full at the centre, falling linearly to 0 at the radius, truncated.
int blast_damage(float explosion_damage, float explosion_radius, float distance);

/// Reserve shown in whole magazines (0 when a magazine holds nothing).
int compact_clips(int reserve, int bullets_per_clip);

/// Rounds a reload moves with loose-round reserves.
int rounds_to_load(int reserve, int bullets_per_clip, int bullets_left);

/// The fire-mode switch; answers the type unchanged when no allowed mode fits.
GunType next_fire_mode(GunType type, bool can_auto, bool can_semi, bool can_single);

/// Next and previous loadout slot (0 primary, 1 secondary, 2 support, 3 grenade or knife); without a
/// secondary the cycle skips slots 1 and 3.
int next_slot(int from, bool has_secondary);
int previous_slot(int from, bool has_secondary);

/// Highlight colours and the enemy rule of the target highlight.
inline constexpr std::string_view kEnemyOutlineColor = "#B90000";
inline constexpr std::string_view kFriendOutlineColor = "#0CB900";
bool is_enemy_of_local(std::string_view local_team_name, kit::Team other);
/// "#RRGGBB" or "#RRGGBBAA" as a colour; nothing for any other text.
std::optional<glm::vec4> parse_html_color(std::string_view text);

/// Whether `id` is one of the primary guns (1, 2, 10, 11) or secondary guns (3, 4, 8, 9) that switch
/// away when run dry.
bool is_dry_switch_primary(int gun_id);
bool is_dry_switch_secondary(int gun_id);

}  // namespace weapons
