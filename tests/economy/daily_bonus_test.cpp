// The daily bonus in the real main menu: the first opening, the wait and its claim, the seven rungs,
// a missed day, the same day again, a clock set back, days counted on one calendar, the whole wait
// compared, a video that skips it, and a weapon grant that fails.
#include "economy/economy_fixture.hpp"

#include "economy/daily_bonus_item.hpp"
#include "economy/time_manager.hpp"
#include "engine/advertising.hpp"
#include "engine/ui/button.hpp"
#include "scenes/daily_bonus_panel.hpp"

namespace economy_test {
namespace {

namespace names = scenes::daily_bonus_names;
using economy::DailyBonusItem;
using weapons::WeaponKind;

// Seeds the saved keys, opens the menu and moves time for the tests below. hours_later() shifts
// the wall clock and nothing else, so frames must run after it before the panel's state is read.
class DailyBonusTest : public EconomyFixture {
 protected:
  /// A player who has chosen a name and seen the welcome, and nothing of the daily bonus yet.
  void write_new_player() {
    keys::kLogin.write(prefs(), 1);
    keys::kName.write(prefs(), "Ghost12");
    keys::kWelcomeOffer.write(prefs(), 1);
    keys::kMainStart.write(prefs(), 1);
    keys::kGold.write(prefs(), 0);
  }
  /// Comes to the main menu and lets the timed opening run.
  void arrive() {
    open_main_menu();
    run_seconds(0.6);
  }
  bool claimable() {
    engine::Entity* claim = find_any(names::kClaimButton);
    // A button hidden through a parent does not count, and neither does one that is shown but not
    // interactable.
    return claim && claim->active_in_tree() && claim->find<engine::Button>()->interactable;
  }
  /// Today's wait run out on the wall clock.
  void wait_out_the_countdown() {
    // 301 seconds, well past day one's countdown of a minute; the frames after it let the screen
    // take up the new time.
    hours_later(301.0 / 3600.0);
    step(2);
  }
  void claim_today() {
    wait_out_the_countdown();
    ASSERT_TRUE(claimable());
    ASSERT_TRUE(tap(names::kClaimButton));
  }
  // day counts from 1 while the items count from 0: day 7 is index 6. A day of 0 would turn into a
  // huge index in the cast.
  DailyBonusItem::State tile(int day) {
    return daily_bonus().dailyBonusItems[static_cast<std::size_t>(day - 1)]->state;
  }
  // Loads the catalogue anew on each call instead of asking the menu's objects. The temporary
  // lasts until the end of the expression, long enough for buy to be read. The record must exist,
  // as the pointer is not tested.
  bool owned(WeaponKind kind, std::size_t index) { return weapons::find_record(saved_catalogue().weapons, {kind, index})->buy; }
};

TEST_F(DailyBonusTest, TheFirstOpeningStartsDayOneWhichPaysAfterAMinute) {
  write_new_player();
  arrive();
  ASSERT_TRUE(active(names::kPanel));
  EXPECT_EQ(keys::kDailyBonus.read(prefs()), 1);
  EXPECT_EQ(keys::kFirstReward.read(prefs()), 1) << "the first opening starts the ladder";
  EXPECT_EQ(tile(1), DailyBonusItem::State::Selected);
  EXPECT_EQ(text_of(object(names::kTimeText)), "0:00:59") << "a minute, less the frames since it started";
  EXPECT_FALSE(claimable());
  // Called directly, past the button that cannot be pressed yet: _Claim() has to check the wait
  // itself.
  daily_bonus()._Claim();
  EXPECT_EQ(gold(), 0) << "nothing before the wait is over";

  hours_later(30.0 / 3600.0);
  step();
  EXPECT_EQ(text_of(object(names::kTimeText)), "0:00:29");
  hours_later(31.0 / 3600.0);
  step(2);
  ASSERT_TRUE(claimable());
  ASSERT_TRUE(tap(names::kClaimButton));
  EXPECT_EQ(gold(), 12);
  EXPECT_EQ(keys::kGrenade.read(prefs()), 2);
  // kDailyBonus holds the rung to come and kLastClaim the one just paid, so after day 1 they read
  // 2 and 1.
  EXPECT_EQ(keys::kDailyBonus.read(prefs()), 2);
  EXPECT_EQ(keys::kLastClaim.read(prefs()), 1);
  EXPECT_EQ(keys::kLastReward.read(prefs()), static_cast<int>(engine().wall_clock().now()));
  EXPECT_EQ(tile(1), DailyBonusItem::State::Awarded);
  EXPECT_FALSE(active(names::kClaimButton));
  EXPECT_EQ(last_event("DailyReward_v111")->params, (engine::AnalyticsParams{{"day", 1}}));
}

TEST_F(DailyBonusTest, LaterTheSameDayNothingOpensAndDayOneShowsClaimed) {
  write_new_player();
  arrive();
  claim_today();
  hours_later(5.0);
  arrive();
  EXPECT_FALSE(active(names::kPanel));
  ASSERT_TRUE(tap("DailyRewardButton"));
  EXPECT_TRUE(active(names::kPanel));
  EXPECT_EQ(tile(1), DailyBonusItem::State::Awarded);
  EXPECT_EQ(tile(2), DailyBonusItem::State::Unselected);
  EXPECT_FALSE(active(names::kClaimButton));
  EXPECT_EQ(gold(), 12);
  step();
  EXPECT_EQ(text_of(object("TimeCaption")), "NEXT REWARD IN");
  const double to_midnight = daily_bonus().SecondsToNextDay();
  // Between 8.8 and 9.0 hours left puts the clock between 15:00 and 15:12, hence a claim between
  // 10:00 and 10:12.
  EXPECT_GT(to_midnight, 8.8 * 3600.0) << "claimed after ten, back five hours later";
  EXPECT_LT(to_midnight, 9.0 * 3600.0);
  EXPECT_EQ(text_of(object(names::kTimeText)), economy::TimeManager::format(to_midnight));
}

// What the player holds after claiming a day, as running totals: day 2 lists 27 gold for a pay of
// 15, and the 2 grenades are still those of day 1.
struct Rung {
  int day;
  int gold;
  int grenades;
  int injections;
};

TEST_F(DailyBonusTest, TheSevenRungsPayOnceADayAndTheLadderThenCloses) {
  const Rung ladder[] = {{1, 12, 2, 0}, {2, 27, 2, 2}, {3, 42, 2, 2}, {4, 58, 5, 2},
                         {5, 74, 5, 5}, {6, 92, 5, 5}, {7, 112, 5, 5}};
  write_new_player();
  for (const Rung& r : ladder) {
    SCOPED_TRACE(r.day);
    arrive();
    ASSERT_TRUE(active(names::kPanel));
    EXPECT_EQ(tile(r.day), DailyBonusItem::State::Selected);
    claim_today();
    daily_bonus()._Claim();  // a second claim the same day pays nothing
    EXPECT_EQ(gold(), r.gold);
    EXPECT_EQ(keys::kGrenade.read(prefs()), r.grenades);
    EXPECT_EQ(keys::kInjection.read(prefs()), r.injections);
    EXPECT_EQ(keys::kDailyBonus.read(prefs()), r.day + 1);
    if (r.day == 3) EXPECT_TRUE(owned(WeaponKind::ShotGun, 0)) << "the first shotgun is lent";
    if (r.day == 6) EXPECT_TRUE(owned(WeaponKind::Melee, 0)) << "the knife is given";
    if (r.day == 7) EXPECT_TRUE(owned(WeaponKind::ShotGun, 1)) << "the second shotgun is lent";
    // With the 301 seconds of the wait, seven passes drift by about 35 minutes, so from ten in the
    // morning every visit falls on the next calendar day.
    hours_later(24.0);
  }
  // The shifts add up: the day after the seventh claim, two days on, then 400 more.
  for (double hours : {0.0, 48.0, 24.0 * 400}) {
    hours_later(hours);
    arrive();
    EXPECT_FALSE(active(names::kPanel)) << "never again";
  }
  ASSERT_TRUE(tap("DailyRewardButton"));
  step();
  EXPECT_EQ(text_of(object("TimeCaption")), "ALL SEVEN DAYS CLAIMED");
  EXPECT_EQ(tile(7), DailyBonusItem::State::Awarded);
}

TEST_F(DailyBonusTest, MissedDaysContinueTheLadderWhereItWas) {
  write_new_player();
  arrive();
  claim_today();
  hours_later(24.0);
  arrive();
  claim_today();
  hours_later(4 * 24.0);
  arrive();
  EXPECT_EQ(keys::kDailyBonus.read(prefs()), 3) << "day 3, not day 1";
  EXPECT_EQ(tile(3), DailyBonusItem::State::Selected);
  EXPECT_EQ(tile(1), DailyBonusItem::State::Awarded);
}

TEST_F(DailyBonusTest, AClockSetBackBeforeTheLastClaimOpensNothingAndPaysNothing) {
  write_new_player();
  arrive();
  claim_today();
  hours_later(-48.0);
  keys::RewardTime(2).write(prefs(), 1);  // even a wait that was over
  arrive();
  EXPECT_FALSE(active(names::kPanel));
  // The panel is closed, so the direct call shows that the claim itself refuses a date before the
  // last one.
  daily_bonus()._Claim();
  EXPECT_EQ(gold(), 12);
  EXPECT_EQ(keys::kDailyBonus.read(prefs()), 2);
}

struct DayCase {
  const char* name;
  int offset_hours;  ///< the local zone, east of UTC
  const char* last_claim;
  const char* now;
  int days;
};

TEST_F(DailyBonusTest, DaysAreCountedOnTheLocalCalendarOnBothSides) {
  // Dates count, not elapsed hours: 40 minutes across midnight make 1, 23 hours 50 minutes within
  // one day make 0, and 61 hours over three midnights make 3. In the first three cases a count in
  // UTC would give another answer.
  const DayCase cases[] = {
      // 22:00 in New York is 03:00 UTC the next day; the next morning is still a new day there.
      {"EveningWestOfUtc", -5, "2027-01-05T22:00:00-05:00", "2027-01-06T09:00:00-05:00", 1},
      {"LateNightEastOfUtc", 9, "2027-01-05T23:30:00+09:00", "2027-01-06T00:10:00+09:00", 1},
      {"SameLocalDay", 2, "2027-01-05T00:05:00+02:00", "2027-01-05T23:55:00+02:00", 0},
      {"ThreeDaysLater", 0, "2027-01-05T12:00:00Z", "2027-01-08T01:00:00Z", 3},
      {"ClockSetBack", 0, "2027-01-05T12:00:00Z", "2027-01-03T12:00:00Z", -2},
  };
  write_new_player();
  arrive();
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine().wall_clock().set_utc_offset(c.offset_hours * 3600);
    keys::kLastReward.write(prefs(), static_cast<int>(*engine::parse_wall_moment(c.last_claim)));
    engine().wall_clock().set_now(*engine::parse_wall_moment(c.now));
    EXPECT_EQ(daily_bonus().CheckDayPassed(), c.days);
  }
}

TEST_F(DailyBonusTest, TheWholeRemainingTimeDecidesAndASetBackClockNeverWaitsLonger) {
  write_new_player();
  arrive();
  economy::TimeManager& timer = *economy::TimeManager::Instance;
  // An hour left to the second: its minutes and seconds are zero, yet the wait is not over (and
  // never longer than the day's minute).
  timer.nextTime = engine().wall_clock().now() + 3600.0;
  // Keeps the wait's own span at a minute while its end lies an hour ahead, so 3600 remaining
  // seconds must come out as 60 at most.
  timer.lastTime = timer.nextTime - 60.0;
  step(2);
  EXPECT_FALSE(claimable());
  EXPECT_LE(timer.t, 60.0) << "capped at the day's countdown";
  EXPECT_GT(timer.t, 59.0);
  // The clock set back an hour mid-wait starts the wait again, a minute long, not an hour.
  hours_later(-1.0);
  step(2);
  EXPECT_FALSE(claimable());
  EXPECT_LE(timer.t, 60.0);
  hours_later(61.0 / 3600.0);
  step(2);
  EXPECT_TRUE(claimable());
}

TEST_F(DailyBonusTest, AVideoSkipsTheWaitAndAClaimLeavesNothingPendingForTomorrow) {
  auto provider = std::make_unique<engine::ScriptedAdProvider>();
  // The reference is taken before the provider moves into the service, which owns it from then on;
  // the test uses it to end the show.
  engine::ScriptedAdProvider& ads = *provider;
  engine::AdvertisingService::of(engine()).set_provider(std::move(provider));
  write_new_player();
  arrive();
  ASSERT_TRUE(tap(names::kWatchVideoButton));
  // The tap raises the flag while the show is still to finish. The claim has to lower it, or it
  // would stay pending for the next day.
  EXPECT_TRUE(economy::TimeManager::Instance->skipTime);
  step();
  ads.finish_show(engine::ShowResult::Finished);
  // The wall clock has not been shifted here, so the finished video is what ended the wait.
  step(3);
  EXPECT_TRUE(claimable()) << "the video ended the wait";
  EXPECT_EQ(text_of(object(names::kTimeText)), "0:00:00");
  ASSERT_TRUE(tap(names::kClaimButton));
  EXPECT_FALSE(economy::TimeManager::Instance->skipTime);
  hours_later(24.0);
  arrive();
  EXPECT_FALSE(claimable()) << "tomorrow's wait is whole";
}

TEST_F(DailyBonusTest, AWeaponGrantThatFailsIsLoggedPaidOnceAndGivenOnTheNextReading) {
  write_new_player();
  // A player who claimed day 5 exactly 24 hours ago and now stands at day 6, whose weapon is the
  // knife.
  keys::kDailyBonus.write(prefs(), 6);
  keys::kLastClaim.write(prefs(), 5);
  keys::kFirstReward.write(prefs(), 1);
  keys::kLastReward.write(prefs(), static_cast<int>(engine().wall_clock().now() - 86400.0));
  keys::kGold.write(prefs(), 100);
  arrive();
  wait_out_the_countdown();
  // Fails the data file write and not the prefs, so the gold and the rung are stored while the
  // weapon is not. It is on for the tap alone.
  fail_saves = true;
  ASSERT_TRUE(tap(names::kClaimButton));
  fail_saves = false;
  // 100 plus the 18 of day 6, the step from 74 to 92 in the ladder test.
  EXPECT_EQ(gold(), 118);
  EXPECT_EQ(keys::kDailyBonus.read(prefs()), 7) << "the ladder moved on with the pay";
  EXPECT_FALSE(owned(WeaponKind::Melee, 0));
  daily_bonus()._Claim();
  EXPECT_EQ(gold(), 118) << "and the rung is never paid again";
  menu()._StoreButton();
  run_seconds(0.6);
  EXPECT_TRUE(owned(WeaponKind::Melee, 0)) << "the knife arrives with the next reading";
}

}  // namespace
}  // namespace economy_test
