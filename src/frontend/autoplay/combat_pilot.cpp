/*
 * Plays a mission by feeding the game look, stick and button input from what the camera shows and
 * the HUD reads. Each step() refreshes the player, camera, map and sightings, picks a soldier,
 * then settles on a view direction, a walking direction and a stance, which are sent as input at
 * the end. HUD presses are not made here but returned as a Wish, at most one per step.
 * begin_mission() clears what was learnt in the previous mission. Flags for run, aim and crouch
 * remember what is held, so a button is pressed or released only on a change.
 */
#include "frontend/autoplay/combat_pilot.hpp"

#include "frontend/autoplay/screen_view.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/input/input.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/player_builder.hpp"
#include "scenes/level_environment.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace frontend::autoplay {
namespace {

namespace names = engine::input_names;

// HUD widgets the pilot reads, by the names the mission scene gives them.
constexpr const char* kHealthDisplay = "PlayerHealth";
constexpr const char* kHealthValue = "Value";
constexpr const char* kAmmoText = "AmmoText";
constexpr const char* kClipsText = "ClipsText";
constexpr const char* kGunName = "GunName";
constexpr const char* kGrenadeButton = "GrenadeButton";
constexpr const char* kInjectionButton = "InjectionButton";
constexpr const char* kBadgeCount = "Count";

// The whole picture is searched every third frame; the soldier aimed at is followed every frame.
constexpr int kLookEveryFrames = 3;
// The grenade leaves the hand at this speed (metres per second) and falls under this gravity.
constexpr float kGrenadeSpeed = 14.0f;
constexpr float kGravity = 9.81f;
// The view settles on a throw's arc within this many degrees before the throw goes.
constexpr float kThrowAimTolerance = 1.5f;
// Exploration: a place counts as seen from this close, metres.
constexpr float kGoalReach = 4.0f;
// A look all around every so often while exploring, and how long one takes.
constexpr double kScanEvery = 14.0;
constexpr double kScanSeconds = 2.4;
// Run to goals farther than this, metres.
constexpr float kRunDistance = 10.0f;
// A hit is turned toward for this long when nobody is in sight, seconds.
constexpr double kHitTurnSeconds = 2.0;
// Seconds between two wished-for HUD presses (the buttons have their own cooldowns too).
constexpr double kWishInterval = 0.8;

// Brings an angle into -180 up to but not including 180, so a difference gives the short way
// round: 350 becomes -10. fmod keeps the sign of its input, hence the added turn for negatives.
float wrap_degrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

// Ignores height, so a goal on another floor directly above counts as near.
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

// The tallies of engaged soldiers, injections and grenades are not reset here, so they carry on
// over several missions.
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
  target_.reset();
  engaged_.clear();
  frames_ = 0;
  last_health_.reset();
  hit_at_ = -1.0;
  scan_until_ = -1.0;
  // Zero means no scan is planned yet; the first exploring step sets the time.
  next_scan_at_ = 0.0;
  // Far enough in the past that neither the wish interval nor the five seconds between grenades
  // holds back the first press at time 0.
  wish_at_ = -10.0;
  grenade_at_ = -10.0;
  throw_ready_at_.reset();
  magazine_.clear();
  running_ = false;
  aiming_ = false;
  crouching_ = false;
  stand_until_ = -1.0;
  lost_sight_at_ = -1.0;
}

// Keeps the found player and camera between frames and searches again only when one is gone or
// inactive. False means that at least one is lacking, and step() then lets go of the controls.
bool CombatPilot::find_body(engine::Engine& engine) {
  engine::GameObject* player = player_.get();
  if (!player || player->is_destroying() || !player->active_in_hierarchy()) {
    player = engine.find_with_tag(kit::kPlayerTag);
    player_ = player;
  }
  engine::Camera* camera = camera_.get();
  if (!camera || !camera->is_active_and_enabled()) {
    camera = engine::Camera::main(engine);
    camera_ = camera;
  }
  return player && camera;
}

