#pragma once
// The autoplay player on the main menu: closes whatever greets it (the name entry, the welcome
// pages, offers, the daily bonus), opens the campaign, walks the level list to the chosen slot
// card by card, stocks up on supplies in the briefing while the gold lasts, and starts the mission
// -- or finds the slot locked.
#include <optional>
#include <string>

namespace engine {
class Entity;
}

namespace autoplay {

class ScreenView;

class MenuPilot {
 public:
  /// What the pilot wants done on this look at the screen.
  struct Move {
    engine::Entity* tap = nullptr;  ///< the widget to tap, if any
    bool started = false;               ///< the tap starts the mission
    bool locked = false;                ///< the chosen slot shows as locked: nothing to tap
    double wait = 0.0;                  ///< real seconds to let the screen settle after the tap
  };

  /// Supplies stocked up in the briefing before a mission, while the gold lasts.
  struct Shopping {
    bool enabled = true;
    int injections = 9;
    int grenades = 6;
  };

  explicit MenuPilot(int slot = 0) : slot_(slot) {}

  void set_slot(int slot) { slot_ = slot; }
  int slot() const { return slot_; }
  Shopping shopping;
  /// A new visit to the main menu: the briefing may be shopped at again.
  void begin_visit() {
    shopping_rounds_ = 0;
    bought_in_panel_ = false;
  }
  /// Decides the next tap from what the screen shows.
  Move decide(const ScreenView& view);
  /// Packs bought so far.
  int packs_bought() const { return packs_bought_; }

  /// The slot of the level card holding the selection marker, when one is shown.
  static std::optional<int> selected_slot(const ScreenView& view);

 private:
  /// The briefing's buy panels: what to tap in the one that is open, if one is.
  std::optional<Move> shop(const ScreenView& view);

  int slot_ = 0;
  int packs_bought_ = 0;
  int shopping_rounds_ = 0;
  bool bought_in_panel_ = false;
  int gold_seen_ = 0;
};

}  // namespace autoplay
