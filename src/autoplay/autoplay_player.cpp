/*
 * Drives the game from the end of each frame: it looks at the screen, lets a pilot decide, and
 * passes the answer on as taps or key presses. at_frame_end notices scene changes, feeds the
 * recorder and the progress watch, then hands over to menu_frame or mission_frame. Both share one
 * screen view, one hand and one settle time, so a tap in either delays the next look. Once stop
 * has set a final state, only the hand is still updated.
 */
#include "autoplay/autoplay_player.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/widget_names.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace autoplay {
namespace {

// The HUD buttons behind the combat pilot's wishes.
using scenes::hud_names::kReloadButton;
using scenes::hud_names::kNextWeaponButton;
// In a fight the screen is read every few frames; a panel is read on every frame it can be tapped.
constexpr long long kMissionLookEvery = 3;

}  // namespace

// Zero or negative `missions` counts as 1, so there is always a last mission to leave by the main
// menu.
AutoplayPlayer::AutoplayPlayer(engine::Engine& engine, AutoplayOptions options)
    : engine_(engine),
      options_(options),
      menu_(options.slot),
      mission_(options),
      combat_(options.seed),
      missions_left_(std::max(options.missions, 1)) {
  mission_.set_retries_left(options.retries);
  menu_.shopping.enabled = options.buy_supplies;
}

AutoplayPlayer& AutoplayPlayer::install(engine::Engine& engine, const AutoplayOptions& options) {
  if (AutoplayPlayer* existing = of(engine)) return *existing;
  return engine.add_subsystem<AutoplayPlayer>(engine, options);
}

AutoplayPlayer* AutoplayPlayer::of(engine::Engine& engine) { return engine.subsystem<AutoplayPlayer>(); }

void AutoplayPlayer::stop(State state, std::string message) {
  state_ = state;
  message_ = std::move(message);
  // A stop can come in the middle of a fight, and no later frame reaches the combat pilot to let
  // go.
  combat_.let_go(engine_);
  engine::log::info("autoplay: {}", message_);
}

// Taps the widget's centre as last seen; a widget missing from the current view gets no tap. The
// wait is the longer of the two times: with an interval of 0.25, a settle of 1.0 waits 1.0 and a
// settle of 0 waits 0.25. A tap the hand refuses starts no wait.
void AutoplayPlayer::tap(engine::Entity& widget, double settle) {
  for (const ScreenView::SeenWidget& w : view_.widgets()) {
    if (w.object.get() != &widget) continue;
    if (hand_.tap(engine_, w.rect.center()))
      settle_until_ = engine_.clock().real_seconds() + std::max(options_.tap_interval, settle);
    return;
  }
}

void AutoplayPlayer::tap_hud(std::string_view button) {
  if (hand_.busy()) return;
  if (const ScreenView::SeenWidget* w = view_.usable(button, scenes::kGameplayPanelName))
    if (engine::Entity* o = w->object.get()) tap(*o, 0.0);
}

void AutoplayPlayer::watch_progress() {
  const engine::FrameClock& clock = engine_.clock();
  // Frozen game time (a pause, the fail label) is waited out in real time.
  stall_clock_ += clock.speed() > 0.0f ? clock.frame_seconds() : clock.real_frame_seconds();
  if (view_.frame() >= 0 && view_.signature() != last_signature_) {
    last_signature_ = view_.signature();
    stall_clock_ = 0.0;
  }
  // A missing kill text reads as empty, so the counter appearing or vanishing also counts as
  // progress.
  const std::string kills = view_.text(scenes::hud_names::kEnemyKilledText).value_or("");
  if (kills != last_kills_) {
    last_kills_ = kills;
    stall_clock_ = 0.0;
  }
  if (stall_clock_ <= options_.stall_seconds) return;
  std::string where = fmt::format("scene \"{}\"", scene_);
  if (const mission::GameplayController* c = mission::GameplayController::Instance.get())
    where += fmt::format(", slot {}, {} of {} kills", c->currentLevel, c->enemyKilled, c->totalEnemies);
  stop(State::Stuck, fmt::format("no progress for {:.0f} s of game time ({}); giving up", options_.stall_seconds, where));
}

