#pragma once
// Combat rules shared by the player's guns, the bots' weapons and the tests: the fire clock, the
// spread step, the blast fall-off, the reload amounts, the fire-mode switch and its texts, the
// held trigger and the slot cycle.
#include "core/kv_team.hpp"
#include "core/gun_types.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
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

/// The HUD's fire-mode text: "AUTO" for the machine gun, "SEMI" for bursts, "SINGLE" for the
/// guns that fire once per pull, "--" for the knife and the grenade.
std::string_view fire_mode_text(GunType type);
/// The line the message list shows when the fire-mode key is pressed: the mode now on after a
/// switch ("Fire mode: SEMI"), or that the gun has no other ("Squall M100 fires AUTO only").
/// Empty for the knife and the grenade, which have no fire mode.
std::string fire_mode_message(GunType type, std::string_view gun_name, bool switched);

/// Whether a held fire button pulls the trigger this frame. On a touch screen only the machine gun
/// fires while its button is held (the other guns fire on each tap, as their buttons are tapped);
/// a mouse button, key or pad trigger that stays down fires every gun as it fires, tap after tap
/// on its fire clock.
bool held_button_fires(GunType type, bool touch_screen);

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