// A player who knows the map knows where soldiers stand guard and walk their rounds on the mission
// they chose: those places are the goals of a search when nobody is in sight.
void CombatPilot::learn_map(engine::Engine& engine) {
  scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(engine);
  if (!level || map_ == &level->layout()) return;
  // The layout's address marks the map as learnt, so the goals are rebuilt only when another
  // layout becomes active.
  map_ = &level->layout();
  // The slot being played is taken to be the one whose player start lies nearest to where the
  // player stands when the map is learnt.
  const glm::vec3 feet = player_.get()->transform().position();
  const scenes::SlotSpawns* slot = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const scenes::SlotSpawns& s : level->layout().slots) {
    const float d = glm::distance(s.player.position, feet);
    if (d < best) {
      best = d;
      slot = &s;
    }
  }
  goals_.clear();
  if (slot) {
    slot_ = slot->slot;
    auto add = [&](const scenes::SoldierSpawn& soldier) {
      goals_.push_back(soldier.position);
      for (const glm::vec3& p : soldier.patrol_route) goals_.push_back(p);
      if (soldier.key_point) goals_.push_back(*soldier.key_point);
    };
    for (const auto& soldier : slot->soldiers) add(soldier);
    for (const auto& wave : slot->waves)
      for (const auto& soldier : wave.soldiers) add(soldier);
  }
  // Runs parallel to goals_: the same index means the same place, so the two must be rebuilt
  // together.
  visited_.assign(goals_.size(), false);
}

// "Count" serves both the grenade and the injection button, so it is looked up together with the
// button's name. Readings may be empty, and the decisions test for that before using them.
CombatPilot::Own CombatPilot::read_hud(const ScreenView& view) const {
  Own own;
  own.health = view.number(kHealthValue, kHealthDisplay);
  own.ammo = view.number(kAmmoText);
  own.clips = view.number(kClipsText);
  own.grenades = view.number(kBadgeCount, kGrenadeButton);
  own.injections = view.number(kBadgeCount, kInjectionButton);
  own.gun = view.text(kGunName).value_or("");
  return own;
}

// Picks the visible soldier with the lowest cost: one at 20 m and 40 degrees off costs 26 and
// loses to one straight ahead at 24 m. The present target is kept unless the winner is at no more
// than 0.6 of its distance, so a target at 10 m yields only to one within 6 m.
EnemySight::Contact* CombatPilot::pick_target(double now) {
  const Aim looking = current_aim();
  EnemySight::Contact* current = nullptr;
  EnemySight::Contact* best = nullptr;
  float best_cost = std::numeric_limits<float>::max();
  for (EnemySight::Contact& c : sight_.contacts()) {
    if (!c.visible || c.down || !c.body) continue;
    const Aim to = aim_at(c.aim_point);
    const float off = std::abs(wrap_degrees(to.yaw - looking.yaw)) + std::abs(to.pitch - looking.pitch);
    // Near soldiers first, and those needing the least turn: every degree costs like 15 cm.
    const float cost = c.distance + off * 0.15f;
    // Reached only by contacts still visible and standing, so a hidden or fallen target has no
    // claim to be kept.
    if (c.body.get() == target_.get()) current = &c;
    if (cost < best_cost) {
      best_cost = cost;
      best = &c;
    }
  }
  // Switching away from a soldier almost in the sights throws away the sensor's charge.
  if (current && best && best != current && best->distance > current->distance * 0.6f) best = current;
  if (best && best->body.get() != target_.get()) {
    target_ = best->body.get();
    target_since_ = now;
    const engine::ObjectId id = best->body.id();
    // The ids seen so far make a soldier count once, even if he is lost and targeted again.
    if (std::find(engaged_.begin(), engaged_.end(), id) == engaged_.end()) {
      engaged_.push_back(id);
      ++targets_engaged_;
    }
  }
  // Forgetting the target means that the same soldier, seen again, starts a new target_since_ and
  // so a new wait for the grenade.
  if (!best) target_.reset();
  return best;
}

// Yaw 0 looks along +z and grows toward +x; pitch is negative upward. current_aim() uses the same
// convention, so the two can be subtracted directly.
CombatPilot::Aim CombatPilot::aim_at(const glm::vec3& point) const {
  const engine::Camera* camera = camera_.get();
  if (!camera) return {};
  const glm::vec3 to = point - camera->transform().position();
  const float flat = glm::length(glm::vec2(to.x, to.z));
  return {glm::degrees(std::atan2(to.x, to.z)), -glm::degrees(std::atan2(to.y, std::max(flat, 1e-4f)))};
}

CombatPilot::Aim CombatPilot::current_aim() const {
  const engine::Camera* camera = camera_.get();
  if (!camera) return {};
  const glm::vec3 f = camera->transform().forward();
  const float flat = glm::length(glm::vec2(f.x, f.z));
  return {glm::degrees(std::atan2(f.x, f.z)), -glm::degrees(std::atan2(f.y, std::max(flat, 1e-4f)))};
}

