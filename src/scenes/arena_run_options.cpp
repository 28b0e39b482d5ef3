/*
 * Checks the values of a headless arena match in a fixed order and answers with a sentence for the
 * first one out of range, so only one problem is told at a time.
 */
#include "scenes/arena_run_options.hpp"

#include "kit/bot_skill.hpp"
#include "kit/room_values.hpp"

#include <cmath>

namespace scenes {
namespace {

// The longest match the command line plays: a day.
constexpr double kLongestMatch = 24.0 * 3600.0;

}  // namespace

std::string arena_options_problem(const ArenaRunOptions& o) {
  if (o.mode != kit::GameMode::TDM && o.mode != kit::GameMode::FFA) return "the arena plays ffa or tdm";
  if (o.bots < 1 || o.bots > kit::kMaxRoomFighters)
    return "--bots needs 1 to " + std::to_string(kit::kMaxRoomFighters) + " bots";
  if (o.skill < 0 || o.skill >= kit::kBotSkillCount) return "--skill needs a skill from 0 (recruit) to 4 (elite)";
  if (o.level != 1 && o.level != 2) return "--level needs 1 (the harbour depot) or 2 (the desert outpost)";
  // The finite test is needed because a NaN compares false with both limits and would pass them.
  if (!std::isfinite(o.seconds) || o.seconds < 1.0 || o.seconds > kLongestMatch)
    return "--seconds needs 1 to 86400 seconds for a match";
  if (o.score_limit && (*o.score_limit < 0 || *o.score_limit > 100000)) return "--score-limit needs 0 to 100000 kills";
  if (o.hz != 20 && o.hz != 30) return "--hz needs 20 or 30";
  return {};
}

}  // namespace scenes
