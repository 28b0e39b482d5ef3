#pragma once
// The daily bonus: a seven-day ladder in the main menu. On each new calendar day (local dates on
// both sides) the next rung may be claimed once its short countdown has run (or a rewarded video
// has skipped it). Days 3, 6 and 7 give a weapon: the first shotgun lent for an hour, the knife for
// good and the second shotgun lent for three hours. After day 7 the bonus never opens again.
//
// A claim advances the ladder and pays its gold and supplies in one durable write; a weapon grant
// follows it and, should it fail, is logged and given again the next time the catalogue is read.
// Known limit: offline, a clock moved forward cannot be told from time that really passed, so a
// player who moves the device's clock reaches the next day early; a rung is still paid only once.
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace economy {

class DailyBonusItem;
class TimeManager;

/// One rung of the ladder.
struct DailyRung {
  int gold;
  /// The supply it adds to ("Grenade" or "Injection"), and how many; none for the weapon days.
  const char* supply;
  int amount;
  /// The weapon it gives.
  std::optional<weapons::WeaponRef> weapon;
};

class DailyBonusManager : public engine::Component {
 public:
  static constexpr int kDays = 7;
  /// How far apart the day tiles sit on the strip (the strip glides to -450 per day).
  static constexpr float kTileSpacing = 450.0f;
  static constexpr float kGlideShare = 0.15f;

  engine::WeakRef<engine::Entity> content;
  glm::vec3 desiredPosition{0.0f};
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef otherClip;
  engine::WeakRef<engine::Entity> dailyBonusPanel;
  engine::WeakRef<engine::Entity> claimButton;
  engine::WeakRef<engine::Entity> watchVideoButton;
  std::array<engine::WeakRef<DailyBonusItem>, kDays> dailyBonusItems{};
  engine::WeakRef<DailyBonusItem> selectedBonus;
  bool canMove = false;
  weapons::WeaponAbstract _weapons;
  /// The countdown (our wiring: the one `TimeManager`).
  engine::WeakRef<TimeManager> timeManager;
  /// The countdown's caption and text: today's wait while it runs, otherwise the time to the next
  /// day's rung.
  engine::WeakRef<engine::Text> timeCaption;
  engine::WeakRef<engine::Text> timeText;

  /// The rungs, day 1 first.
  static const std::array<DailyRung, kDays>& ladder();

  /// The enable routine runs when the object is activated.
  void on_enabled() override { EnableRoutine(); }
  /// The strip's glide and the claim button's readiness, every frame.
  void on_frame() override;

  /// Lays out the ladder and, on a new day, opens the panel and starts today's countdown.
  void EnableRoutine();
  /// One step of the strip's glide.
  void StripStep();
  /// The arrows: the strip glides `days` tiles on (negative: back).
  void ScrollDays(int days);
  void _Claim();
  void _CloseButton();
  /// Whole days from the last claim's local date to today's.
  int CheckDayPassed();
  void RewardDailyBonus(int index);
  /// Gives the weapon of the rung `day` (the gold and supplies are paid with the claim itself).
  /// False, logged, when the catalogue could not be written.
  bool GiveRewards(int day);
  /// Seconds until the next local day begins.
  double SecondsToNextDay();

 private:
  void show_time();
  bool enabling_ = false;
};

}  // namespace economy