// Closes a share of the remaining angle, aim_gain, on each call and caps it by turn rate and frame
// time: at 200 degrees per second and a frame of 0.02 s, no more than 4 degrees. The yaw
// difference is wrapped so that the view turns the short way.
void CombatPilot::turn_toward(engine::Engine& engine, const Aim& want, float dt) {
  const Aim now = current_aim();
  const float max_step = settings.turn_rate * std::max(dt, 1e-3f);
  const float yaw = std::clamp(wrap_degrees(want.yaw - now.yaw) * settings.aim_gain, -max_step, max_step);
  const float pitch = std::clamp((want.pitch - now.pitch) * settings.aim_gain, -max_step, max_step);
  if (std::abs(yaw) < 1e-3f && std::abs(pitch) < 1e-3f) return;
  // One unit of look turns the view by the player's own sensitivity.
  float sensitivity = 3.0f;
  if (const engine::GameObject* player = player_.get())
    if (const auto* controller = player->get_component<kit::kv_PlayerController>())
      sensitivity = std::max(controller->CurrentSensitivity(), 0.05f);
  engine::Input& input = engine::Input::of(engine);
  // Dividing undoes the player's sensitivity: a 6 degree turn at sensitivity 3 needs 2 units.
  input.add_axis_delta(names::kMouseX, yaw / sensitivity);
  // Pitch grows downward, the look axis upward.
  input.add_axis_delta(names::kMouseY, -pitch / sensitivity);
}

// Splits a world direction into parts along the view's right and forward, so the pilot can walk
// one way while looking another. It expects a horizontal direction, as height is ignored.
void CombatPilot::push_stick(engine::Engine& engine, const std::optional<glm::vec3>& world_direction, bool run) {
  engine::Input& input = engine::Input::of(engine);
  glm::vec2 stick(0.0f);
  if (world_direction) {
    const float yaw = glm::radians(current_aim().yaw);
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    // At yaw 90 forward is +x, so a walk along +x gives stick (0, 1).
    stick = {glm::dot(*world_direction, right), glm::dot(*world_direction, forward)};
  }
  // Both axes are written on every call, so a missing direction centres the stick.
  input.set_axis(names::kHorizontal, stick.x);
  input.set_axis(names::kVertical, stick.y);
  // Without a direction the run button is released too.
  run = run && world_direction.has_value();
  if (run != running_) {
    if (run) input.press_button(names::kRun);
    else input.release_button(names::kRun);
    running_ = run;
  }
}

void CombatPilot::hold_stance(engine::Engine& engine, bool aim, bool crouch) {
  engine::Input& input = engine::Input::of(engine);
  if (aim != aiming_) {
    if (aim) input.press_button(names::kAim);
    else input.release_button(names::kAim);
    aiming_ = aim;
  }
  if (crouch != crouching_) {
    if (crouch) input.press_button(names::kCrouch);
    else input.release_button(names::kCrouch);
    crouching_ = crouch;
  }
}

void CombatPilot::let_go(engine::Engine& engine) {
  push_stick(engine, std::nullopt, false);
  hold_stance(engine, false, false);
}

// Cheap to call every frame: a walk under way is kept while the goal has moved less than 1.5 m and
// the plan is younger than 4 seconds.
void CombatPilot::walk_to(const glm::vec3& goal, double now) {
  const engine::GameObject* player = player_.get();
  if (!player) return;
  // A walk is planned again when the goal moves or every few seconds (the way may have opened).
  if (walker_.walking() && glm::distance(walker_.goal(), goal) < 1.5f && walker_.age(now) < 4.0) return;
  const agents::NavMesh* mesh = nullptr;
  // Shares ownership of the mesh so that the raw pointer stays valid during the walker's call.
  std::shared_ptr<const agents::NavMesh> held;
  if (scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(player->engine())) {
    held = level->navigation();
    mesh = held.get();
  }
  walker_.walk_to(mesh, player->transform().position(), goal, now);
}

// Takes the nearest goal not yet visited. Goals within kGoalReach are ticked off on the way, and
// once all are visited the round starts again. It can return nothing when the last open goals were
// ticked off in this very call; the next call then starts the new round.
std::optional<glm::vec3> CombatPilot::next_exploration_goal() {
  const engine::GameObject* player = player_.get();
  if (!player || goals_.empty()) return std::nullopt;
  const glm::vec3 feet = player->transform().position();
  if (std::all_of(visited_.begin(), visited_.end(), [](bool v) { return v; }))
    std::fill(visited_.begin(), visited_.end(), false);
  std::size_t best = goals_.size();
  float best_distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < goals_.size(); ++i) {
    if (visited_[i]) continue;
    const float d = flat_distance(goals_[i], feet);
    if (d < kGoalReach) {
      visited_[i] = true;
      continue;
    }
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  if (best == goals_.size()) return std::nullopt;
  return goals_[best];
}

