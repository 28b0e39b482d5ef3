#pragma once
// The autoplay player on the main menu: closes whatever greets it (the name entry, the welcome
// pages, offers, the daily bonus), opens the campaign, walks the level list to the chosen slot
// card by card, and starts the mission from the briefing -- or finds the slot locked.
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace frontend::autoplay {

class ScreenView;

class MenuPilot {
 public:
  /// What the pilot wants done on this look at the screen.
  struct Move {
    engine::GameObject* tap = nullptr;  ///< the widget to tap, if any
    bool started = false;               ///< the tap starts the mission
    bool locked = false;                ///< the chosen slot shows as locked: nothing to tap
    double wait = 0.0;                  ///< real seconds to let the screen settle after the tap
  };

  explicit MenuPilot(int slot = 0) : slot_(slot) {}

  void set_slot(int slot) { slot_ = slot; }
  int slot() const { return slot_; }
  /// Decides the next tap from what the screen shows.
  Move decide(const ScreenView& view) const;

  /// The slot of the level card holding the selection marker, when one is shown.
  static std::optional<int> selected_slot(const ScreenView& view);

 private:
  int slot_ = 0;
};

}  // namespace frontend::autoplay
