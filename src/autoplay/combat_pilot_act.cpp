// CombatPilot, acting: turning the view, the stick and the stance, walking, and what each mode
// does with them, and the HUD buttons it asks for.
#include "autoplay/combat_pilot.hpp"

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
#include "autoplay/combat_pilot_tuning.hpp"

namespace autoplay {

using namespace combat_tuning;

CombatPilot::Aim CombatPilot::aim_at(const glm::vec3& point) const {
  const engine::Camera* camera = camera_.get();
  if (!camera) return {};
  const glm::vec3 to = point - camera->transform().position();
  const float flat = glm::length(glm::vec2(to.x, to.z));
  return {glm::degrees(std::atan2(to.x, to.z)), -glm::degrees(std::atan2(to.y, std::max(flat, 1e-4f)))};
}

CombatPilot::Aim CombatPilot::lead(const EnemySight::Contact& contact, float dt) const {
  const engine::Camera* camera = camera_.get();
  const engine::Entity* player = player_.get();
  if (!camera || !player) return {};
  glm::vec3 own_velocity(0.0f);
  if (const auto* controller = player->find<kit::kv_PlayerController>()) own_velocity = controller->Velocity();
  const glm::vec3 eye = camera->transform().position() + own_velocity * dt;
  const glm::vec3 to = contact.aim_point + contact.velocity * dt - eye;
  const float flat = glm::length(glm::vec2(to.x, to.z));
  return {glm::degrees(std::atan2(to.x, to.z)), -glm::degrees(std::atan2(to.y, std::max(flat, 1e-4f)))};
}

std::optional<glm::vec3> CombatPilot::sidestep(engine::Engine& engine, const glm::vec3& feet, const glm::vec3& target,
                                               double now) {
  glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), target - feet);
  across.y = 0.0f;
  if (glm::length(across) < 1e-3f) return std::nullopt;
  across = glm::normalize(across);
  if (now >= strafe_until_) {
    strafe_side_ = -strafe_side_;
    strafe_until_ = now + random_.range(0.6f, 1.4f);
  }
  const engine::NavMesh* nav = mesh(engine);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const glm::vec3 step = across * strafe_side_;
    if (!nav) return step;
    const auto ray = nav->cast_ray(feet, feet + step * 1.5f);
    if (ray && (!ray->blocked || ray->fraction > 0.8f)) return step;
    // No room that way: the other way, for a fresh while.
    strafe_side_ = -strafe_side_;
    strafe_until_ = now + random_.range(0.6f, 1.4f);
  }
  return std::nullopt;
}

void CombatPilot::back_off(engine::Engine& engine, const std::optional<glm::vec3>& blocked, double now) {
  // A jump clears a kerb; a few steps back and to one side clear a ledge the mesh's way runs
  // along (the walk is planned afresh from wherever they lead).
  engine::Input::of(engine).tap(names::kJump);
  walker_.stop();
  const float yaw = blocked ? std::atan2(blocked->x, blocked->z) : glm::radians(current_aim().yaw);
  const float turn = glm::radians(180.0f + random_.range(-50.0f, 50.0f));
  back_off_direction_ = glm::vec3(std::sin(yaw + turn), 0.0f, std::cos(yaw + turn));
  back_off_until_ = now + kBackOffSeconds;
}

CombatPilot::Aim CombatPilot::current_aim() const {
  const engine::Camera* camera = camera_.get();
  if (!camera) return {};
  // Where the thumb holds the view: the head's direction, without the shake a hit or a shot gives
  // the camera for a moment (chasing that jitter would only add to it).
  const engine::Entity* head = camera->entity().parent();
  const glm::vec3 f = head ? head->transform().forward() : camera->transform().forward();
  const float flat = glm::length(glm::vec2(f.x, f.z));
  return {glm::degrees(std::atan2(f.x, f.z)), -glm::degrees(std::atan2(f.y, std::max(flat, 1e-4f)))};
}