void AutoplayPlayer::at_frame_end() {
  // Runs before the done check, so the hand gets its per-frame step even after the run has
  // stopped.
  hand_.after_frame(engine_);
  if (done()) return;
  ++frames_;
  const std::string& scene = engine_.active_scene().name();
  if (scene != scene_) {
    scene_ = scene;
    stall_clock_ = 0.0;
    // Leaves the fight state of the old scene behind, so the first frame that allows a tap reads
    // the screen.
    playing_ = false;
    // A new scene gets a moment before the first tap, as a person needs to see it.
    settle_until_ = engine_.clock().real_seconds() + options_.tap_interval;
    if (scene_ == scenes::kMainMenu) menu_.begin_visit();
  }
  recorder_.observe(engine_);
  watch_progress();
  // The progress watch may just have stopped the run, and no tap may follow that.
  if (done()) return;
  if (scene == scenes::kMainMenu) menu_frame();
  else if (scene == scenes::kGamePlay) mission_frame();
}

void AutoplayPlayer::menu_frame() {
  if (left_last_mission_) {
    // Has to come before stop, since the recorder is not called again afterwards.
    recorder_.note_progress(engine_);
    stop(State::Finished, "back on the main menu");
    return;
  }
  if (hand_.busy() || engine_.clock().real_seconds() < settle_until_) return;
  view_.refresh(engine_);
  const MenuPilot::Move move = menu_.decide(view_);
  if (move.locked) {
    stop(State::Locked, fmt::format("level slot {} is locked: the level list will not start it", options_.slot));
    return;
  }
  if (move.tap) tap(*move.tap, move.wait);
}

void AutoplayPlayer::mission_frame() {
  // A new controller id marks a new mission, so a retry that creates a new controller resets both
  // pilots too.
  if (const mission::GameplayController* c = mission::GameplayController::Instance.get(); c && c->id() != mission_id_) {
    mission_id_ = c->id();
    ++missions_entered_;
    combat_.begin_mission();
    mission_.begin_mission();
    // With three missions the count is 3, then 2, then 1, so the first two leave by Next and the
    // third does not.
    mission_.set_leave_by_next(missions_left_ > 1);
    playing_ = false;
  }
  const double real_now = engine_.clock().real_seconds();
  const bool can_tap = !hand_.busy() && real_now >= settle_until_;
  // Outside a fight the screen is read on each frame that allows a tap; during one, only when the
  // frame count divides by three. In between, the combat pilot works from the older view.
  if (can_tap && (frames_ % kMissionLookEvery == 0 || !playing_)) {
    view_.refresh(engine_);
    const MissionPilot::Move move = mission_.decide(view_, real_now);
    playing_ = move.playing;
    if (move.tap) {
      // Combat lets go first, because this path returns before the check below that would do it.
      combat_.let_go(engine_);
      playing_ = false;
      if (move.next) --missions_left_;
      else if (move.leaving && !move.retrying) left_last_mission_ = true;
      tap(*move.tap, move.wait);
      return;
    }
  }
  // Covers panels, frozen game time and the passive style; combat must let go here, as step is not
  // reached.
  if (!playing_ || engine_.clock().speed() <= 0.0f || options_.style == PlayStyle::Passive) {
    combat_.let_go(engine_);
    return;
  }
  switch (combat_.step(engine_, view_)) {
    case CombatPilot::Wish::None: break;
    case CombatPilot::Wish::Reload:
      // Without a touch screen the on-screen reload button is hidden: the reload key does its work.
      if (view_.usable(kReloadButton, scenes::kGameplayPanelName)) tap_hud(kReloadButton);
      else engine::Input::of(engine_).tap(engine::input_names::kReload);
      break;
    case CombatPilot::Wish::Grenade: tap_hud(scenes::kGrenadeButtonName); break;
    case CombatPilot::Wish::Injection: tap_hud(scenes::kInjectionButtonName); break;
    case CombatPilot::Wish::NextWeapon: tap_hud(kNextWeaponButton); break;
  }
}

}  // namespace autoplay
