#pragma once
// The wall clock: the date and time of day, for everything the game counts in days and hours
// (the daily bonus, the weapon rentals). The frame clock counts the frame loop's game and real
// time; the wall clock answers "what moment is it now". Every date read in the game goes through
// this one clock, so a test, a support script or the command line can set it, move it and speed
// it up for the whole game at once.
//
// A moment is seconds since 1970-01-01 00:00 UTC. The clock runs on from where it was set at
// `rate` times the speed of its source: the system clock in a live game, the frame clock's real
// time in a headless run (so a seeded headless run sees the same moments every time).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A moment: seconds since 1970-01-01 00:00 UTC.
using WallSeconds = double;

class WallClock {
 public:
  /// Seconds on some scale that only moves forward with real time (its zero is of no concern).
  using Source = std::function<double()>;

  /// Shows the system's date and time, running at the system clock's speed.
  WallClock();

  /// The current moment.
  WallSeconds now() const;
  /// The current moment in whole seconds (rounded down).
  std::int64_t now_whole_seconds() const;

  /// Jumps to `moment`; the clock runs on from there.
  void set_now(WallSeconds moment);
  /// Moves the clock by `seconds` (negative: back).
  void shift(double seconds);
  double rate() const { return rate_; }
  /// How many wall seconds pass per second of the source; not-a-number or below 0.001 is ignored.
  void set_rate(double rate);
  /// What the clock runs on from now on; the moment it shows does not jump.
  void follow(Source source);

  /// Seconds east of UTC of the local time zone at `moment` (the system's zone unless fixed).
  int utc_offset_seconds(WallSeconds moment) const;
  /// Fixes the local zone to `seconds_east` of UTC (tests); nothing returns to the system's zone.
  void set_utc_offset(std::optional<int> seconds_east) { fixed_offset_ = seconds_east; }
  /// The local calendar date of `moment` as whole days since 1970-01-01.
  std::int64_t local_day(WallSeconds moment) const;

 private:
  double source_now() const;

  Source source_;
  double anchor_source_ = 0.0;
  WallSeconds anchor_moment_ = 0.0;
  double rate_ = 1.0;
  std::optional<int> fixed_offset_;
};

/// Reads "2027-01-05T10:00:00Z", "2027-01-05T11:00:00+01:00" or "2027-01-05 11:00:00 +01:00"
/// (also "+0100"); nothing for any other text or an impossible date or time.
std::optional<WallSeconds> parse_wall_moment(std::string_view text);
/// The moment as local time with its offset, "2027-01-05 11:00:00 +01:00", which reads back to
/// the same moment in any time zone (fractions of a second are dropped).
std::string format_local_moment(WallSeconds moment, int utc_offset_seconds);
/// The moment in UTC, "2027-01-05T10:00:00Z".
std::string format_utc_moment(WallSeconds moment);
/// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

}  // namespace engine
