#pragma once
// How well a bot fights, in five steps from recruit to elite: how fast it reacts to a new target,
// how wide its aim wanders, how long it keeps a target before it may switch, and how many grenades
// it carries.
#include <array>
#include <cstdint>
#include <string_view>

namespace kit {

enum class BotSkill : std::int32_t { Recruit = 0, Regular = 1, Veteran = 2, Expert = 3, Elite = 4 };

inline constexpr int kBotSkillCount = 5;

struct BotSkillProfile {
  std::string_view name;
  /// Seconds from first sight of a target to the first shot.
  float reaction_time;
  /// Half-angle of the aim cone in degrees, before the aim settles on a still target.
  float spread;
  /// Seconds a bot keeps its target before a closer one may take its place.
  float switch_delay;
  /// Grenades carried per life.
  int grenades;
  /// Metres at which it notices an enemy.
  float sight_range;
};

inline constexpr std::array<BotSkillProfile, kBotSkillCount> kBotSkills{{
    {"Recruit", 0.95f, 9.0f, 4.0f, 0, 40.0f},
    {"Regular", 0.75f, 6.5f, 3.0f, 1, 50.0f},
    {"Veteran", 0.6f, 4.5f, 2.2f, 2, 60.0f},
    {"Expert", 0.45f, 3.0f, 1.5f, 3, 70.0f},
    {"Elite", 0.32f, 2.0f, 1.0f, 3, 80.0f},
}};

/// The profile of a skill number; numbers outside 0 to 4 are clamped.
constexpr const BotSkillProfile& bot_skill_profile(int skill) {
  return kBotSkills[static_cast<std::size_t>(skill < 0 ? 0 : skill >= kBotSkillCount ? kBotSkillCount - 1 : skill)];
}

}  // namespace kit
