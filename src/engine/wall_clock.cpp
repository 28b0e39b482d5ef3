/*
 * Runs an adjustable clock and converts moments to and from calendar text. The clock holds an
 * anchor, a source reading paired with the moment shown then, and works out the present from it at
 * the current rate; jumps, rate changes and source changes all set a new anchor through set_now().
 * Parsing and formatting split a moment into whole days and seconds in the day, and rounding down
 * keeps that split right before 1970.
 */
#include "engine/wall_clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace engine {
namespace {

double system_seconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date of a day count (the inverse of days_from_civil).
Civil civil_from_days(std::int64_t z) {
  // Moves day zero to 0000-03-01, so a leap day falls at the end of a counted year. Day 0 becomes
  // 719468: era 4, day 135080 of it, year 1969 counted from March, day 306, which is 1 January
  // 1970.
  z += 719468;
  // Subtracting 146096 first makes the truncating division round down, so doe stays within 0 to
  // 146096 for negative days too.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the March before, so the calendar year is
  // one higher.
  return {y + (m <= 2 ? 1 : 0), m, d};
}

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, or the index leaves the table.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count) {
  // On failure `at` stays where it was; it moves only after the last digit has been read.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

bool expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Rounds down where plain division rounds toward zero: second -1 gives day -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Counts months from March; (153 * n + 2) / 5 is the number of days before month n, for example
  // 31 for April (n = 1).
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

WallClock::WallClock() : source_(system_seconds) {
  anchor_source_ = source_now();
  anchor_moment_ = system_seconds();
}

// Calling an empty std::function throws, so an empty source reads as 0 and the clock stands still.
double WallClock::source_now() const { return source_ ? source_() : 0.0; }

// With an anchor of 1000 at source 50 and a rate of 2, source 53 gives 1006.
WallSeconds WallClock::now() const { return anchor_moment_ + rate_ * (source_now() - anchor_source_); }

std::int64_t WallClock::now_whole_seconds() const { return static_cast<std::int64_t>(std::floor(now())); }

void WallClock::set_now(WallSeconds moment) {
  // A NaN or infinity in the anchor would spoil every later reading.
  if (!std::isfinite(moment)) return;
  anchor_source_ = source_now();
  anchor_moment_ = moment;
}

void WallClock::shift(double seconds) {
  if (std::isfinite(seconds)) set_now(now() + seconds);
}

void WallClock::set_rate(double rate) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(rate >= 0.001) || !std::isfinite(rate)) return;
  // Anchors under the old rate first; otherwise the time already passed would be rescaled and the
  // clock would jump.
  set_now(now());
  rate_ = rate;
}

void WallClock::follow(Source source) {
  // Must be read before the source is replaced, since the old anchor means nothing on the new
  // source's scale.
  const WallSeconds at = now();
  source_ = std::move(source);
  set_now(at);
}

int WallClock::utc_offset_seconds(WallSeconds moment) const {
  if (fixed_offset_) return *fixed_offset_;
  const auto t = static_cast<std::time_t>(std::floor(moment));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

std::int64_t WallClock::local_day(WallSeconds moment) const {
  // The offset goes in before the division: 23:30 UTC at +01:00 already counts as the next day.
  const auto local = static_cast<std::int64_t>(std::floor(moment)) + utc_offset_seconds(moment);
  return floor_div(local, 86400);
}

std::optional<WallSeconds> parse_wall_moment(std::string_view text) {
  std::size_t at = 0;
  const auto year = digits(text, at, 4);
  if (!year || !expect(text, at, '-')) return std::nullopt;
  const auto month = digits(text, at, 2);
  if (!month || !expect(text, at, '-')) return std::nullopt;
  const auto day = digits(text, at, 2);
  if (!day || at >= text.size() || (text[at] != 'T' && text[at] != ' ')) return std::nullopt;
  ++at;
  const auto hour = digits(text, at, 2);
  if (!hour || !expect(text, at, ':')) return std::nullopt;
  const auto minute = digits(text, at, 2);
  if (!minute || !expect(text, at, ':')) return std::nullopt;
  const auto second = digits(text, at, 2);
  if (!second) return std::nullopt;
  // The month is checked before days_in_month() runs, which needs it in range. Second 60 is
  // refused.
  if (*month < 1 || *month > 12 || *day < 1 || static_cast<unsigned>(*day) > days_in_month(*year, static_cast<unsigned>(*month)) ||
      *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;

  int offset = 0;
  if (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    const auto oh = digits(text, at, 2);
    if (!oh) return std::nullopt;
    if (at < text.size() && text[at] == ':') ++at;
    const auto om = digits(text, at, 2);
    if (!om || *oh > 14 || *om > 59) return std::nullopt;
    offset = sign * (*oh * 3600 + *om * 60);
  } else {
    return std::nullopt;  // a moment without its zone would read differently in another one
  }
  if (at != text.size()) return std::nullopt;
  const std::int64_t days = days_from_civil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // An offset east of UTC is subtracted: 11:00 +01:00 becomes 10:00 UTC.
  return static_cast<WallSeconds>(days * 86400 + *hour * 3600 + *minute * 60 + *second - offset);
}

std::string format_local_moment(WallSeconds moment, int utc_offset_seconds) {
  const std::int64_t local = static_cast<std::int64_t>(std::floor(moment)) + utc_offset_seconds;
  const std::int64_t days = floor_div(local, 86400);
  const std::int64_t in_day = local - days * 86400;
  const Civil date = civil_from_days(days);
  // The sign is printed separately, so -5400 gives 90 minutes and "-01:30".
  const int offset_minutes = std::abs(utc_offset_seconds) / 60;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} {}{:02}:{:02}", date.year, date.month, date.day,
                     in_day / 3600, (in_day / 60) % 60, in_day % 60, utc_offset_seconds < 0 ? '-' : '+',
                     offset_minutes / 60, offset_minutes % 60);
}

std::string format_utc_moment(WallSeconds moment) {
  const std::int64_t whole = static_cast<std::int64_t>(std::floor(moment));
  const std::int64_t days = floor_div(whole, 86400);
  const std::int64_t in_day = whole - days * 86400;
  const Civil date = civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", date.year, date.month, date.day, in_day / 3600,
                     (in_day / 60) % 60, in_day % 60);
}

}  // namespace engine
