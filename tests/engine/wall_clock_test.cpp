// The wall clock: moments read and written as text, the clock set, moved and sped up, local dates
// in zones east and west of UTC, and a headless run whose clock follows its frames.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/wall_clock.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::WallSeconds;

// 2027-01-05 10:00:00 UTC.
constexpr WallSeconds kMoment = 1799143200.0;

struct MomentCase {
  const char* text;
  std::optional<WallSeconds> moment;
};

// The first four rows name one moment: 11:00 at +01:00 and 05:00 at -0500 are both 10:00 UTC. The
// whole string has to match, so trailing words refuse it. Whole seconds of this size are exact in
// a double, which lets the results be compared with `EXPECT_EQ`.
TEST(WallMoments, TextIsReadInItsZoneOrRefused) {
  const MomentCase cases[] = {
      {"2027-01-05T10:00:00Z", kMoment},
      {"2027-01-05T11:00:00+01:00", kMoment},
      {"2027-01-05 11:00:00 +01:00", kMoment},
      {"2027-01-05 05:00:00 -0500", kMoment},
      {"1970-01-01T00:00:00Z", 0.0},
      {"2028-02-29T00:00:00Z", 1835395200.0},
      {"2027-01-05T10:00:00", std::nullopt},   // no zone: another device would read another moment
      {"2027-02-29T10:00:00Z", std::nullopt},  // not a leap year
      {"2027-13-01T10:00:00Z", std::nullopt},
      {"2027-01-05T24:00:00Z", std::nullopt},
      {"2027-01-05T10:00:00Z and more", std::nullopt},
      {"2027-01-05T10:00:00+15:00", std::nullopt},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const MomentCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::parse_wall_moment(c.text), c.moment);
  }
}

TEST(WallMoments, LocalTextReadsBackToTheSameMomentInEveryZone) {
  // The offsets include +05:30, +12:45 and -09:30, so the minutes of a zone are tested too. The
  // extra 37 seconds show that seconds survive the round trip.
  for (int offset : {0, 3600, -18000, 19800, 45900, -34200}) {
    SCOPED_TRACE(offset);
    const std::string text = engine::format_local_moment(kMoment + 37.0, offset);
    EXPECT_EQ(engine::parse_wall_moment(text), kMoment + 37.0) << text;
  }
  EXPECT_EQ(engine::format_local_moment(kMoment, 3600), "2027-01-05 11:00:00 +01:00");
  EXPECT_EQ(engine::format_local_moment(kMoment, -19800), "2027-01-05 04:30:00 -05:30");
  EXPECT_EQ(engine::format_utc_moment(kMoment), "2027-01-05T10:00:00Z");
}

TEST(WallClock, SetMovedAndSpedUpItRunsOnFromWhereItWasLeft) {
  // Declared before the clock, which reads it by reference, so it outlives the clock.
  double source = 100.0;
  engine::WallClock clock;
  clock.follow([&source] { return source; });
  clock.set_now(kMoment);
  source += 2.0;
  EXPECT_DOUBLE_EQ(clock.now(), kMoment + 2.0);
  clock.shift(3600.0);
  EXPECT_DOUBLE_EQ(clock.now(), kMoment + 3602.0);
  clock.set_rate(60.0);
  // The new rate applies only from here: one source second adds 60, taking 3602 to 3662. The
  // seconds already passed are not scaled again.
  source += 1.0;
  EXPECT_DOUBLE_EQ(clock.now(), kMoment + 3662.0) << "a minute a second";
  clock.set_rate(0.0);  // refused: a clock that stands still is no clock
  EXPECT_DOUBLE_EQ(clock.rate(), 60.0);
  clock.shift(-7200.0);
  EXPECT_DOUBLE_EQ(clock.now(), kMoment - 3538.0);
}

struct DayCase {
  const char* name;
  int offset;
  const char* a;
  const char* b;
  std::int64_t days;
};

TEST(WallClock, LocalDatesFollowTheZone) {
  const DayCase cases[] = {
      {"UtcMidnight", 0, "2027-01-05T23:59:59Z", "2027-01-06T00:00:00Z", 1},
      {"EveningWest", -18000, "2027-01-05T22:00:00-05:00", "2027-01-05T23:30:00-05:00", 0},
      {"NightEast", 32400, "2027-01-05T23:30:00+09:00", "2027-01-06T00:30:00+09:00", 1},
      {"BeforeTheEpochWest", -3600, "1970-01-01T00:00:00Z", "1970-01-01T01:00:00Z", 1},
  };
  // NightEast has both moments on one UTC day, at 14:30 and 15:30, yet on two local dates. In
  // BeforeTheEpochWest local time goes from -3600 to 0 seconds, which is day -1 to day 0; a
  // division that truncates toward zero would put both on day 0.
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::WallClock clock;
    clock.set_utc_offset(c.offset);
    EXPECT_EQ(clock.local_day(*engine::parse_wall_moment(c.b)) - clock.local_day(*engine::parse_wall_moment(c.a)), c.days);
  }
}

TEST(WallClock, AHeadlessRunSeesItsFramesPassOnTheWallClock) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 3);
  engine.wall_clock().set_now(kMoment);
  runner.run_real_seconds(10.0);
  // A run made of whole frames may stop slightly off ten seconds, hence the tolerance.
  EXPECT_NEAR(engine.wall_clock().now(), kMoment + 10.0, 1.0 / 60.0);
}

}  // namespace