CombatPilot::Wish CombatPilot::choose_wish(const ScreenView& view, const Own& own, const EnemySight::Contact* target,
                                           double now) {
  // step() stamps wish_at_ for grenades too, so they share this interval with the other presses.
  if (now - wish_at_ < kWishInterval) return Wish::None;
  auto wish = [&](Wish w) {
    wish_at_ = now;
    return w;
  };
  // The order sets the priority: healing comes before ammunition.
  if (own.health && own.injections && *own.health <= settings.injection_health && *own.injections > 0 &&
      view.usable(kInjectionButton)) {
    ++injections_used_;
    return wish(Wish::Injection);
  }
  if (own.ammo && own.clips) {
    // The magazine size is learnt as the highest count seen with this gun, so it may be too low
    // until a full magazine has been shown.
    int& magazine = magazine_[own.gun];
    magazine = std::max(magazine, *own.ammo);
    if (*own.ammo == 0 && *own.clips > 0) return wish(Wish::Reload);
    if (*own.ammo == 0 && *own.clips == 0) return wish(Wish::NextWeapon);
    // Tops up only with no target in sight and less than a third left: 9 of 30 reloads, 10 of 30
    // does not.
    if (!target && *own.clips > 0 && *own.ammo * 3 < magazine) return wish(Wish::Reload);
  }
  return Wish::None;
}

