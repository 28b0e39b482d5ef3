#pragma once
// Which of the front end's screens this build has. A button whose screen is not here yet is not
// built into the menus at all, instead of opening a "coming soon" notice; each screen switches
// itself on here when it lands. Tests of the menus' own logic switch the stand-ins on.
#include "engine/statics.hpp"

namespace frontend {

struct ScreenAvailability {
  /// The weapon store, with its loadout tab and the weapon offers that lead to it.
  bool store = true;
  /// The main menu's settings (audio, controls, graphics).
  bool settings = false;
  bool dailyBonus = true;
  /// Offline practice against bots, which the quick-play button also starts.
  bool arena = true;
  bool multiplayer = false;

  /// No screen but the campaign.
  static constexpr ScreenAvailability none() { return {false, false, false, false, false}; }
  /// Every screen, the stand-ins included.
  static constexpr ScreenAvailability all() { return {true, true, true, true, true}; }
};

/// The screens of this build; the scene builders read it when they build.
inline engine::ResettableStatic<ScreenAvailability> available_screens{};

}  // namespace frontend
