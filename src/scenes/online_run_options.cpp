/*
 * Validates the options of an online run one field at a time and answers with the message for the
 * first that fails, so several bad values are reported one by one.
 */
#include "scenes/online_run_options.hpp"

#include "kit/room_values.hpp"

#include <cmath>

namespace scenes {
namespace {

bool name_ok(const std::string& name, std::size_t max) {
  if (name.empty() || name.size() > max) return false;
  // Reading bytes as unsigned keeps those from 0x80 up, as in UTF-8 text, from turning negative
  // and counting as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

std::string online_options_problem(const OnlineRunOptions& o) {
  if (!name_ok(o.room, 32)) return "--room needs a name of 1 to 32 characters";
  if (!name_ok(o.nickname, 24)) return "--name needs a name of 1 to 24 characters";
  if (!o.team.empty() && o.team != "Delta" && o.team != "Recon") return "--team needs Delta or Recon";
  if (o.max_players < 1 || o.max_players > kit::kMaxRoomFighters) return "--players needs 1 to 32 players";
  // NaN fails both comparisons, so without the isfinite test it would pass.
  if (!std::isfinite(o.seconds) || o.seconds < 1.0 || o.seconds > 3600.0) return "--seconds needs 1 to 3600 seconds online";
  if (!std::isfinite(o.leave_after) || o.leave_after < 0.0) return "--leave-after needs seconds of 0 or more";
  if (o.hz != 20 && o.hz != 30) return "--hz needs 20 or 30";
  return {};
}

}  // namespace scenes
