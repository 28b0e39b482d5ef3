#pragma once
// The rental countdowns on the store's shotgun tiles: "CAN USE TILL: " and the time left while a
// rental runs, the "daily reward" badges while the gun is still to come from the daily bonus, and
// the end of a rental the moment its time is up (the store takes the gun back at once).
//
// Tiles: texts and badges 0 and 2 belong to the first shotgun (all-weapons and category list),
// 1 and 3 to the second.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "engine/wall_clock.hpp"

#include <array>

namespace economy {

class StoreManager;
struct Rental;

class WeaponTimer : public engine::Component {
 public:
  engine::WeakRef<StoreManager> _storeManager;
  std::array<engine::WeakRef<engine::Text>, 4> timeTexts{};
  std::array<engine::WeakRef<engine::Entity>, 4> dailyRewardButtons{};
  /// End and start of the rental last shown, and its length.
  engine::WallSeconds nextTime = 0.0;
  engine::WallSeconds lastTime = 0.0;
  int duration = 0;
  /// Seconds left of the rental last shown.
  double t = 0.0;

  static constexpr const char* kCaption = "CAN USE TILL: ";

  /// Sets up the tiles of both rentals.
  void on_enabled() override;
  /// Shows the time left of each running rental and ends one whose time is up.
  void on_frame() override;
  /// Ends `rental`: marks it over, clears its texts and lets the store take the gun back.
  void ResetTime(const Rental& rental);

 private:
  void show(const Rental& rental, int slot);
};

}  // namespace economy
