/*
 * Runs the bonus ladder from saved keys: the next day to claim, the last day claimed and the time
 * of that claim. Enabling the object compares local dates and lays out the tiles; each frame then
 * glides the strip, writes the countdown texts and sets whether the claim button can be pressed. A
 * claim tests the saved keys again, commits the pay and the move to the next day together, and
 * only then grants a weapon and refreshes the gold and store displays. The saved day runs from 1
 * to 8, where 8 means the ladder is finished.
 */
#include "economy/daily_bonus_manager.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "economy/daily_bonus_item.hpp"
#include "economy/rentals.hpp"
#include "economy/store_manager.hpp"
#include "economy/time_manager.hpp"
#include "engine/analytics.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace economy {
namespace {

namespace keys = core::keys;
using weapons::WeaponKind;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

// Null for a rung without a supply or with an unknown name, which makes the claim skip the supply
// payment.
const keys::IntKey* supply_key(const char* name) {
  if (!name) return nullptr;
  if (name == keys::kGrenade.name()) return &keys::kGrenade;
  if (name == keys::kInjection.name()) return &keys::kInjection;
  return nullptr;
}

}  // namespace

const std::array<DailyRung, DailyBonusManager::kDays>& DailyBonusManager::ladder() {
  static const std::array<DailyRung, kDays> kLadder{{
      {12, "Grenade", 2, std::nullopt},
      {15, "Injection", 2, std::nullopt},
      {15, nullptr, 0, weapons::WeaponRef{WeaponKind::ShotGun, 0}},
      {16, "Grenade", 3, std::nullopt},
      {16, "Injection", 3, std::nullopt},
      {18, nullptr, 0, weapons::WeaponRef{WeaponKind::Melee, 0}},
      {20, nullptr, 0, weapons::WeaponRef{WeaponKind::ShotGun, 1}},
  }};
  return kLadder;
}

// Counts changes of local date, not spans of 24 hours: a claim at 23:50 checked at 00:10 gives 1.
// A clock set back can make the result negative, and the callers treat that like 0, as no new day.
int DailyBonusManager::CheckDayPassed() {
  const engine::WallClock& clock = engine().wall_clock();
  const auto last = static_cast<engine::WallSeconds>(keys::kLastReward.read(engine().prefs()));
  // One basis for both dates: the local calendar, so an evening claim west of UTC is still today.
  const std::int64_t days = clock.local_day(clock.now()) - clock.local_day(last);
  return static_cast<int>(std::clamp<std::int64_t>(days, INT_MIN, INT_MAX));
}

void DailyBonusManager::EnableRoutine() {
  if (enabling_) return;
  // Opened by the menu's button before the timed opening: the object comes alive with it, so the
  // strip glides and the countdown runs.
  if (!entity().active()) {
    // Activating the object runs on_enabled, which calls this method again; the flag makes that
    // inner call return, so the layout below runs once.
    enabling_ = true;
    entity().set_active(true);
    enabling_ = false;
  }
  engine::Prefs& prefs = engine().prefs();
  if (!keys::kDailyBonus.exists(prefs)) keys::kDailyBonus.write(prefs, 1);
  if (keys::kDailyBonus.read(prefs) > kDays) {
    // The ladder is walked: every tile shows claimed, nothing opens or counts down.
    for (const auto& item : dailyBonusItems)
      if (DailyBonusItem* tile = item.get()) tile->Claim();
    set_active(claimButton, false);
    set_active(watchVideoButton, false);
    return;
  }
  const int d = CheckDayPassed();
  if (d >= 2 && !keys::kFirstReward.is_set(prefs)) {
    // Only ever the first opening: the last claim then lies in 1970.
    prefs.transaction([&] {
      keys::kFirstReward.write(prefs, 1);
      keys::kDailyBonus.write(prefs, 1);
    });
  }
  // On a new day the index is the tile of the rung to claim: saved day 4 gives 3, so tiles 0 to 2
  // show claimed and tile 3 is selected. On the day of the claim, last claim 3 also gives 3, but
  // then tile 3 stays unselected because no day has passed.
  const int index = d >= 1 ? keys::kDailyBonus.read(prefs) - 1 : keys::kLastClaim.read(prefs);
  RewardDailyBonus(index);
}

