#pragma once
// The autoplay player in "GamePlay 1", off the battlefield: it reads which of the mission's
// panels is up from the buttons it can reach, and taps them the way a player would -- resume a
// pause, set the automatic fire mode in the settings, buy from the supplies shop, ask for a health
// refill by video at the fail label or end the mission, skip or watch the bonus, collect rewards,
// close the level-up screen and leave by Next or Main Menu (also to try a failed mission again). While the HUD is up and the
// game runs it answers "playing", and the combat pilot takes over.
#include "autoplay/autoplay_options.hpp"

#include <string_view>

namespace engine {
class Entity;
}

namespace autoplay {

class ScreenView;

class MissionPilot {
 public:
  struct Move {
    engine::Entity* tap = nullptr;  ///< the widget to tap, if any
    double wait = 0.0;                  ///< real seconds to let the screen answer the tap
    bool playing = false;               ///< the HUD is up and the game runs: fight
    bool leaving = false;               ///< the tap leaves the mission (Next or Main Menu)
    bool retrying = false;              ///< the mission is to be tried again after this tap
    bool next = false;                  ///< the tap goes on to the next mission
  };

  explicit MissionPilot(const AutoplayOptions& options) : options_(options) {}

  /// A new mission scene.
  void begin_mission();
  /// Whether a completed mission is left by Next (more missions to play) or by Main Menu.
  void set_leave_by_next(bool next) { leave_by_next_ = next; }
  /// Failed missions may be tried again this many more times.
  void set_retries_left(int retries) { retries_left_ = retries; }
  int retries_left() const { return retries_left_; }

  /// The next tap from what the screen shows; `real_now` is real seconds (for the video's patience).
  Move decide(const ScreenView& view, double real_now);

  /// Pause, open the settings, close them and resume, holding each panel `hold` real seconds.
  void request_pause_excursion(double hold) {
    excursion_ = Excursion::Pause;
    excursion_hold_ = hold;
  }
  bool excursion_pending() const { return excursion_ != Excursion::None; }
  /// A bonus or refill video was asked for and none was ready.
  bool saw_no_video() const { return saw_no_video_; }
  bool asked_for_revive() const { return revive_asked_; }

 private:
  enum class Excursion { None, Pause, Settings, CloseSettings, Resume };

  AutoplayOptions options_;
  bool leave_by_next_ = false;
  int retries_left_ = 0;
  Excursion excursion_ = Excursion::None;
  double excursion_hold_ = 0.0;
  bool revive_asked_ = false;
  double revive_asked_at_ = 0.0;
  bool bonus_decided_ = false;
  bool bought_ = false;
  bool want_auto_fire_ = false;
  bool saw_no_video_ = false;
};

}  // namespace autoplay
