#include "autoplay/human/human_fighter.hpp"

#include "agents/noise_hub.hpp"
#include "engine/camera/camera.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "autoplay/human/human_cover.hpp"
#include "autoplay/human/human_marker.hpp"
#include "autoplay/screen_view.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/player_builder.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/widget_names.hpp"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// HUD widgets read, by the names the mission scene gives them.
using scenes::hud_names::kHealthDisplay;
using scenes::hud_names::kHealthValue;
using scenes::hud_names::kAmmoText;
using scenes::hud_names::kClipsText;
using scenes::hud_names::kGunName;
using scenes::hud_names::kBadgeCount;
// The touch HUD's buttons.
using scenes::hud_names::kReloadButton;
using scenes::hud_names::kNextWeaponButton;

// Health lost within this many seconds counts as recent damage.
constexpr double kDamageWindow = 2.0;
// A reload is taken to be over after this long even if the HUD did not say so.
constexpr double kReloadPatience = 4.5;
// Heard shots come from about where they were: a person's ears are off by up to this, degrees.
constexpr float kHearingError = 15.0f;
// The place a soldier was last seen is given up once the player stands this close to it.
constexpr float kSearchedRadius = 3.5f;
// A goal counts as reached this close, metres; a goal is given up after this long, seconds.
constexpr float kGoalReach = 2.5f;
constexpr double kGoalPatience = 25.0;
// The marker's place has moved (metres) once it lies this far from the goal.
constexpr float kMarkerMoved = 6.0f;
// How far back along the trail the player backs off, metres.
constexpr float kBackOff = 6.0f;
// The view is turned toward a walking direction or a sound with a loose hand: it need not land
// within a soldier's width, only about there (degrees).
constexpr float kTurnWidth = 8.0f;
// Cover is looked for this often (seconds), from the soldiers seen within the last so many
// seconds, whose eyes stand this high (metres); a spot this close counts as reached.
constexpr double kCoverLookInterval = 0.25;
constexpr double kThreatMemory = 8.0;
constexpr float kSoldierEye = 1.6f;
constexpr float kCoverReached = 0.6f;
// A throw is aimed with a hand that lands within this many degrees.
constexpr float kThrowWidth = 3.0f;
// A look direction that moves this far (degrees) is a new one, with a fresh stroke.
constexpr float kNewLook = 20.0f;
// After backing off: quiet this long (seconds) before going on, and never resting longer than this.
constexpr double kQuietSeconds = 2.5;
constexpr double kLongestRest = 12.0;
// Closer than this (metres) the crosshair goes to a soldier's head rather than his chest.
constexpr float kHeadRange = 12.0f;
// An injection raises the health readout by about this much within this many seconds.
constexpr int kInjectionShows = 10;
constexpr double kInjectionPatience = 1.5;
// Seconds between two wished-for presses (reload, injection, weapon).
constexpr double kPressInterval = 0.8;
// Touch: the stick's reach (pixels at 720 lines) a thumb pushes to, and how far the look finger
// slides from where it went down before it is lifted and put down again.
constexpr float kStickPush = 70.0f;
constexpr float kLookRegrip = 220.0f;
// Finger ids: the left thumb on the stick, the right thumb on the look area, a finger for the
// buttons (it holds fire), one for taps.
constexpr int kStickFinger = 0;
constexpr int kLookFinger = 1;
constexpr int kFireFinger = 2;
constexpr int kTapFinger = 3;