void DailyBonusManager::RewardDailyBonus(int index) {
  const int d = CheckDayPassed();
  // Only a new day opens the panel and starts the countdown. On the same day the buttons are
  // hidden and the panel is left as it was, so the ladder can still be looked at.
  if (d > 0) {
    set_active(dailyBonusPanel, true);
    set_active(claimButton, true);
    set_active(watchVideoButton, true);
    if (TimeManager* timer = timeManager.get()) timer->Init();
  } else {
    set_active(claimButton, false);
    set_active(watchVideoButton, false);
  }
  // Cleared first, so that a layout with no selectable tile leaves nothing for a claim to mark.
  selectedBonus.reset();
  for (int i = 0; i < kDays; ++i) {
    DailyBonusItem* tile = dailyBonusItems[static_cast<std::size_t>(i)].get();
    if (!tile) continue;
    if (i < index) {
      tile->state = DailyBonusItem::State::Awarded;
    } else if (i == index && d > 0) {
      tile->state = DailyBonusItem::State::Selected;
      selectedBonus = tile;
      canMove = true;
      // The strip moves left to bring a tile into place: day 4 is tile 3, so the target is -1350.
      desiredPosition = glm::vec3(-kTileSpacing * static_cast<float>(i), 0.0f, 0.0f);
    } else {
      tile->state = DailyBonusItem::State::Unselected;
    }
    tile->StateUpdate();
  }
}

// Each call covers 15 percent of the distance left, so the glide slows as it nears the target:
// from 0 towards -1350 the first step reaches -202.5 and the second about -374.6.
void DailyBonusManager::StripStep() {
  if (!canMove) return;
  engine::Entity* strip = content.get();
  if (!strip) return;
  auto& rect = engine::UiRect::of(*strip);
  const glm::vec2 at = rect.anchor_offset();
  const glm::vec2 target{desiredPosition.x, desiredPosition.y};
  rect.set_anchor_offset(at + (target - at) * kGlideShare);
}

void DailyBonusManager::on_frame() {
  const int half_width = engine::Screen::of(engine()).width() / 2;
  // A press that begins on the left half of the screen stops the glide, so it does not pull
  // against the player. A new layout with a selected tile or a call to ScrollDays starts it again.
  for (const engine::Pointer& p : engine::Input::of(engine()).pointers())
    if (p.began_this_frame && p.position.x < static_cast<float>(half_width)) canMove = false;
  StripStep();
  show_time();
  // The claim button can be pressed once today's wait is over.
  if (engine::Entity* claim = claimButton.get()) {
    if (auto* button = claim->find<engine::Button>()) {
      const int day = keys::kDailyBonus.read(engine().prefs());
      // This mirrors only the wait; the day's range and the date are tested in _Claim itself.
      button->interactable = keys::RewardTime(day).is_set(engine().prefs());
    }
  }
}

double DailyBonusManager::SecondsToNextDay() {
  const engine::WallClock& clock = engine().wall_clock();
  const engine::WallSeconds now = clock.now();
  // The next local midnight, counted in local seconds; taking off the UTC offset turns it into the
  // same scale as now. With an offset of 3600 at 22:30 UTC it is 23:30 locally, and the result is
  // 1800 seconds.
  const auto next_day = static_cast<double>(clock.local_day(now) + 1) * 86400.0;
  return next_day - clock.utc_offset_seconds(now) - now;
}

// The order of the cases matters: a finished ladder comes first, then a running countdown, and
// only then the date. While the countdown runs or the reward is ready, just the caption is written
// here and the time text is left alone.
void DailyBonusManager::show_time() {
  engine::Text* caption = timeCaption.get();
  engine::Text* text = timeText.get();
  if (!caption || !text) return;
  const TimeManager* timer = timeManager.get();
  const engine::Prefs& prefs = engine().prefs();
  const int day = keys::kDailyBonus.read(prefs);
  if (day > kDays) {
    caption->text = "ALL SEVEN DAYS CLAIMED";
    text->text = "";
  } else if (timer && timer->is_counting()) {
    caption->text = "TODAY'S REWARD IN";
  } else if (CheckDayPassed() <= 0) {
    // Today's rung is paid: the next one comes with the next day.
    caption->text = "NEXT REWARD IN";
    text->text = TimeManager::format(std::max(SecondsToNextDay(), 0.0));
  } else if (keys::RewardTime(day).is_set(prefs)) {
    caption->text = "TODAY'S REWARD IS READY";
  }
}

void DailyBonusManager::ScrollDays(int days) {
  const float lowest = -kTileSpacing * static_cast<float>(kDays - 1);
  // Moves on from the target, not from where the strip is now, so quick presses add up. From -450,
  // two days on gives -1350, while two days back would give 450 and is held at 0; the far end is
  // -2700.
  desiredPosition.x = std::clamp(desiredPosition.x - kTileSpacing * static_cast<float>(days), lowest, 0.0f);
  canMove = true;
}