// Works in a fixed order: senses first, then one branch for view and movement, then the wish, and
// input last. The branches rank a visible soldier first, then a remembered one, a recent hit, a
// look around, and exploration.
CombatPilot::Wish CombatPilot::step(engine::Engine& engine, const ScreenView& view) {
  if (!find_body(engine)) {
    let_go(engine);
    return Wish::None;
  }
  engine::Camera& camera = *camera_.get();
  const engine::GameObject& player = *player_.get();
  const double now = engine.time().time();
  const float dt = engine.time().unscaled_delta_time();
  learn_map(engine);

  // Between full looks only the present target is refreshed, so other contacts can be up to two
  // frames old.
  if (++frames_ % kLookEveryFrames == 0) {
    sight_.look(engine, camera, now);
  } else if (EnemySight::Contact* aimed = sight_.find(target_.get())) {
    sight_.track(engine, camera, *aimed, now);
  }

  const Own own = read_hud(view);
  // A hit is inferred from the health number dropping between two readings; a frame without a
  // reading keeps the last known value.
  if (own.health && last_health_ && *own.health < *last_health_) {
    hit_at_ = now;
    // Stored as a fixed heading, the view's yaw at the hit plus the hit's angle, so it does not
    // shift while the view turns toward it.
    hit_yaw_ = current_aim().yaw;
    if (const auto* damage = player.get_component<kit::kv_PlayerDamage>(); damage && damage->LastHit().Valid)
      hit_yaw_ += damage->HitAngle();
  }
  if (own.health) last_health_ = own.health;

  const glm::vec3 feet = player.transform().position();
  EnemySight::Contact* target = pick_target(now);
  Aim want = current_aim();
  std::optional<glm::vec3> move;
  bool run = false;
  bool throwing = false;
  bool steady = false;  // aimed down the sights and crouched, for the tightest spread

  if (target) {
    want = aim_at(target->aim_point);
    // A grenade for soldiers standing together, or for one who has held out a while.
    const bool grenade_ready = own.grenades && *own.grenades > 0 && view.usable(kGrenadeButton);
    int near_him = 0;
    for (const EnemySight::Contact& c : sight_.contacts())
      if (&c != target && c.visible && !c.down && glm::distance(c.feet, target->feet) < 6.0f) ++near_him;
    const float flat = flat_distance(camera.transform().position(), target->feet);
    const bool in_range = flat >= settings.grenade_min_range && flat <= settings.grenade_max_range;
    // Starting a throw needs a ready grenade, the right range, a reason and five seconds since the
    // last. The second part holds the arc for 0.9 s after the press, so the view does not drop
    // back to the soldier at once.
    if ((grenade_ready && in_range && (near_him > 0 || now - target_since_ > settings.grenade_after_seconds) &&
         now - grenade_at_ > 5.0) ||
        now - grenade_at_ < 0.9) {
      throwing = true;
      // The launch angle for level ground: half the arcsine of gravity times distance over speed
      // squared. At 10 m this is asin(0.5) / 2, about 15 degrees. The limit of 1 gives 45 degrees
      // beyond about 20 m, where asin would otherwise return NaN.
      const float arc = 0.5f * std::asin(std::min(1.0f, kGravity * flat / (kGrenadeSpeed * kGrenadeSpeed)));
      want = aim_at(target->feet);
      want.pitch = -glm::degrees(arc);
    }
    // Too far, or the eye sees him past a corner the barrel does not clear: step in.
    if (target->distance > settings.engage_range || !target->clear_shot) {
      walk_to(target->feet, now);
      move = walker_.steer(feet, now);
    } else {
      // The move stays empty here, so the stick centres and the player shoots from a standstill.
      walker_.stop();
      steady = true;
    }
  } else {
    // The soldier seen last, if he was seen lately and his place has not been reached yet.
    EnemySight::Contact* memory = nullptr;
    for (EnemySight::Contact& c : sight_.contacts())
      if (!c.down && c.body && now - c.last_seen < settings.memory_seconds && (!memory || c.last_seen > memory->last_seen))
        memory = &c;
    if (memory) {
      walk_to(memory->feet, now);
      move = walker_.steer(feet, now);
      want = aim_at(memory->head);
      if (walker_.arrived() || walker_.stuck() || flat_distance(feet, memory->feet) < 2.0f) {
        // Pushes the sighting out of the memory window, so this contact is not chased again until
        // it is seen anew.
        memory->last_seen = -settings.memory_seconds;  // he is not here any more
        walker_.stop();
      }
    } else if (hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds) {
      want.yaw = hit_yaw_;
      want.pitch = 0.0f;
      walker_.stop();
    } else if (now < scan_until_) {
      // The wish stays 170 degrees ahead of the view, so the turn keeps going one way. At 180 the
      // wrapped difference could change sign and reverse it.
      want.yaw = current_aim().yaw + 170.0f;
      want.pitch = 0.0f;
    } else if (now >= next_scan_at_ && next_scan_at_ > 0.0) {
      // This step only sets the times; the turning begins on the next one.
      scan_until_ = now + kScanSeconds;
      next_scan_at_ = now + kScanEvery;
      walker_.stop();
    } else {
      if (next_scan_at_ <= 0.0) next_scan_at_ = now + kScanEvery;
      if (!goal_ || walker_.arrived() || walker_.stuck() || flat_distance(feet, *goal_) < kGoalReach) {
        // A goal that cannot be reached is marked as visited, or the search could choose it again
        // at once. Exact comparison works because goal_ is a copy of an entry in goals_. The jump
        // may free the player.
        if (goal_ && walker_.stuck()) {
          for (std::size_t i = 0; i < goals_.size(); ++i)
            if (goals_[i] == *goal_) visited_[i] = true;
          engine::Input::of(engine).tap(names::kJump);
        }
        goal_ = next_exploration_goal();
        // Drops the old path so that walk_to() plans afresh even if the new goal lies close to the
        // old one.
        walker_.stop();
      }
      if (goal_) {
        walk_to(*goal_, now);
        move = walker_.steer(feet, now);
        run = flat_distance(feet, *goal_) > kRunDistance;
        if (move) {
          want.yaw = glm::degrees(std::atan2(move->x, move->z));
          want.pitch = 0.0f;
        }
      }
    }
  }

  Wish wish = Wish::None;
  if (throwing) {
    const Aim now_aim = current_aim();
    // Compares with the view as it is before this step's turn, so the press waits until earlier
    // turns have brought it onto the arc.
    const bool settled = std::abs(wrap_degrees(want.yaw - now_aim.yaw)) < kThrowAimTolerance &&
                         std::abs(want.pitch - now_aim.pitch) < kThrowAimTolerance;
    // The five seconds are checked again because throwing stays true for a while after a press;
    // without this a second grenade could follow.
    if (settled && now - grenade_at_ > 5.0 && now - wish_at_ >= kWishInterval) {
      grenade_at_ = now;
      wish_at_ = now;
      ++grenades_thrown_;
      wish = Wish::Grenade;
    }
  } else {
    wish = choose_wish(view, own, target, now);
  }

  // Crouched, low cover can hide the soldier being fought: then stand up for a while.
  if (crouching_ && !target && lost_sight_at_ < 0.0) lost_sight_at_ = now;
  if (target) lost_sight_at_ = -1.0;
  if (crouching_ && lost_sight_at_ >= 0.0 && now - lost_sight_at_ > 0.4) {
    stand_until_ = now + 3.0;
    lost_sight_at_ = -1.0;
  }
  turn_toward(engine, want, dt);
  push_stick(engine, move, run);
  // Needs a target in range with a clear shot. A throw lets go of the aim button but not of the
  // crouch.
  hold_stance(engine, steady && !throwing, steady && now >= stand_until_);
  return wish;
}

}  // namespace frontend::autoplay
