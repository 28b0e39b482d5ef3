/*
 * Plays the game from the main menu through its missions, one step at the end of a frame.
 * at_frame_end() first lets the hands send what is due, resets on a scene change and checks for a
 * stall, then hands over to the menu or the mission. Both work alike: a pilot reads the refreshed
 * view and names a widget, point_at() starts a stroke to it, and pointing_frame() carries that on
 * over later frames until the click is done. While no click is under way and the mission is being
 * played, the fighter has the hands.
 */
#include "autoplay/human/human_player.hpp"

#include "engine/ui/ui_system.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/widget_names.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace autoplay {
namespace {

// A click is aimed within this share of the button's size around its centre.
constexpr float kClickScatter = 0.25f;
// The pointer counts as on the button within this share of its half-size (a person clicks once
// the pointer is well inside, not on the edge).
constexpr float kOnButton = 0.8f;
// A pointer that has not reached its button after this long is given up on (the screen changed).
constexpr double kPointingPatience = 4.0;
// The hand lands on a button with the scatter of a person who is not in a hurry.
constexpr float kButtonLanding = 0.15f;

AutoplayOptions as_human(AutoplayOptions options) {
  options.style = PlayStyle::Human;
  return options;
}

// Widget rectangles count y up from the bottom, the hands count it down from the top: on a screen
// 720 high, a centre at y 100 becomes 620.
glm::vec2 rect_center_top_left(engine::Engine& engine, const engine::Rect& r) {
  return {r.center().x, engine::UiSystem::of(engine).screen_size().y - r.center().y};
}

}  // namespace

HumanPlayer::HumanPlayer(engine::Engine& engine, AutoplayOptions options, DeviceHand& device, bool touch)
    : engine_(engine),
      options_(as_human(options)),
      touch_(touch),
      hands_(device),
      pointer_(options.seed + 11),
      menu_(options.slot),
      mission_(options_),
      fighter_(hands_, options.seed, touch),
      random_(options.seed + 17),
      missions_left_(std::max(options.missions, 1)) {
  mission_.set_retries_left(options.retries);
  menu_.shopping.enabled = options.buy_supplies;
  pointer_.settings.landing_spread = kButtonLanding;
}

// A second call returns the player already there and ignores the new options and device.
HumanPlayer& HumanPlayer::install(engine::Engine& engine, const AutoplayOptions& options, DeviceHand& device, bool touch) {
  if (HumanPlayer* existing = of(engine)) return *existing;
  return engine.add_subsystem<HumanPlayer>(engine, options, device, touch);
}

HumanPlayer* HumanPlayer::of(engine::Engine& engine) { return engine.subsystem<HumanPlayer>(); }

void HumanPlayer::stop(State state, std::string message) {
  state_ = state;
  message_ = std::move(message);
  fighter_.let_go(engine_);
  engine::log::info("autoplay: {}", message_);
}

// Only sets the target up: the spot is drawn once, up to a quarter of the widget's size off its
// centre, so the aim does not jump between frames.
void HumanPlayer::point_at(engine::Entity& widget, double settle, double now) {
  Pointing p;
  p.widget = &widget;
  p.spot_share = glm::vec2(random_.range(-kClickScatter, kClickScatter), random_.range(-kClickScatter, kClickScatter));
  p.settle = settle;
  p.started = now;
  pointer_.retarget();
  if (touch_) {
    // A finger travels over the glass as long as a pointer would take.
    for (const ScreenView::SeenWidget& w : view_.widgets())
      if (w.object.get() == &widget) {
        const glm::vec2 to = rect_center_top_left(engine_, w.rect);
        const float size = std::max(std::min(w.rect.width(), w.rect.height()), 1.0f);
        p.touch_at = now + FittsAim::movement_time(glm::distance(to, hands_.pointer()), size, pointer_.settings);
      }
  }
  pointing_ = p;
}

// Returns true while the click still needs the frame, so callers do nothing else; false means
// there is no target or it was given up, and the caller may choose anew at once.
bool HumanPlayer::pointing_frame(double now, float dt) {
  if (!pointing_) return false;
  Pointing& p = *pointing_;
  if (p.clicked) {
    // Wait for the button (or finger) to come up again, then let the screen answer.
    if (touch_) {
      if (const auto f = hands_.finger(0)) hands_.touch(0, FingerPhase::Up, *f);
    } else if (hands_.held(MouseButton::Left)) {
      // The click's own tap ends in update(), so this waits for the release to reach the device.
      return true;
    }
    settle_until_ = now + std::max(options_.tap_interval, p.settle);
    pointing_.reset();
    return true;
  }
  engine::Entity* widget = p.widget.get();
  const ScreenView::SeenWidget* seen = nullptr;
  if (widget) {
    // Refreshed here so that a widget that moves is followed. seen points into the view's list, so
    // the view must not be refreshed again below.
    view_.refresh(engine_);
    for (const ScreenView::SeenWidget& w : view_.widgets())
      if (w.object.get() == widget) seen = &w;
  }
  if (!seen || now - p.started > kPointingPatience) {
    pointing_.reset();
    return false;
  }
  const glm::vec2 size = seen->rect.size();
  // The share counts y upward, hence the minus: on a 200 by 80 button, a share of (0.1, 0.25)
  // lands 20 pixels right of the centre and 20 above it.
  const glm::vec2 spot = rect_center_top_left(engine_, seen->rect) + glm::vec2(p.spot_share.x, -p.spot_share.y) * size;
  if (touch_) {
    if (now < p.touch_at) return true;
    hands_.touch(0, FingerPhase::Down, spot);
    p.clicked = true;
    ++clicks_;
    return true;
  }
  const float width = std::max(std::min(size.x, size.y), 4.0f);
  const glm::vec2 motion = pointer_.step(spot - hands_.pointer(), width, now, dt);
  hands_.move_mouse(motion);
  const glm::vec2 off = glm::abs(hands_.pointer() - rect_center_top_left(engine_, seen->rect));
  const bool inside = off.x <= size.x * 0.5f * kOnButton && off.y <= size.y * 0.5f * kOnButton;
  // Clicks once the stroke is in its correcting phase, well inside and nearly still. For a 200 by
  // 80 button that means within 80 pixels across and 32 down from the centre, moving less than 4
  // pixels this frame.
  if (pointer_.phase() == FittsAim::Phase::Correcting && inside && glm::length(motion) < width * 0.05f) {
    hands_.click(MouseButton::Left, now);
    p.clicked = true;
    ++clicks_;
  }
  return true;
}