// The sound plays for every press, but the checks below decide from the saved keys whether
// anything is paid, whatever the button shows.
void DailyBonusManager::_Claim() {
  if (engine::SoundSource* source = audioPlay.get(); source && otherClip) source->play_once(otherClip);
  engine::Prefs& prefs = engine().prefs();
  const int day = keys::kDailyBonus.read(prefs);
  if (day < 1 || day > kDays) return;
  if (!keys::RewardTime(day).is_set(prefs)) return;  // today's wait is not over
  if (CheckDayPassed() <= 0) return;                  // today's rung is already paid
  const DailyRung& rung = ladder()[static_cast<std::size_t>(day - 1)];
  const Rental* rental = rental_for_day(day);
  // A gun the player owns already (bought, or carried over from an older install) is not lent:
  // lending it would take it away when the rental ends.
  bool owned = false;
  if (rung.weapon) {
    try {
      _weapons = weapons::load_weapon_catalogue(core::GameServices::of(engine()).data_files(), prefs,
                                                engine().resources());
      const weapons::Weapons* record = weapons::find_record(_weapons.weapons, *rung.weapon);
      owned = record && record->buy;
    } catch (const std::exception& e) {
      engine::log::error("daily bonus: the weapon catalogue could not be read: {}", e.what());
    }
  }
  // A gun that is bought or owned is not lent, so such a day pays its gold without starting a
  // rental.
  const bool lend = rental && !rental->bought.is_set(prefs) && !owned;
  const engine::WallSeconds now = engine().wall_clock().now();

  // The ladder moves on together with the pay, so a rung is never paid twice.
  try {
    prefs.transaction([&] {
      // The clock's fraction is dropped and the value held within int before the cast, since
      // converting a double that does not fit is undefined.
      keys::kLastReward.write(prefs, static_cast<int>(std::clamp<double>(std::floor(now), 0.0, INT_MAX)));
      keys::kLastClaim.write(prefs, day);
      // After day 7 this saves 8, which EnableRoutine reads as the finished ladder.
      keys::kDailyBonus.write(prefs, day + 1);
      keys::kGold.add(prefs, rung.gold);
      if (const keys::IntKey* supply = supply_key(rung.supply)) supply->add(prefs, rung.amount);
      if (lend) start_rental(prefs, *rental, now);
      // Owned already: kept for good, as a gun bought with gold is.
      if (rental && owned) rental->bought.write(prefs, 1);
    });
  } catch (const std::exception& e) {
    engine::log::error("daily bonus: day {} could not be claimed: {}", day, e.what());
    // Nothing has been shown as claimed yet, so the tile and the buttons stay as they were and the
    // player can press again.
    return;
  }
  if (TimeManager* timer = timeManager.get()) timer->skipTime = false;
  if (DailyBonusItem* tile = selectedBonus.get()) tile->Claim();
  // A weapon without a rental is given outright, and a rental gun only when it was lent just now.
  // This comes after the commit, so a failing catalogue cannot undo the pay.
  if (rung.weapon && !owned && (!rental || lend)) GiveRewards(day);
  set_active(claimButton, false);
  set_active(watchVideoButton, false);
  engine().analytics().log_event("DailyReward_v111", {{"day", keys::kLastClaim.read(prefs)}});
  ConstantUpdate::Refresh(engine());
  if (StoreManager* store = engine().find_first<StoreManager>()) store->Refresh();
}

// Loads the catalogue again, so it reads the preferences as the claim left them, then marks the
// weapon bought at price 0 and saves. A day without a weapon counts as success, since there is
// nothing to give.
bool DailyBonusManager::GiveRewards(int day) {
  if (day < 1 || day > kDays) return false;
  const DailyRung& rung = ladder()[static_cast<std::size_t>(day - 1)];
  if (!rung.weapon) return true;
  try {
    auto& store = core::GameServices::of(engine()).data_files();
    _weapons = weapons::load_weapon_catalogue(store, engine().prefs(), engine().resources());
    weapons::Weapons* record = weapons::find_record(_weapons.weapons, *rung.weapon);
    if (!record) {
      engine::log::error("daily bonus: the catalogue has no weapon for day {}", day);
      return false;
    }
    record->price = 0;
    record->buy = true;
    weapons::save_weapon_catalogue(store, _weapons);
    return true;
  } catch (const std::exception& e) {
    // The rung is paid; the weapon is given again the next time the catalogue is read.
    engine::log::error("daily bonus: the weapon of day {} could not be given: {}", day, e.what());
    return false;
  }
}

void DailyBonusManager::_CloseButton() { set_active(dailyBonusPanel, false); }

}  // namespace economy
