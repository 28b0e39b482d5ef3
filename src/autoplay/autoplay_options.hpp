#pragma once
// How the autoplay player plays: which slot it taps, whether it fights, how it leaves a mission.
#include <cstdint>

namespace autoplay {

enum class PlayStyle {
  /// Finds and fights the soldiers with the automatic fire mode.
  Fight,
  /// Stands still in the mission (it still taps the buttons of every panel).
  Passive,
  /// Played by the human-limited player (HumanPlayer): keyboard and mouse, a person's reaction
  /// and hand, only what the screen shows.
  Human,
};

struct AutoplayOptions {
  PlayStyle style = PlayStyle::Fight;
  /// The zero-based slot tapped on the level list.
  int slot = 0;
  /// Missions played in a row: each completed one but the last is left by its Next button, the
  /// last one (and any failed one) by Main Menu.
  int missions = 1;
  /// A failed mission is tried again this many times before giving up (back through the main menu
  /// and the briefing, so the supplies can be stocked up again).
  int retries = 0;
  /// Stock up on injections and grenades in the briefing while the gold lasts.
  bool buy_supplies = true;
  /// Watch the bonus video offered on the completion panel.
  bool watch_bonus_video = false;
  /// Ask for a health refill by video when the fail label opens.
  bool revive_with_video = true;
  /// Seeds the player's own choices (where to search next); the game has its own seed.
  std::uint64_t seed = 0;
  /// Real seconds between two taps on menus, so each screen has time to answer.
  double tap_interval = 0.25;
  /// Without a kill, a tap that changes the screen or a scene change for this long (game seconds,
  /// or real seconds while the game is frozen), the run is stuck.
  double stall_seconds = 240.0;
};

}  // namespace autoplay
