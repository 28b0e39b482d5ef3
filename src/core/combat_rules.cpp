/*
 * Holds the arithmetic and lookup rules of shooting: fire timing, spread, blast damage,
 * ammunition, fire modes, weapon slots, teams and colour text. The functions keep no state between
 * calls and work from their arguments alone; open_fire_clock is the one that changes an argument.
 */
#include "core/combat_rules.hpp"

#include <algorithm>
#include <cmath>

namespace weapons {

std::string_view to_string(GunType type) {
  switch (type) {
    case GunType::Shotgun: return "Shotgun";
    case GunType::Machinegun: return "Machinegun";
    case GunType::Sniper: return "Sniper";
    case GunType::Pistol: return "Pistol";
    case GunType::Burst: return "Burst";
    case GunType::Grenade: return "Grenade";
    case GunType::Knife: return "Knife";
  }
  return "Unknown";
}

// The finite test is needed because NaN compares false with everything and would slip past the
// minimum check.
float effective_fire_rate(float fire_rate) {
  if (!std::isfinite(fire_rate) || fire_rate < kMinimumFireRate) return kMinimumFireRate;
  return fire_rate;
}

// Limits how far the clock can lag after a pause. With now 10, a rate of 0.1 and a frame of 0.02,
// a clock left at 5 moves to 9.98, while one at 9.95 is kept so that a small lag is not lost.
void open_fire_clock(double& next_fire_time, double now, float fire_rate, float frame_time) {
  if (next_fire_time < now - static_cast<double>(fire_rate)) next_fire_time = now - static_cast<double>(frame_time);
}

float spread_step(float spread, bool firing, bool crouching, float spread_per_second, float decrease_per_second,
                  float base_spread, float max_spread) {
  if (firing) spread += crouching ? spread_per_second * 0.5f : spread_per_second;
  else spread -= decrease_per_second;
  // Bounds that cross (a base above the maximum) keep the maximum, as a clamp would.
  return std::min(std::max(spread, base_spread), max_spread);
}

// Damage falls linearly to 0 at the edge: 100 damage with radius 10 gives 75 at distance 2.5, and
// at distance 12 the raw -20 becomes 0.
int blast_damage(float explosion_damage, float explosion_radius, float distance) {
  // Written as a negated comparison so that a NaN radius is rejected along with zero and negative
  // ones.
  if (!(explosion_radius > 0.0f) || !std::isfinite(explosion_damage) || !std::isfinite(distance)) return 0;
  const float full = std::trunc(explosion_damage);
  const float raw = std::trunc(explosion_damage * (explosion_radius - distance) / explosion_radius);
  // The inner max keeps the bounds in order when the damage is negative; the result is then 0.
  return static_cast<int>(std::clamp(raw, 0.0f, std::max(full, 0.0f)));
}

int compact_clips(int reserve, int bullets_per_clip) { return bullets_per_clip == 0 ? 0 : reserve / bullets_per_clip; }

// With 25 of 30 loaded, a reserve of 10 gives 5 and a reserve of 3 gives 3. An overfull clip would
// give a negative number, which becomes 0.
int rounds_to_load(int reserve, int bullets_per_clip, int bullets_left) {
  return std::max(0, std::min(reserve, bullets_per_clip - bullets_left));
}

// The cycle runs Burst, Pistol, Machinegun and back to Burst, skipping modes the gun does not
// allow. If no other mode is allowed, or the type is outside the cycle, it comes back unchanged.
GunType next_fire_mode(GunType type, bool can_auto, bool can_semi, bool can_single) {
  switch (type) {
    case GunType::Burst:
      if (can_single) return GunType::Pistol;
      if (can_auto) return GunType::Machinegun;
      break;
    case GunType::Pistol:
      if (can_auto) return GunType::Machinegun;
      if (can_semi) return GunType::Burst;
      break;
    case GunType::Machinegun:
      if (can_semi) return GunType::Burst;
      if (can_single) return GunType::Pistol;
      break;
    default: break;
  }
  return type;
}

std::string_view fire_mode_text(GunType type) {
  switch (type) {
    case GunType::Machinegun: return "AUTO";
    case GunType::Burst: return "SEMI";
    case GunType::Shotgun:
    case GunType::Sniper:
    case GunType::Pistol: return "SINGLE";
    case GunType::Grenade:
    case GunType::Knife: break;
  }
  return "--";
}

std::string fire_mode_message(GunType type, std::string_view gun_name, bool switched) {
  if (type == GunType::Grenade || type == GunType::Knife) return {};
  const std::string mode(fire_mode_text(type));
  if (switched) return "Fire mode: " + mode;
  return std::string(gun_name) + " fires " + mode + " only";
}

bool held_button_fires(GunType type, bool touch_screen) { return !touch_screen || type == GunType::Machinegun; }

// Without a secondary, slots 0 and 2 alternate; 1 and 3 are never entered but still have a way
// out.
int next_slot(int from, bool has_secondary) {
  static constexpr int kWith[4] = {1, 2, 3, 0};
  static constexpr int kWithout[4] = {2, 2, 0, 0};
  if (from < 0 || from > 3) return 0;
  return has_secondary ? kWith[from] : kWithout[from];
}

int previous_slot(int from, bool has_secondary) {
  static constexpr int kWith[4] = {3, 0, 1, 2};
  static constexpr int kWithout[4] = {2, 0, 0, 2};
  if (from < 0 || from > 3) return 0;
  return has_secondary ? kWith[from] : kWithout[from];
}

// A local name other than "Delta", even an empty one, is treated as Recon.
bool is_enemy_of_local(std::string_view local_team_name, kit::Team other) {
  if (local_team_name == "Delta") return other != kit::Team::Delta;
  return other != kit::Team::Recon;
}

std::optional<glm::vec4> parse_html_color(std::string_view text) {
  if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters give three passes and leave alpha at 1; nine give a fourth that sets it.
  // "#FF8000" becomes 1, about 0.502, 0, 1.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex(text[1 + i * 2]);
    const int lo = hex(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

bool is_dry_switch_primary(int id) { return id == 1 || id == 2 || id == 10 || id == 11; }
bool is_dry_switch_secondary(int id) { return id == 3 || id == 4 || id == 8 || id == 9; }

}  // namespace weapons
