/*
 * Runs the pilot's frame: look, let decide_mode choose, settle cover and mode, then steer and
 * press. The choice passes through apply before act, because act reads mode_ and cover_, and a
 * cover found there overrides the mode chosen. begin_mission resets the state these steps share,
 * while the tallies of targets, grenades, injections and covers carry on.
 */
#include "autoplay/combat_pilot.hpp"

#include "autoplay/combat_pilot_tuning.hpp"

#include "engine/navigation/nav_mesh.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "autoplay/screen_view.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/player_builder.hpp"
#include "scenes/guidance_widgets.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/widget_names.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

using namespace combat_tuning;

void CombatPilot::begin_mission() {
  sight_.clear();
  walker_.stop();
  player_.reset();
  camera_.reset();
  map_ = nullptr;
  slot_.reset();
  goals_.clear();
  visited_.clear();
  goal_.reset();
  mode_ = Mode::Search;
  target_.reset();
  engaged_.clear();
  frames_ = 0;
  first_step_at_ = -1.0;
  health_log_.clear();
  last_health_.reset();
  last_ammo_.reset();
  fired_at_ = -10.0;
  // Negative means no hit yet; the steering checks this before using hit_yaw_, which is not reset.
  hit_at_ = -1.0;
  cover_.reset();
  left_from_.reset();
  cover_search_at_ = -10.0;
  scan_until_ = -1.0;
  next_scan_at_ = 0.0;
  wish_at_ = -10.0;
  grenade_at_ = -10.0;
  magazine_.clear();
  dry_.clear();
  loaded_.clear();
  switches_ = 0;
  target_rounds_ = 0;
  blocked_until_.clear();
  // Only forgets what is held. The buttons are sent on a change of these flags, so let_go has to
  // come before this.
  running_ = false;
  aiming_ = false;
  crouching_ = false;
  stand_until_ = -1.0;
  lost_sight_at_ = -1.0;
  strafe_side_ = 1.0f;
  strafe_until_ = -1.0;
  hunt_frames_ = 0;
  back_off_until_ = -1.0;
}

void CombatPilot::apply(engine::Engine& engine, const ModeChoice& choice, const glm::vec3& feet, double now) {
  switch (choice.cover) {
    case CoverMove::None:
      break;
    case CoverMove::Leave:
      cover_.reset();
      break;
    case CoverMove::Another:
      cover_search_at_ = now;
      if (auto other = find_cover(engine, now)) cover_ = other;
      break;
    case CoverMove::Seek:
      // Stamped even when the search fails: after a miss at 20.0 s, decide_mode asks again only
      // past 21.0 s.
      cover_search_at_ = now;
      if (auto spot = find_cover(engine, now)) {
        cover_ = spot;
        left_from_ = feet;
        cover_since_ = now;
        mode_ = Mode::Cover;
        ++covers_taken_;
        walker_.stop();
        // Skips the assignment below, which would replace Cover with the fallback mode.
        return;
      }
      break;
  }
  mode_ = choice.mode;
}

CombatPilot::Wish CombatPilot::step(engine::Engine& engine, const ScreenView& view) {
  if (!find_body(engine)) {
    // Otherwise the stick and buttons of the last frame would stay held.
    let_go(engine);
    return Wish::None;
  }
  const Observation seen = observe(engine, view);
  apply(engine, decide_mode(situation_of(seen), {settings.injection_health, settings.cover_health, settings.cover_when_outgunned}),
        seen.feet, seen.now);
  return act(engine, view, seen);
}

}  // namespace autoplay