void CombatPilot::turn_toward(engine::Engine& engine, const Aim& want, float dt, bool flick) {
  const Aim now = current_aim();
  // A flick from a soldier just brought down to the next one is quick: the sensor keeps firing
  // through a short gap, but not through a slow turn.
  const float rate = flick ? settings.turn_rate * 2.0f : settings.turn_rate;
  const float gain = flick ? std::min(settings.aim_gain * 1.5f, 0.8f) : settings.aim_gain;
  const float max_step = rate * std::max(dt, 1e-3f);
  const float yaw = std::clamp(wrap_degrees(want.yaw - now.yaw) * gain, -max_step, max_step);
  const float pitch = std::clamp((want.pitch - now.pitch) * gain, -max_step, max_step);
  if (std::abs(yaw) < 1e-3f && std::abs(pitch) < 1e-3f) return;
  // One unit of look turns the view by the player's own sensitivity (the aiming one while aimed).
  float sensitivity = 3.0f;
  if (const engine::Entity* player = player_.get())
    if (const auto* controller = player->find<kit::kv_PlayerController>())
      sensitivity = std::max(controller->CurrentSensitivity(), 0.05f);
  engine::Input& input = engine::Input::of(engine);
  input.add_axis_delta(names::kMouseX, yaw / sensitivity);
  // Pitch grows downward, the look axis upward.
  input.add_axis_delta(names::kMouseY, -pitch / sensitivity);
}

