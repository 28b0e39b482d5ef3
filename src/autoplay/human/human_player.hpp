#pragma once
// The human-limited autoplay player: plays the road of a mission as a person at a desktop does,
// with the keyboard and the mouse only (or, on a touch screen, only fingers on the drawn controls).
// It walks the menus by moving the pointer onto each button and clicking it, and fights with a
// person's reaction time, a hand that moves at a person's speed, and only what the screen shows:
// the soldiers in the picture, the HUD, the damage indicator and the shots it hears. It does not
// know the level: it explores it, and remembers what it has seen.
//
// The menus and the mission's panels are read with the same eyes as the robot player's (the
// screen's widgets and texts); everything the player does goes out through a DeviceHand, which the
// application wires to the window's events or to the client's input mapping.
//
// It is an engine service, so it lives across scene changes; `install` adds it to an engine.
#include "autoplay/autoplay_options.hpp"
#include "autoplay/autoplay_player.hpp"
#include "autoplay/human/device_hand.hpp"
#include "autoplay/human/fitts_aim.hpp"
#include "autoplay/human/human_fighter.hpp"
#include "autoplay/human/human_hands.hpp"
#include "autoplay/menu_pilot.hpp"
#include "autoplay/mission_pilot.hpp"
#include "autoplay/mission_report.hpp"
#include "autoplay/screen_view.hpp"
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace autoplay {

class HumanPlayer final : public engine::Subsystem {
 public:
  using State = AutoplayPlayer::State;

  /// `device` must outlive the player. `touch`: the player plays by touch (the client shows the
  /// on-screen controls) instead of the keyboard and mouse.
  HumanPlayer(engine::Engine& engine, AutoplayOptions options, DeviceHand& device, bool touch);

  /// Adds a player to `engine` (one per engine; a second call answers the first one, unchanged).
  static HumanPlayer& install(engine::Engine& engine, const AutoplayOptions& options, DeviceHand& device, bool touch);
  /// The engine's player, or null.
  static HumanPlayer* of(engine::Engine& engine);

  const AutoplayOptions& options() const { return options_; }
  State state() const { return state_; }
  bool done() const { return state_ != State::Playing; }
  const std::string& message() const { return message_; }
  const std::vector<MissionReport>& reports() const { return recorder_.reports(); }
  const HumanFighter& fighter() const { return fighter_; }
  HumanFighter& fighter() { return fighter_; }
  const ScreenView& view() const { return view_; }
  int missions_entered() const { return missions_entered_; }
  /// Clicks (or taps) on the interface so far.
  int clicks() const { return clicks_; }

  /// Looks at the finished frame and answers for the next one.
  void at_frame_end() override;

 private:
  /// A click under way: the pointer travels to a spot on a widget, then the button goes down.
  struct Pointing {
    engine::WeakRef<engine::Entity> widget;
    glm::vec2 spot_share{0.0f};  // where on the widget, as a share of its size from its centre
    double settle = 0.0;
    double started = 0.0;
    double touch_at = 0.0;
    bool clicked = false;
  };

  void menu_frame(double now);
  void mission_frame(double now);
  void point_at(engine::Entity& widget, double settle, double now);
  /// Carries a click under way on; true while it is still under way.
  bool pointing_frame(double now, float dt);
  void watch_progress();
  void stop(State state, std::string message);

  engine::Engine& engine_;
  AutoplayOptions options_;
  bool touch_;
  State state_ = State::Playing;
  std::string message_;

  ScreenView view_;
  HumanHands hands_;
  FittsAim pointer_;
  MenuPilot menu_;
  MissionPilot mission_;
  HumanFighter fighter_;
  MissionRecorder recorder_;
  engine::Random random_;

  std::optional<Pointing> pointing_;
  std::string scene_;
  engine::ObjectId mission_id_ = 0;
  int missions_entered_ = 0;
  int missions_left_ = 1;
  bool left_last_mission_ = false;
  bool playing_ = false;
  double settle_until_ = 0.0;
  long long frames_ = 0;
  int clicks_ = 0;

  std::string last_signature_;
  std::string last_kills_;
  double stall_clock_ = 0.0;
};

}  // namespace autoplay
