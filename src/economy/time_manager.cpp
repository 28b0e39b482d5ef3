#include "economy/time_manager.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "rewards/video_ads_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace economy {
namespace {

namespace keys = core::keys;

// A stored moment, or `fallback` when there is none; text that is not a moment is logged and
// counts as none.
engine::WallSeconds read_moment(const engine::Prefs& prefs, const keys::StringKey& key, engine::WallSeconds fallback) {
  const std::string text = key.read(prefs);
  if (text.empty()) return fallback;
  if (auto moment = engine::parse_wall_moment(text)) return *moment;
  engine::log::error("daily bonus: \"{}\" holds \"{}\", which is no moment; the countdown starts again", key.name(), text);
  return fallback;
}

}  // namespace

void TimeManager::on_create() { engine::register_single_instance(Instance, *this); }

int TimeManager::countdown_of(int day) {
  static constexpr int kSeconds[] = {60, 120, 300, 120, 120, 300, 300};
  return day >= 1 && day <= 7 ? kSeconds[day - 1] : 0;
}

std::string TimeManager::format(double seconds) {
  // Whole hours truncated toward zero, then the minutes and seconds parts, as a time span shows them.
  const auto whole = static_cast<long long>(std::trunc(seconds));
  const long long hours = whole / 3600;
  const long long minutes = (whole / 60) % 60;
  const long long secs = whole % 60;
  return fmt::format("{}:{:02}:{:02}", hours, std::abs(minutes), std::abs(secs));
}

void TimeManager::Init() {
  engine::Prefs& prefs = engine().prefs();
  day_ = keys::kDailyBonus.read(prefs);
  duration = countdown_of(day_);
  stop_routine(routine_);
  if (duration <= 0) return;  // the ladder is over: nothing to wait for
  const engine::WallSeconds now = engine().wall_clock().now();
  nextTime = read_moment(prefs, keys::kNextTime, now);
  lastTime = read_moment(prefs, keys::kLastTime, now);
  routine_ = start_routine(Countdown());
}

void TimeManager::save_moments() {
  engine::Prefs& prefs = engine().prefs();
  const engine::WallClock& clock = engine().wall_clock();
  prefs.transaction([&] {
    keys::kNextTime.write(prefs, engine::format_local_moment(nextTime, clock.utc_offset_seconds(nextTime)));
    keys::kLastTime.write(prefs, engine::format_local_moment(lastTime, clock.utc_offset_seconds(lastTime)));
  });
}

engine::Routine TimeManager::Countdown() {
  engine::Prefs& prefs = engine().prefs();
  const engine::WallClock& clock = engine().wall_clock();
  bool first = true;
  while (true) {
    const engine::WallSeconds now = clock.now();
    if (first) {
      t = nextTime - now;
      if (engine::Text* text = timeText.get()) text->text = format(std::max(t, 0.0));
    }
    if (keys::RewardTime(day_).is_set(prefs)) co_return;
    bool moved = false;
    // The first step of a day's countdown starts it, even in the very moment it was set up.
    if (now >= nextTime && !keys::TimeToAdd(day_).is_set(prefs)) {
      // Each day's countdown starts once, at its first step, and then runs against its end.
      keys::TimeToAdd(day_).write(prefs, 1);
      nextTime = std::max(lastTime, nextTime) + duration;
      lastTime = now;
      moved = true;
    } else if (nextTime - now > duration) {
      // The clock was set back: the wait starts again from now, never longer than the day's.
      nextTime = now + duration;
      lastTime = now;
      moved = true;
    }
    if (moved) save_moments();
    first = false;
    t = nextTime - now;
    if (engine::Text* text = timeText.get()) text->text = format(std::max(t, 0.0));
    if (t <= 0.0) {
      finish();
      co_return;
    }
    co_await engine::next_frame{};
  }
}

void TimeManager::finish() {
  engine::Prefs& prefs = engine().prefs();
  if (day_ < 1) day_ = keys::kDailyBonus.read(prefs);
  prefs.transaction([&] {
    keys::RewardTime(day_).write(prefs, 1);
    keys::kNextTime.remove(prefs);
    keys::kLastTime.remove(prefs);
  });
  t = 0.0;
  if (engine::Text* text = timeText.get()) text->text = "0:00:00";
}

void TimeManager::SkipTime() {
  stop_routine(routine_);
  finish();
}

void TimeManager::WatchVideoButton() {
  rewards::ShowRewardedVideo(*this, skipTime, noVideoPanel.get());
}

}  // namespace economy
