/*
 * Turns the bot roster into one line of text and back again. Writing is plain concatenation, while
 * reading cuts the text at '|' and then at ',' and checks each field before a record is accepted.
 * The first failure ends the parse, so a caller gets either the complete roster or none of it.
 */
#include "arena/bots_stats_text.hpp"

#include <charconv>
#include <set>

#include <fmt/format.h>

namespace arena {
namespace {

// Returns views into `text`, which must outlive them. Empty pieces are kept: "a|" gives "a" and
// "", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

std::optional<std::int32_t> whole_number(std::string_view field) {
  std::int32_t value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // Comparing `ptr` with `end` rejects trailing characters such as "12a"; a number too large for
  // 32 bits is caught through `ec`.
  if (field.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

bool IsSendableBotName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBotName) return false;
  // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative and so as
  // control characters.
  for (char c : name)
    if (c == ',' || c == '|' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Names are written as they are, so a name holding a separator would not survive the way back.
std::string FormatBotsStats(const std::vector<BotsStats>& stats) {
  std::string out;
  for (const BotsStats& s : stats)
    out += fmt::format("{},{},{},{},{},{}|", s.Name, s.Kills, s.Deaths, s.Score, static_cast<int>(s.Team), s.ViewID);
  return out;
}

std::optional<std::vector<BotsStats>> ParseBotsStats(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::vector<BotsStats>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > kMaxStatsText) return fail(fmt::format("the text is longer than {} characters", kMaxStatsText));
  std::vector<BotsStats> out;
  std::set<std::string, std::less<>> names;
  for (std::string_view piece : split(text, '|')) {
    // The closing '|' of the last record leaves an empty piece, and so does an empty roster.
    if (piece.empty()) continue;
    const std::vector<std::string_view> fields = split(piece, ',');
    const std::size_t n = out.size() + 1;
    if (fields.size() != 6) return fail(fmt::format("record {} has {} fields, not 6", n, fields.size()));
    if (!IsSendableBotName(fields[0])) return fail(fmt::format("record {} has no usable name", n));
    std::int32_t numbers[5];
    for (int i = 0; i < 5; ++i) {
      const auto v = whole_number(fields[static_cast<std::size_t>(i) + 1]);
      // Fields are counted from 1 and the name is the first, so index 0 of the numbers is reported
      // as field 2.
      if (!v) return fail(fmt::format("record {} field {} is not a whole number of 0 or more", n, i + 2));
      numbers[i] = *v;
    }
    // Checked before the cast below, so no out-of-range value becomes a Team.
    if (numbers[3] > 3) return fail(fmt::format("record {} has team {}, outside 0 to 3", n, numbers[3]));
    if (!names.insert(std::string(fields[0])).second) return fail(fmt::format("record {} repeats a name", n));
    if (out.size() >= kMaxStatsRecords) return fail(fmt::format("more than {} records", kMaxStatsRecords));
    out.push_back(BotsStats{std::string(fields[0]), numbers[0], numbers[1], numbers[2],
                            static_cast<kit::Team>(numbers[3]), numbers[4]});
  }
  return out;
}

}  // namespace arena
