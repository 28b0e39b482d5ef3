#pragma once
// The autoplay player: plays the game the way a person does, from the screen and through the
// virtual inputs only. After every frame it looks at what the frame left on the screen (the
// interface's widgets and texts, the main camera's picture) and feeds its answer -- taps, the look
// and move axes, buttons -- for the next frame, exactly where a device's input would go.
//
// It walks the road of one mission: the main menu and whatever greets it, the campaign entry, the
// level list to the chosen slot (or finds it locked), the briefing's start button, the loading
// screens, the mission (fought in the automatic fire mode, or stood through when passive), the
// completion or failure panels, and back to the main menu (by Next for the missions in between).
//
// It is an engine service, so it lives across scene changes; `install` adds it to an engine.
#include "autoplay/autoplay_options.hpp"
#include "autoplay/combat_pilot.hpp"
#include "autoplay/menu_pilot.hpp"
#include "autoplay/mission_pilot.hpp"
#include "autoplay/mission_report.hpp"
#include "autoplay/screen_view.hpp"
#include "autoplay/touch_hand.hpp"
#include "engine/subsystem.hpp"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace autoplay {

class AutoplayPlayer final : public engine::Subsystem {
 public:
  enum class State {
    Playing,   ///< on its way
    Finished,  ///< back on the main menu after its missions
    Locked,    ///< the chosen slot is locked: it stopped on the level list
    Stuck,     ///< nothing moved on for too long
  };

  AutoplayPlayer(engine::Engine& engine, AutoplayOptions options);

  /// Adds a player to `engine` (one per engine; a second call answers the first one, unchanged).
  static AutoplayPlayer& install(engine::Engine& engine, const AutoplayOptions& options);
  /// The engine's player, or null.
  static AutoplayPlayer* of(engine::Engine& engine);

  const AutoplayOptions& options() const { return options_; }
  State state() const { return state_; }
  bool done() const { return state_ != State::Playing; }
  /// Why it stopped, for people (empty while playing).
  const std::string& message() const { return message_; }
  /// One report per mission paid so far.
  const std::vector<MissionReport>& reports() const { return recorder_.reports(); }

  /// While in a mission: pause, open the settings, close them and resume, `hold` real seconds each.
  void request_pause_excursion(double hold) { mission_.request_pause_excursion(hold); }
  /// Stops fighting (stands still from now on) or starts again.
  void set_style(PlayStyle style) { options_.style = style; }

  const CombatPilot& combat() const { return combat_; }
  const MissionPilot& mission_pilot() const { return mission_; }
  const ScreenView& view() const { return view_; }
  /// Missions entered so far (a retry counts as a new one).
  int missions_entered() const { return missions_entered_; }
  /// Taps made so far.
  int taps() const { return hand_.taps(); }

  /// Looks at the finished frame and answers for the next one.
  void at_frame_end() override;

 private:
  void menu_frame();
  void mission_frame();
  void tap(engine::Entity& widget, double settle);
  void tap_hud(std::string_view button);
  void watch_progress();
  void stop(State state, std::string message);

  engine::Engine& engine_;
  AutoplayOptions options_;
  State state_ = State::Playing;
  std::string message_;

  ScreenView view_;
  TouchHand hand_;
  MenuPilot menu_;
  MissionPilot mission_;
  CombatPilot combat_;
  MissionRecorder recorder_;

  std::string scene_;
  engine::ObjectId mission_id_ = 0;
  int missions_entered_ = 0;
  int missions_left_ = 1;
  bool left_last_mission_ = false;
  bool playing_ = false;
  double settle_until_ = 0.0;  // real time
  long long frames_ = 0;

  // Progress watch: what the player last saw change, and the clock since.
  std::string last_signature_;
  std::string last_kills_;
  double stall_clock_ = 0.0;
};

}  // namespace autoplay