float wrap(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

float yaw_of(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Screen pixels (origin bottom-left) to window pixels (origin top-left).
glm::vec2 top_left(engine::Engine& engine, glm::vec2 p) {
  return {p.x, engine::UiSystem::of(engine).screen_size().y - p.y};
}

bool over_widget(const ScreenView& view, glm::vec2 screen_point) {
  for (const ScreenView::SeenWidget& w : view.widgets())
    if (w.rect.contains(screen_point)) return true;
  return false;
}

}  // namespace

HumanFighter::HumanFighter(HumanHands& hands, std::uint64_t seed, bool touch)
    : hands_(hands),
      touch_(touch),
      random_(seed),
      eyes_(seed + 1),
      explorer_(seed + 2),
      aim_(seed + 3),
      turn_(seed + 4) {}

void HumanFighter::begin_mission() {
  eyes_.clear();
  explorer_.clear();
  aim_.rest();
  turn_.rest();
  feel_.reset();
  walker_.stop();
  player_.reset();
  camera_.reset();
  situation_ = {};
  intent_ = {};
  aimed_.reset();
  turning_to_.reset();
  targets_engaged_ = 0;
  engaged_ids_.clear();
  last_look_.reset();
  health_log_.clear();
  last_health_.reset();
  last_hit_time_ = -1.0;
  hit_at_ = -1e9;
  heard_at_ = -1e9;
  heard_serial_ = 0;
  goal_.reset();
  magazine_ = 0;
  gun_.clear();
  reload_asked_ = -1e9;
  injection_at_ = -1e9;
  fire_down_at_ = -1.0;
  fire_up_at_ = -1e9;
  slot_key_ = 0;
  wanted_press_at_ = -1e9;
  look_home_.reset();
  stick_home_.reset();
  recovering_since_.reset();
  injection_health_.reset();
  grenade_at_ = -1e9;
  contact_at_ = -1e9;
  cover_.reset();
  in_cover_ = false;
  cover_looked_at_ = -1e9;
  retreat_goal_.reset();
  retreat_to_cover_ = false;
}

void HumanFighter::saw_supplies(std::optional<int> injections, std::optional<int> grenades) {
  if (injections) injections_known_ = *injections;
  if (grenades) grenades_known_ = *grenades;
}

bool HumanFighter::find_body(engine::Engine& engine) {
  engine::Entity* player = player_.get();
  if (!player || player->is_destroying() || !player->active_in_tree()) {
    player = engine.find_tagged(mission::kPlayerTag);
    player_ = player;
  }
  engine::Camera* camera = camera_.get();
  if (!camera || !camera->is_live()) {
    camera = engine::Camera::main(engine);
    camera_ = camera;
  }
  return player && camera;
}

float HumanFighter::view_yaw() const { return yaw_of(camera_.get()->transform().forward()); }

float HumanFighter::view_pitch() const {
  const glm::vec3 f = camera_.get()->transform().forward();
  return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

float HumanFighter::relative(float world_yaw) const { return wrap(world_yaw - view_yaw()); }

HumanFighter::Hud HumanFighter::read_hud(const ScreenView& view) const {
  Hud hud;
  hud.health = view.number(kHealthValue, kHealthDisplay);
  hud.ammo = view.number(kAmmoText);
  hud.clips = view.number(kClipsText);
  hud.injections = view.number(kBadgeCount, scenes::kInjectionButtonName);
  hud.grenades = view.number(kBadgeCount, scenes::kGrenadeButtonName);
  hud.gun = view.text(kGunName).value_or("");
  return hud;
}

void HumanFighter::hear(engine::Engine& engine, const glm::vec3& feet, double now) {
  std::optional<glm::vec3> heard;
  heard_serial_ = agents::NoiseHub::of(engine).listen(feet, heard_serial_, [&](const agents::Noise& noise) {
    if (!noise.from_player) heard = noise.position;
  });
  if (!heard) return;
  heard_at_ = now;
  heard_world_yaw_ = yaw_of(*heard - feet) + random_.range(-kHearingError, kHearingError);
}

void HumanFighter::watch_damage(engine::Engine& engine, const Hud& hud, double now) {
  if (hud.health) {
    health_log_.emplace_back(now, *hud.health);
    while (!health_log_.empty() && now - health_log_.front().first > kDamageWindow) health_log_.pop_front();
  }
  // The damage indicator lights toward where the round came from.
  if (const auto* damage = player_.get()->find<kit::kv_PlayerDamage>();
      damage && damage->LastHit().Valid && damage->LastHit().Time != last_hit_time_ && damage->HitIndicatorAlpha() > 0.0f) {
    last_hit_time_ = damage->LastHit().Time;
    hit_at_ = now;
    hit_world_yaw_ = view_yaw() + damage->HitAngle();
  }
}

std::optional<float> HumanFighter::steer_to(engine::Engine& engine, const glm::vec3& goal, const glm::vec3& feet,
                                            double now) {
  // A walk is planned again when the goal moves or every few seconds (the way may have opened).
  if (!walker_.walking() || glm::distance(walker_.goal(), goal) > 1.5f || walker_.age(now) > 4.0) {
    scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(engine);
    walker_.walk_to(level ? level->navigation().get() : nullptr, feet, goal, now);
  }
  const auto direction = walker_.steer(feet, now);
  if (!direction) return std::nullopt;
  return relative(yaw_of(*direction));
}

void HumanFighter::find_cover(engine::Engine& engine, const glm::vec3& feet, double now) {
  if (now - cover_looked_at_ < kCoverLookInterval) return;
  cover_looked_at_ = now;
  std::vector<glm::vec3> threats = eyes_.seen_since(now, kThreatMemory);
  for (glm::vec3& t : threats) t.y += kSoldierEye;
  if (threats.empty()) {
    in_cover_ = false;
    cover_.reset();
    return;
  }
  in_cover_ = HumanCover::hidden(engine, feet, threats);
  cover_ = in_cover_ ? std::nullopt : HumanCover::find(engine, feet, threats, explorer_.trail());
}

HumanSituation HumanFighter::gather(engine::Engine& engine, const ScreenView& view, double now) {
  HumanSituation s;
  s.now = now;
  const glm::vec3 feet = player_.get()->transform().position();
  eyes_.look(engine, *camera_.get(), now);
  const float yaw = glm::radians(view_yaw());
  const glm::vec2 ahead(std::sin(yaw), std::cos(yaw));  // x and z of the view's heading
  for (const HumanEyes::Figure& f : eyes_.figures()) {
    // Near enough, the head is the mark: it takes half the rounds.
    const bool head = f.head_seen && f.distance < kHeadRange;
    const glm::vec2 d(f.feet.x - feet.x, f.feet.z - feet.z);
    const glm::vec2 ground(d.x * ahead.y - d.y * ahead.x, glm::dot(d, ahead));
    s.enemies.push_back(
        {f.id, head ? f.head_offset : f.offset, f.distance, head ? f.head_width : f.width, f.noticed(now), ground});
    if (f.noticed(now)) contact_at_ = now;
  }
  s.engaged = aimed_;

  const Hud hud = read_hud(view);
  if (hud.gun != gun_) {
    gun_ = hud.gun;
    magazine_ = 0;
  }
  if (hud.ammo) {
    // The magazine filled up: whatever reload was under way is over.
    if (situation_.ammo && *hud.ammo > *situation_.ammo) reload_asked_ = -1e9;
    magazine_ = std::max(magazine_, *hud.ammo);
  }
  s.health = hud.health;
  s.ammo = hud.ammo;
  s.clips = hud.clips;
  s.magazine = magazine_;
  // An injection shows in the health readout at once; one that does not means none were left.
  if (injection_health_ && hud.health) {
    if (*hud.health >= *injection_health_ + kInjectionShows) {
      if (injections_known_) injections_known_ = std::max(0, *injections_known_ - 1);
      injection_health_.reset();
    } else if (now - injection_at_ > kInjectionPatience) {
      injections_known_ = 0;
      injection_health_.reset();
    }
  }
  s.injections = hud.injections ? *hud.injections : injections_known_.value_or(0);
  s.grenades = hud.grenades ? *hud.grenades : grenades_known_.value_or(0);
  s.since_grenade = now - grenade_at_;
  s.pitch = view_pitch();
  s.reloading = now - reload_asked_ < kReloadPatience;
  s.since_injection = now - injection_at_;
  s.gun_dry = hud.ammo && hud.clips && *hud.ammo == 0 && *hud.clips == 0;

  watch_damage(engine, hud, now);
  if (hud.health && !health_log_.empty()) {
    int lost = 0;
    for (std::size_t i = 1; i < health_log_.size(); ++i)
      lost += std::max(0, health_log_[i - 1].second - health_log_[i].second);
    s.damage_recent = lost;
  }
  s.since_hit = now - hit_at_;
  s.hit_yaw = relative(hit_world_yaw_);
  hear(engine, feet, now);
  s.since_heard = now - heard_at_;
  s.heard_yaw = relative(heard_world_yaw_);
  s.since_contact = now - std::max({contact_at_, hit_at_, heard_at_});

  // The place a soldier was last seen: walked to, and given up once reached with nobody there.
  if (auto seen = eyes_.last_sighting(); seen && eyes_.figures().empty() && flat_distance(seen->place, feet) < kSearchedRadius)
    eyes_.forget_near(seen->place, kSearchedRadius + 1.0f);
  if (auto seen = eyes_.last_sighting(); seen && now - seen->time < traits.memory_seconds) {
    s.since_remembered = now - seen->time;
    s.remembered_distance = flat_distance(seen->place, feet);
    s.remembered_yaw = steer_to(engine, seen->place, feet, now);
    // Nowhere further to walk toward it (up on a roof, or reached): given up.
    if (!s.remembered_yaw || walker_.stuck()) {
      eyes_.forget_near(seen->place, kSearchedRadius + 1.0f);
      s.remembered_yaw.reset();
      walker_.stop();
    }
  }

  // Exploring: a new place to go when there is none, it was reached, the way is blocked or it
  // takes too long.
  if (!s.remembered_yaw) {
    scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(engine);
    const bool reached = goal_ && flat_distance(*goal_, feet) < kGoalReach;
    if (!goal_ || reached || walker_.stuck() || now - goal_since_ > kGoalPatience) {
      if (goal_ && walker_.stuck() && !touch_) hands_.tap(DeviceKey::Space, now);
      goal_ = explorer_.choose_goal(level ? level->navigation().get() : nullptr, feet, view_yaw());
      goal_since_ = now;
      walker_.stop();
    }
    // The HUD's marker toward the last soldiers is followed while it shows.
    const auto marked = read_enemy_marker(view, level ? level->navigation().get() : nullptr, feet, view_yaw());
    if (marked && !reached && (!goal_ || flat_distance(*goal_, *marked) > kMarkerMoved)) goal_ = marked;
    if (goal_) {
      s.goal_yaw = steer_to(engine, *goal_, feet, now);
      s.goal_distance = flat_distance(*goal_, feet);
      if (!s.goal_yaw) goal_.reset();
    }
  }
  find_cover(engine, feet, now);
  s.in_cover = in_cover_;

  // Backing off starts a rest out of the fight; it ends once healed (or nothing left to heal
  // with) and quiet for a moment, or after a while whatever happens. The spot to back off to is
  // chosen once, as a person picks where to run: the nearest cover, else back along the trail.
  if (intent_.focus == HumanIntent::Focus::Retreat && !recovering_since_) {
    recovering_since_ = now;
    retreat_to_cover_ = cover_ && !in_cover_;
    retreat_goal_ = retreat_to_cover_ ? cover_ : explorer_.way_back(kBackOff);
  }
  if (recovering_since_) {
    const bool healed = s.health.value_or(100) >= traits.recovered_health || s.injections == 0;
    if ((healed && now - hit_at_ > kQuietSeconds) || now - *recovering_since_ > kLongestRest) {
      recovering_since_.reset();
      retreat_goal_.reset();
    }
  }
  s.recovering = recovering_since_.has_value();
  if (retreat_goal_ && flat_distance(*retreat_goal_, feet) <= kCoverReached) retreat_goal_.reset();
  if (retreat_goal_) {
    s.retreat_yaw = relative(yaw_of(*retreat_goal_ - feet));
    if (retreat_to_cover_) s.cover_yaw = s.retreat_yaw;
  } else {
    if (auto back = explorer_.way_back(kBackOff); back && flat_distance(*back, feet) > 1.0f)
      s.retreat_yaw = relative(yaw_of(*back - feet));
    if (cover_ && !in_cover_ && flat_distance(*cover_, feet) > kCoverReached)
      s.cover_yaw = relative(yaw_of(*cover_ - feet));
  }

  const bool fire_down = hands_.held(MouseButton::Left) || (touch_ && hands_.finger(kFireFinger));
  s.fire_held = fire_down && fire_down_at_ >= 0.0 ? now - fire_down_at_ : 0.0;
  s.fire_up = fire_down ? 0.0 : now - fire_up_at_;
  return s;
}

void HumanFighter::turn_view(engine::Engine& engine, const ScreenView& view, glm::vec2 degrees, bool sights) {
  const float feel = feel_.degrees_per_pixel(sights);
  // The mouse (or finger) moves right to turn right and down to look down.
  const glm::vec2 pixels(degrees.x / feel, -degrees.y / feel);
  feel_.moved(pixels, sights);
  if (!touch_) {
    hands_.move_mouse(pixels);
    return;
  }
  const glm::vec2 size = engine::UiSystem::of(engine).screen_size();
  if (!look_home_) {
    // The right thumb rests on open view, clear of every button.
    for (const glm::vec2 share : {glm::vec2(0.62f, 0.4f), glm::vec2(0.55f, 0.3f), glm::vec2(0.7f, 0.55f)}) {
      const glm::vec2 at = size * share;
      if (!over_widget(view, glm::vec2(at.x, size.y - at.y))) {
        look_home_ = at;
        break;
      }
    }
    if (!look_home_) return;
  }
  const auto finger = hands_.finger(kLookFinger);
  if (!finger) {
    hands_.touch(kLookFinger, FingerPhase::Down, *look_home_);
    return;  // the finger has to land before it can drag
  }
  const glm::vec2 to = *finger + pixels;
  if (glm::distance(to, *look_home_) > kLookRegrip * size.y / 720.0f) {
    hands_.touch(kLookFinger, FingerPhase::Up, *finger);
    return;
  }
  if (pixels != glm::vec2(0.0f)) hands_.touch(kLookFinger, FingerPhase::Move, to);
}

void HumanFighter::feet_keys(glm::ivec2 walk, bool run, bool crouch, double now) {
  hands_.hold(DeviceKey::LeftCtrl, crouch && walk == glm::ivec2(0), now);
  hands_.hold(DeviceKey::W, walk.y > 0, now);
  hands_.hold(DeviceKey::S, walk.y < 0, now);
  hands_.hold(DeviceKey::D, walk.x > 0, now);
  hands_.hold(DeviceKey::A, walk.x < 0, now);
  hands_.hold(DeviceKey::LeftShift, run && walk.y > 0, now);
}

void HumanFighter::touch_feet(glm::ivec2 walk) {
  const auto finger = hands_.finger(kStickFinger);
  if (walk == glm::ivec2(0) || !stick_home_) {
    if (finger) hands_.touch(kStickFinger, FingerPhase::Up, *finger);
    return;
  }
  const float unit = hands_.window().y / 720.0f;
  if (!finger) hands_.touch(kStickFinger, FingerPhase::Down, *stick_home_);
  const glm::vec2 push = glm::normalize(glm::vec2(walk.x, -walk.y)) * (kStickPush * unit);
  hands_.touch(kStickFinger, FingerPhase::Move, *stick_home_ + push);
}

void HumanFighter::touch_button(const ScreenView& view, std::string_view name, bool down) {
  const auto finger = hands_.finger(kFireFinger);
  if (!down) {
    if (finger) hands_.touch(kFireFinger, FingerPhase::Up, *finger);
    return;
  }
  if (finger) return;
  const ScreenView::SeenWidget* w = view.usable(name, scenes::kGameplayPanelName);
  if (!w || !camera_) return;
  hands_.touch(kFireFinger, FingerPhase::Down, glm::vec2(w->rect.center().x, hands_.window().y - w->rect.center().y));
}

void HumanFighter::press(engine::Engine& engine, const ScreenView& view, HumanIntent::Press what, double now) {
  if (what == HumanIntent::Press::None || now - wanted_press_at_ < kPressInterval) return;
  // A gun is not reloaded on the run: the run key comes up first.
  if (what == HumanIntent::Press::Reload && hands_.held(DeviceKey::LeftShift)) return;
  wanted_press_at_ = now;
  if (what == HumanIntent::Press::Reload) reload_asked_ = now;
  if (what == HumanIntent::Press::Injection) {
    injection_at_ = now;
    injection_health_ = situation_.health;
  }
  if (what == HumanIntent::Press::Grenade) {
    grenade_at_ = now;
    if (grenades_known_) grenades_known_ = std::max(0, *grenades_known_ - 1);
  }
  if (touch_) {
    const char* name = what == HumanIntent::Press::Reload      ? kReloadButton
                       : what == HumanIntent::Press::Injection ? scenes::kInjectionButtonName
                       : what == HumanIntent::Press::Grenade   ? scenes::kGrenadeButtonName
                                                               : kNextWeaponButton;
    if (const ScreenView::SeenWidget* w = view.usable(name, scenes::kGameplayPanelName)) {
      const glm::vec2 at = top_left(engine, w->rect.center());
      // Down now; it lifts on the next frame, as a tap does.
      hands_.touch(kTapFinger, FingerPhase::Down, at);
    }
    return;
  }
  switch (what) {
    case HumanIntent::Press::Reload: hands_.tap(DeviceKey::R, now); break;
    case HumanIntent::Press::Injection: hands_.tap(DeviceKey::H, now); break;
    case HumanIntent::Press::Grenade: hands_.tap(DeviceKey::G, now); break;
    case HumanIntent::Press::NextWeapon: {
      // The next gun along the number keys.
      slot_key_ = (slot_key_ + 1) % 4;
      constexpr DeviceKey kSlots[] = {DeviceKey::Digit1, DeviceKey::Digit2, DeviceKey::Digit3, DeviceKey::Digit4};
      hands_.tap(kSlots[slot_key_], now);
      break;
    }
    case HumanIntent::Press::None: break;
  }
}

void HumanFighter::carry_out(engine::Engine& engine, const ScreenView& view, double now, float dt) {
  const HumanIntent& in = intent_;
  const bool sights = !touch_ && hands_.held(MouseButton::Right);
  glm::vec2 motion(0.0f);
  const HumanEyes::Figure* target = in.target ? eyes_.figure(*in.target) : nullptr;
  if (target) {
    if (aimed_ != target->id) {
      aim_.retarget();
      if (std::find(engaged_ids_.begin(), engaged_ids_.end(), target->id) == engaged_ids_.end()) {
        engaged_ids_.push_back(target->id);
        ++targets_engaged_;
      }
    }
    aimed_ = target->id;
    turn_.rest();
    turning_to_.reset();
    const bool head = target->head_seen && target->distance < kHeadRange;
    if (in.lob) {
      // A throw: across onto him, and up to the arc that carries the grenade there.
      motion = aim_.step(glm::vec2(target->offset.x, *in.lob - view_pitch()), kThrowWidth, now, dt);
    } else {
      motion = aim_.step(head ? target->head_offset : target->offset, head ? target->head_width : target->width, now, dt);
    }
  } else {
    aimed_.reset();
    aim_.rest();
    if (in.look_yaw) {
      const float world = view_yaw() + *in.look_yaw;
      if (!turning_to_ || std::abs(wrap(world - *turning_to_)) > kNewLook) turn_.retarget();
      turning_to_ = world;
      motion = turn_.step(glm::vec2(*in.look_yaw, -view_pitch()), kTurnWidth, now, dt);
    } else {
      turn_.rest();
      turning_to_.reset();
    }
  }
  if (motion != glm::vec2(0.0f)) turn_view(engine, view, motion, sights);
  else feel_.moved(glm::vec2(0.0f), sights);

  // The trigger and the sights.
  const bool was_down = hands_.held(MouseButton::Left) || (touch_ && hands_.finger(kFireFinger));
  if (touch_) {
    touch_button(view, scenes::kFireButton1Name, in.fire);
  } else {
    hands_.hold(MouseButton::Left, in.fire, now);
    hands_.hold(MouseButton::Right, in.sights, now);
  }
  const bool down = hands_.held(MouseButton::Left) || (touch_ && hands_.finger(kFireFinger));
  if (down && !was_down) fire_down_at_ = now;
  if (!down && was_down) {
    fire_up_at_ = now;
    fire_down_at_ = -1.0;
  }

  if (touch_) {
    if (!stick_home_) {
      const glm::vec2 size = engine::UiSystem::of(engine).screen_size();
      for (const glm::vec2 share : {glm::vec2(0.16f, 0.76f), glm::vec2(0.22f, 0.66f), glm::vec2(0.3f, 0.8f)}) {
        const glm::vec2 at = size * share;
        if (!over_widget(view, glm::vec2(at.x, size.y - at.y))) {
          stick_home_ = at;
          break;
        }
      }
    }
    touch_feet(in.walk);
  } else {
    feet_keys(in.walk, in.run, in.crouch, now);
  }
  press(engine, view, in.press, now);
}

void HumanFighter::step(engine::Engine& engine, const ScreenView& view) {
  if (!find_body(engine)) {
    let_go(engine);
    return;
  }
  const double now = engine.clock().real_seconds();
  const float dt = engine.clock().real_frame_seconds();
  hands_.set_window(engine::UiSystem::of(engine).screen_size());
  if (const auto tapped = hands_.finger(kTapFinger)) hands_.touch(kTapFinger, FingerPhase::Up, *tapped);

  // What the view did with the last frame's motion: the feel of the mouse.
  const glm::vec2 look(view_yaw(), view_pitch());
  if (last_look_)
    feel_.saw_turn(glm::vec2(wrap(look.x - last_look_->x), last_look_->y - look.y),
                   !hands_.held(MouseButton::Left) && now - hit_at_ > 0.3);
  last_look_ = look;

  const glm::vec3 feet = player_.get()->transform().position();
  if (intent_.focus == HumanIntent::Focus::Retreat) explorer_.retrace(feet);
  else explorer_.note(feet);

  situation_ = gather(engine, view, now);
  intent_ = decide_human(situation_, traits);
  carry_out(engine, view, now, dt);
}

void HumanFighter::let_go(engine::Engine& engine) {
  hands_.let_go(engine.clock().real_seconds());
  aim_.rest();
  turn_.rest();
  aimed_.reset();
  turning_to_.reset();
  last_look_.reset();
  fire_down_at_ = -1.0;
}

}  // namespace autoplay