void HumanPlayer::watch_progress() {
  const engine::FrameClock& clock = engine_.clock();
  // Real time counts while the game stands still, so a pause that does not end also reaches the
  // stall limit.
  stall_clock_ += clock.speed() > 0.0f ? clock.frame_seconds() : clock.real_frame_seconds();
  if (view_.frame() >= 0 && view_.signature() != last_signature_) {
    last_signature_ = view_.signature();
    stall_clock_ = 0.0;
  }
  // A changed kill count is progress even when the view's signature stays the same.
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

void HumanPlayer::at_frame_end() {
  if (done()) return;
  ++frames_;
  const double now = engine_.clock().real_seconds();
  hands_.set_window(engine::UiSystem::of(engine_).screen_size());
  hands_.update(now);
  const std::string& scene = engine_.active_scene().name();
  // Drops any stroke toward the old scene's widgets and lets go of what the fighter held, before
  // anything acts on the new scene.
  if (scene != scene_) {
    scene_ = scene;
    stall_clock_ = 0.0;
    playing_ = false;
    pointing_.reset();
    fighter_.let_go(engine_);
    // A new scene gets a moment before the first click, as a person needs to see it.
    settle_until_ = now + options_.tap_interval;
    if (scene_ == scenes::kMainMenu) menu_.begin_visit();
  }
  recorder_.observe(engine_);
  watch_progress();
  // watch_progress() may just have stopped the player.
  if (done()) return;
  if (scene == scenes::kMainMenu) menu_frame(now);
  else if (scene == scenes::kGamePlay) mission_frame(now);
}

void HumanPlayer::menu_frame(double now) {
  // Set when the last mission was left, so reaching the menu ends the run instead of starting
  // another mission.
  if (left_last_mission_) {
    recorder_.note_progress(engine_);
    stop(State::Finished, "back on the main menu");
    return;
  }
  // The stroke comes first, since finishing a click is what sets the settling time tested after
  // it.
  if (pointing_frame(now, engine_.clock().real_frame_seconds()) || now < settle_until_) return;
  view_.refresh(engine_);
  // The briefing shows what the player carries into the mission; a desktop HUD does not.
  const auto injections = view_.number("Count", "InjectionTile");
  const auto grenades = view_.number("Count", "GrenadeTile");
  if (injections || grenades) fighter_.saw_supplies(injections, grenades);
  const MenuPilot::Move move = menu_.decide(view_);
  if (move.locked) {
    stop(State::Locked, fmt::format("level slot {} is locked: the level list will not start it", options_.slot));
    return;
  }
  if (move.tap) point_at(*move.tap, move.wait, now);
}

void HumanPlayer::mission_frame(double now) {
  // The controller's id tells a new mission even when the scene's name has not changed, which
  // at_frame_end() would miss.
  if (const mission::GameplayController* c = mission::GameplayController::Instance.get(); c && c->id() != mission_id_) {
    mission_id_ = c->id();
    ++missions_entered_;
    fighter_.begin_mission();
    mission_.begin_mission();
    // With three missions asked for, the count goes 3, 2, 1 as the next button is tapped; at 1 the
    // mission is no longer left that way.
    mission_.set_leave_by_next(missions_left_ > 1);
    playing_ = false;
  }
  if (pointing_frame(now, engine_.clock().real_frame_seconds())) return;
  // While settling, the view and playing_ keep their last values.
  if (now >= settle_until_) {
    view_.refresh(engine_);
    const MissionPilot::Move move = mission_.decide(view_, now);
    playing_ = move.playing;
    if (move.tap) {
      // The hands must be free first: click() ignores a button that is already held.
      fighter_.let_go(engine_);
      playing_ = false;
      // A retry changes neither the count nor the flag, so the same mission is still owed.
      if (move.next) --missions_left_;
      else if (move.leaving && !move.retrying) left_last_mission_ = true;
      point_at(*move.tap, move.wait, now);
      return;
    }
  }
  // Runs on each such frame; keys already up send nothing more.
  if (!playing_ || engine_.clock().speed() <= 0.0f) {
    fighter_.let_go(engine_);
    return;
  }
  fighter_.step(engine_, view_);
}

}  // namespace autoplay