void CombatPilot::push_stick(engine::Engine& engine, const std::optional<glm::vec3>& world_direction, bool run) {
  engine::Input& input = engine::Input::of(engine);
  glm::vec2 stick(0.0f);
  if (world_direction) {
    const float yaw = glm::radians(current_aim().yaw);
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    stick = {glm::dot(*world_direction, right), glm::dot(*world_direction, forward)};
  }
  input.set_axis(names::kHorizontal, stick.x);
  input.set_axis(names::kVertical, stick.y);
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

void CombatPilot::walk_to(engine::Engine& engine, const glm::vec3& goal, double now) {
  const engine::Entity* player = player_.get();
  if (!player) return;
  // A walk is planned again when the goal moves or every few seconds (the way may have opened).
  // (The goal asked for, not the walk's end: a goal off the mesh would otherwise be planned anew
  // on every frame.)
  if (walker_.walking() && glm::distance(walker_.asked_goal(), goal) < 1.5f && walker_.age(now) < 4.0) return;
  walker_.walk_to(mesh(engine), player->transform().position(), goal, now);
}

CombatPilot::Wish CombatPilot::choose_wish(const ScreenView& view, const Own& own, const EnemySight::Contact* target,
                                           double now) {
  if (now - wish_at_ < kWishInterval) return Wish::None;
  auto wish = [&](Wish w) {
    wish_at_ = now;
    return w;
  };
  // Healing is for a moment out of the line of fire, unless it cannot wait.
  const bool safe = !target || mode_ == Mode::Cover;
  if (own.health && own.injections && *own.injections > 0 && view.usable(kInjectionButton) &&
      (*own.health <= kDesperateHealth || (*own.health <= settings.injection_health && safe))) {
    ++injections_used_;
    return wish(Wish::Injection);
  }
  if (own.ammo && own.clips) {
    int& magazine = magazine_[own.gun];
    magazine = std::max(magazine, *own.ammo);
    dry_[own.gun] = *own.ammo == 0 && *own.clips == 0;
    loaded_[own.gun] = *own.ammo;
    const bool all_dry = std::all_of(dry_.begin(), dry_.end(), [](const auto& entry) { return entry.second; });
    // In a fight an empty gun is swapped for another one with rounds in it, which is quicker than
    // a reload; a gun never drawn yet counts as loaded.
    bool other_loaded = magazine_.size() < 2 && switches_ == 0;
    for (const auto& [gun, rounds] : loaded_)
      if (gun != own.gun && rounds > 0) other_loaded = true;
    if (*own.ammo == 0 && *own.clips > 0 && target && other_loaded) ++switches_;
    if (*own.ammo == 0 && *own.clips > 0) return wish(target && other_loaded ? Wish::NextWeapon : Wish::Reload);
    // A dry gun is put away while another one may still have rounds.
    if (dry_[own.gun] && !(all_dry && dry_.size() > 1)) return wish(Wish::NextWeapon);
    if (safe && *own.clips > 0 && *own.ammo * 2 < magazine) return wish(Wish::Reload);
    // Long on a soldier and not a round gone: this gun will not fire at him from here. A fresh
    // magazine or the other gun, and another angle.
    if (target && now - target_since_ > kSilentSeconds && now - fired_at_ > kSilentSeconds) {
      blocked_until_[target->body.id()] = now + kBlockedSeconds;
      target_since_ = now;
      return wish(*own.clips > 0 && *own.ammo < magazine ? Wish::Reload : Wish::NextWeapon);
    }
  }
  return Wish::None;
}

void CombatPilot::steer_to_cover(engine::Engine& engine, const Observation& seen, Steer& steer) {
  const double now = seen.now;
  const glm::vec3& feet = seen.feet;
  walk_to(engine, *cover_, now);
  steer.move = walker_.steer(feet, now);
  steer.run = steer.move.has_value();
  // Watch the way the fight was, ready for whoever comes round: the nearest soldier known, or
  // where the last hit came from when it was lately.
  if (seen.target) {
    steer.want = lead(*seen.target, seen.dt);
  } else if (hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds) {
    steer.want = {hit_yaw_, 0.0f};
  } else {
    const EnemySight::Contact* nearest = nullptr;
    for (const EnemySight::Contact* c : threats(now))
      if (!nearest || glm::distance(c->feet, feet) < glm::distance(nearest->feet, feet)) nearest = c;
    if (nearest) steer.want = aim_at(nearest->head);
  }
  if (!steer.move) steer.steady = true;
}

void CombatPilot::steer_in_fight(engine::Engine& engine, const ScreenView& view, const Observation& seen,
                                 Steer& steer) {
  const double now = seen.now;
  const glm::vec3& feet = seen.feet;
  const Own& own = seen.own;
  const EnemySight::Contact* target = seen.target;
  steer.want = lead(*target, seen.dt);
  // A grenade for soldiers standing together, or for one who has held out a while.
  const bool grenade_ready = own.grenades && *own.grenades > 0 && view.usable(kGrenadeButton) && seen.can_fire;
  int near_him = 0;
  for (const EnemySight::Contact& c : sight_.contacts())
    if (&c != target && c.visible && !c.down && glm::distance(c.feet, target->feet) < 6.0f) ++near_him;
  const float flat = flat_distance(seen.camera->transform().position(), target->feet);
  const bool in_range = flat >= settings.grenade_min_range && flat <= settings.grenade_max_range;
  if ((grenade_ready && in_range && (near_him > 0 || now - target_since_ > settings.grenade_after_seconds) &&
       now - grenade_at_ > 5.0) ||
      now - grenade_at_ < 0.9) {
    steer.throwing = true;
    const float arc = 0.5f * std::asin(std::min(1.0f, kGravity * flat / (kGrenadeSpeed * kGrenadeSpeed)));
    steer.want = aim_at(target->feet);
    steer.want.pitch = -glm::degrees(arc);
  }
  // At arm's length the barrel reaches past him: a step back brings it to bear.
  if (target->distance < kArmsLength && !shootable(*target, now)) {
    walker_.stop();
    glm::vec3 away = feet - target->feet;
    away.y = 0.0f;
    if (glm::length(away) > 1e-3f) steer.move = glm::normalize(away);
  } else if (target->distance > settings.engage_range || !shootable(*target, now)) {
    // Too far, or the eye sees him past a corner the barrel does not clear: step in.
    walk_to(engine, target->feet, now);
    steer.move = walker_.steer(feet, now);
    if (walker_.stuck()) back_off(engine, steer.move, now);
  } else {
    walker_.stop();
    steer.steady = true;
    if (settings.strafe && !steer.throwing) {
      steer.move = sidestep(engine, feet, target->feet, now);
      steer.strafing = steer.move.has_value();
    }
  }
}

void CombatPilot::steer_to_memory(engine::Engine& engine, const Observation& seen, Steer& steer) {
  const double now = seen.now;
  const glm::vec3& feet = seen.feet;
  // The soldier seen last, if he was seen lately and his place has not been reached yet.
  EnemySight::Contact* memory = nullptr;
  // The nearest of the soldiers seen lately (the one likeliest to be met first).
  for (EnemySight::Contact& c : sight_.contacts())
    if (!c.down && c.body && c.last_seen > 0.0 && now - c.last_seen < settings.memory_seconds &&
        (!memory || flat_distance(c.feet, feet) < flat_distance(memory->feet, feet)))
      memory = &c;
  if (memory) {
    walk_to(engine, memory->feet, now);
    steer.move = walker_.steer(feet, now);
    // Hit by someone out of sight: face him first.
    steer.want = hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds ? Aim{hit_yaw_, 0.0f} : aim_at(memory->head);
    if (walker_.arrived() || walker_.stuck() || flat_distance(feet, memory->feet) < 2.0f) {
      memory->last_seen = -settings.memory_seconds;  // he is not here any more
      walker_.stop();
    }
  } else {
    mode_ = Mode::Search;
  }
}

void CombatPilot::steer_to_marker(engine::Engine& engine, const Observation& seen, Steer& steer) {
  const double now = seen.now;
  const glm::vec3& feet = seen.feet;
  const glm::vec3& marker = *seen.marker;
  ++hunt_frames_;
  // The way the marker points, along the mesh; the last stretch is walked looking that way, so
  // he comes into sight round the corner.
  walk_to(engine, marker, now);
  steer.move = walker_.steer(feet, now);
  const float left = flat_distance(feet, marker);
  steer.run = left > kRunDistance;
  const glm::vec3 to = marker - feet;
  if (steer.move && left > kHuntLookDistance) {
    steer.want = {glm::degrees(std::atan2(steer.move->x, steer.move->z)), 0.0f};
  } else {
    steer.want = {glm::degrees(std::atan2(to.x, to.z)), 0.0f};
  }
  if (walker_.stuck()) back_off(engine, steer.move, now);
}

void CombatPilot::steer_searching(engine::Engine& engine, const Observation& seen, Steer& steer) {
  const double now = seen.now;
  const glm::vec3& feet = seen.feet;
  if (hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds) {
    steer.want.yaw = hit_yaw_;
    steer.want.pitch = 0.0f;
    walker_.stop();
  } else if (now < scan_until_) {
    steer.want.yaw = current_aim().yaw + 170.0f;
    steer.want.pitch = 0.0f;
  } else if (now >= next_scan_at_ && next_scan_at_ > 0.0) {
    scan_until_ = now + kScanSeconds;
    next_scan_at_ = now + kScanEvery;
    walker_.stop();
  } else {
    if (next_scan_at_ <= 0.0) next_scan_at_ = now + kScanEvery;
    if (!goal_ || walker_.arrived() || walker_.stuck() || flat_distance(feet, *goal_) < kGoalReach) {
      if (goal_ && walker_.stuck()) {
        for (std::size_t i = 0; i < goals_.size(); ++i)
          if (goals_[i] == *goal_) visited_[i] = true;
        engine::Input::of(engine).tap(names::kJump);
      }
      goal_ = next_exploration_goal();
      walker_.stop();
    }
    if (goal_) {
      walk_to(engine, *goal_, now);
      steer.move = walker_.steer(feet, now);
      steer.run = flat_distance(feet, *goal_) > kRunDistance;
      if (steer.move) {
        steer.want.yaw = glm::degrees(std::atan2(steer.move->x, steer.move->z));
        steer.want.pitch = 0.0f;
      }
    }
  }
}

CombatPilot::Wish CombatPilot::act(engine::Engine& engine, const ScreenView& view, const Observation& seen) {
  const double now = seen.now;
  const EnemySight::Contact* target = seen.target;
  Steer steer;
  steer.want = current_aim();
  if (mode_ == Mode::Cover && cover_) {
    steer_to_cover(engine, seen, steer);
  } else if (mode_ == Mode::Engage && target) {
    steer_in_fight(engine, view, seen, steer);
  } else if (mode_ == Mode::Chase) {
    steer_to_memory(engine, seen, steer);
  }
  if (mode_ == Mode::Hunt && seen.marker) steer_to_marker(engine, seen, steer);
  if (mode_ == Mode::Search) steer_searching(engine, seen, steer);

  Wish wish = Wish::None;
  if (steer.throwing) {
    const Aim now_aim = current_aim();
    const bool settled = std::abs(wrap_degrees(steer.want.yaw - now_aim.yaw)) < kThrowAimTolerance &&
                         std::abs(steer.want.pitch - now_aim.pitch) < kThrowAimTolerance;
    if (settled && now - grenade_at_ > 5.0 && now - wish_at_ >= kWishInterval) {
      grenade_at_ = now;
      wish_at_ = now;
      ++grenades_thrown_;
      wish = Wish::Grenade;
    }
  } else {
    wish = choose_wish(view, seen.own, target, now);
  }

  // Crouched, low cover can hide the soldier being fought: then stand up for a while.
  if (crouching_ && !target && mode_ != Mode::Cover && lost_sight_at_ < 0.0) lost_sight_at_ = now;
  if (target) lost_sight_at_ = -1.0;
  if (crouching_ && lost_sight_at_ >= 0.0 && now - lost_sight_at_ > 0.4) {
    stand_until_ = now + 3.0;
    lost_sight_at_ = -1.0;
  }
  // Backing away from a ledge the walk is pinned against, for a moment, before walking on.
  if (now < back_off_until_) {
    steer.move = back_off_direction_;
    steer.run = false;
  }
  turn_toward(engine, steer.want, seen.dt, target && now - fired_at_ < 0.25);
  push_stick(engine, steer.move, steer.run);
  hold_stance(engine, steer.steady && !steer.throwing && target != nullptr,
              steer.steady && !steer.strafing && (now >= stand_until_ || mode_ == Mode::Cover));
  return wish;
}

}  // namespace autoplay
