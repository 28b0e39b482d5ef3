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

namespace autoplay {
namespace {

namespace names = engine::input_names;

// HUD widgets the pilot reads, by the names the mission scene gives them.
using scenes::hud_names::kHealthDisplay;
using scenes::hud_names::kHealthValue;
using scenes::hud_names::kAmmoText;
using scenes::hud_names::kClipsText;
using scenes::hud_names::kGunName;
constexpr const char* kGrenadeButton = scenes::kGrenadeButtonName;
constexpr const char* kInjectionButton = scenes::kInjectionButtonName;
using scenes::hud_names::kBadgeCount;

// The whole picture is searched every third frame; the soldier aimed at is followed every frame.
constexpr int kLookEveryFrames = 3;
// The grenade leaves the hand at this speed (metres per second) and falls under this gravity.
constexpr float kGrenadeSpeed = 14.0f;
constexpr float kGravity = 9.81f;
// The view settles on a throw's arc within this many degrees before the throw goes.
constexpr float kThrowAimTolerance = 1.5f;
// Exploration: a place counts as seen from this close, metres.
constexpr float kGoalReach = 4.0f;
// A look all around every so often while searching, and how long one takes.
constexpr double kScanEvery = 14.0;
constexpr double kScanSeconds = 2.4;
// Run to goals farther than this, metres.
constexpr float kRunDistance = 10.0f;
// A hit is turned toward for this long when nobody is in sight, seconds.
constexpr double kHitTurnSeconds = 2.0;
// Seconds between two wished-for HUD presses (the buttons have their own cooldowns too).
constexpr double kWishInterval = 0.8;
// Soldiers seen within this many seconds count as threats when looking for cover.
constexpr double kThreatSeconds = 6.0;
// Cover: the rings searched around the player (metres), the directions on each, and how far a
// walk to cover may be.
constexpr float kCoverRings[] = {2.5f, 5.0f, 8.0f, 12.0f};
constexpr int kCoverDirections = 12;
constexpr float kCoverMaxWalk = 18.0f;
// Height of the eye a cover must hide (standing, to be safe), metres.
constexpr float kCoverEyeHeight = 1.5f;
// Seconds kept in cover at least, and without being hit before coming out.
// Health below which hiding is no longer worth it without an injection to use there.
constexpr int kDesperateHealth = 30;
// Rounds spent on one soldier without bringing him down before the player tries another angle:
// at least this many, or half a magazine.
constexpr int kWastedRounds = 12;
constexpr double kBlockedSeconds = 8.0;
// Seconds aimed at one soldier without a round fired before the player changes something.
constexpr double kSilentSeconds = 3.5;
// Closer than this a soldier is inside the gun's reach: the barrel ends past him.
constexpr float kArmsLength = 2.5f;
// Following the HUD's marker, the last metres are walked looking the way it points.
constexpr float kHuntLookDistance = 20.0f;
// How far up and down the HUD marker's point is looked for on the mesh, metres.
constexpr float kMarkerHeightSearch = 12.0f;
// Seconds spent stepping away from a ledge the walk is pinned against.
constexpr double kBackOffSeconds = 1.2;
// Only the level itself (not people) counts as cover.
constexpr engine::LayerMask kCoverLayers = engine::layer_bit(kit::kDefaultLayer);

float wrap_degrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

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

bool CombatPilot::find_body(engine::Engine& engine) {
  engine::Entity* player = player_.get();
  if (!player || player->is_destroying() || !player->active_in_tree()) {
    player = engine.find_tagged(kit::kPlayerTag);
    player_ = player;
  }
  engine::Camera* camera = camera_.get();
  if (!camera || !camera->is_live()) {
    camera = engine::Camera::main(engine);
    camera_ = camera;
  }
  return player && camera;
}

const engine::NavMesh* CombatPilot::mesh(engine::Engine& engine) {
  scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(engine);
  if (!level) return nullptr;
  // The level keeps its mesh for the whole scene.
  return level->navigation().get();
}

// A player who knows the map knows where soldiers stand guard and walk their rounds on the mission
// they chose: those places are the goals of a search when nobody is in sight.
void CombatPilot::learn_map(engine::Engine& engine) {
  scenes::LevelEnvironment* level = scenes::LevelEnvironment::active(engine);
  if (!level || map_ == &level->layout()) return;
  map_ = &level->layout();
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
  visited_.assign(goals_.size(), false);
}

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

void CombatPilot::note_health(const Own& own, double now) {
  if (!own.health) return;
  health_log_.emplace_back(now, *own.health);
  while (!health_log_.empty() && now - health_log_.front().first > 5.0) health_log_.pop_front();
}

int CombatPilot::damage_within(double seconds, double now) const {
  // Health lost over the window (heals in between do not hide earlier hits).
  int lost = 0;
  std::optional<int> previous;
  for (const auto& [at, health] : health_log_) {
    if (now - at > seconds) {
      previous = health;
      continue;
    }
    if (previous && health < *previous) lost += *previous - health;
    previous = health;
  }
  return lost;
}

bool CombatPilot::shootable(const EnemySight::Contact& contact, double now) const {
  if (!contact.clear_shot) return false;
  const auto blocked = blocked_until_.find(contact.body.id());
  return blocked == blocked_until_.end() || now >= blocked->second;
}

EnemySight::Contact* CombatPilot::pick_target(double now) {
  const Aim looking = current_aim();
  EnemySight::Contact* current = nullptr;
  EnemySight::Contact* best = nullptr;
  float best_cost = std::numeric_limits<float>::max();
  for (EnemySight::Contact& c : sight_.contacts()) {
    if (!c.visible || c.down || !c.body) continue;
    const Aim to = aim_at(c.aim_point);
    const float off = std::abs(wrap_degrees(to.yaw - looking.yaw)) + std::abs(to.pitch - looking.pitch);
    // Near soldiers first, and those needing the least turn: every degree costs like 15 cm; a
    // soldier the rounds cannot reach from here is worth less than one they can.
    const float cost = c.distance + off * 0.15f + (shootable(c, now) ? 0.0f : 15.0f);
    if (c.body.get() == target_.get()) current = &c;
    if (cost < best_cost) {
      best_cost = cost;
      best = &c;
    }
  }
  // Switching away from a soldier almost in the sights throws away the sensor's charge.
  if (current && best && best != current && shootable(*current, now) && best->distance > current->distance * 0.6f)
    best = current;
  if (best && best->body.get() != target_.get()) {
    target_ = best->body.get();
    target_since_ = now;
    target_rounds_ = 0;
    const engine::ObjectId id = best->body.id();
    if (std::find(engaged_.begin(), engaged_.end(), id) == engaged_.end()) {
      engaged_.push_back(id);
      ++targets_engaged_;
    }
  }
  if (!best) target_.reset();
  return best;
}

std::vector<const EnemySight::Contact*> CombatPilot::threats(double now) const {
  std::vector<const EnemySight::Contact*> out;
  for (const EnemySight::Contact& c : sight_.contacts())
    if (c.body && !c.down && c.last_seen > 0.0 && now - c.last_seen < kThreatSeconds) out.push_back(&c);
  return out;
}

std::optional<glm::vec3> CombatPilot::find_cover(engine::Engine& engine, double now) {
  const engine::NavMesh* nav = mesh(engine);
  const engine::Entity* player = player_.get();
  if (!nav || !player) return std::nullopt;
  std::vector<glm::vec3> eyes;
  for (const EnemySight::Contact* c : threats(now)) eyes.push_back(c->head);
  // Shot at by someone unseen: the hit's direction stands for him.
  if (eyes.empty() && hit_at_ >= 0.0 && now - hit_at_ < 2.0) {
    const float yaw = glm::radians(hit_yaw_);
    eyes.push_back(player->transform().position() + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * 20.0f +
                   glm::vec3(0.0f, 1.6f, 0.0f));
  }
  if (eyes.empty()) return std::nullopt;

  const engine::Physics& physics = engine::Physics::of(engine);
  const glm::vec3 feet = player->transform().position();
  std::optional<glm::vec3> best;
  float best_cost = std::numeric_limits<float>::max();
  for (float ring : kCoverRings) {
    for (int i = 0; i < kCoverDirections; ++i) {
      // Each ring is turned half a step from the last, so the candidates do not line up.
      const float angle = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f * (ring > 4.0f)) / kCoverDirections;
      const glm::vec3 probe = feet + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * ring;
      const auto spot = nav->nearest_point(probe, glm::vec3(1.5f, 2.5f, 1.5f));
      if (!spot) continue;
      const glm::vec3 eye = *spot + glm::vec3(0.0f, kCoverEyeHeight, 0.0f);
      bool hidden = true;
      float nearest_threat = std::numeric_limits<float>::max();
      for (const glm::vec3& from : eyes) {
        const glm::vec3 to = eye - from;
        const float length = glm::length(to);
        nearest_threat = std::min(nearest_threat, length);
        if (length < 1.0f) {
          hidden = false;
          break;
        }
        const auto hit = physics.cast_ray(from, to / length, length - 0.3f, kCoverLayers, engine::QueryTriggers::Ignore);
        if (!hit) {
          hidden = false;
          break;
        }
      }
      if (!hidden) continue;
      const auto path = nav->find_path(feet, *spot);
      if (!path) continue;
      const float walk = engine::path_length(*path);
      if (walk > kCoverMaxWalk) continue;
      // Short walks first; a cover right under a soldier's nose is a poor one.
      const float cost = walk + (nearest_threat < 8.0f ? 10.0f : 0.0f);
      if (cost < best_cost) {
        best_cost = cost;
        best = *spot;
      }
    }
  }
  return best;
}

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

std::optional<glm::vec3> CombatPilot::read_marker(engine::Engine& engine, const ScreenView& view, const glm::vec3& feet) {
  const ScreenView::SeenImage* arrow = view.image(scenes::kEnemyMarkerArrowName, scenes::kEnemyMarkerName);
  const std::optional<int> metres = view.number(scenes::kEnemyMarkerDistanceName, scenes::kEnemyMarkerName);
  if (!arrow || !metres) return std::nullopt;
  // The arrow points right when he is to the right: up the screen is straight ahead.
  const float yaw = glm::radians(current_aim().yaw + wrap_degrees(90.0f - arrow->rotation_degrees));
  const glm::vec3 flat = feet + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * static_cast<float>(std::max(*metres, 0));
  // The marker says nothing of height; the ground there (or the roof he stands on) is where a
  // walk can end, so the point goes onto the mesh, up or down.
  if (const engine::NavMesh* nav = mesh(engine))
    if (auto on_mesh = nav->nearest_point(flat, glm::vec3(3.0f, kMarkerHeightSearch, 3.0f))) return *on_mesh;
  return flat;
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

std::optional<glm::vec3> CombatPilot::next_exploration_goal() {
  const engine::Entity* player = player_.get();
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
    // Ties between equally near places are broken by the player's own dice.
    const float jitter = random_.range(0.0f, 0.5f);
    if (d + jitter < best_distance) {
      best_distance = d + jitter;
      best = i;
    }
  }
  if (best == goals_.size()) return std::nullopt;
  return goals_[best];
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
      cover_search_at_ = now;
      if (auto spot = find_cover(engine, now)) {
        cover_ = spot;
        left_from_ = feet;
        cover_since_ = now;
        mode_ = Mode::Cover;
        ++covers_taken_;
        walker_.stop();
        return;
      }
      break;
  }
  mode_ = choice.mode;
}

CombatPilot::Wish CombatPilot::step(engine::Engine& engine, const ScreenView& view) {
  if (!find_body(engine)) {
    let_go(engine);
    return Wish::None;
  }
  engine::Camera& camera = *camera_.get();
  const engine::Entity& player = *player_.get();
  const double now = engine.clock().game_seconds();
  const float dt = engine.clock().real_frame_seconds();
  if (first_step_at_ < 0.0) first_step_at_ = now;
  learn_map(engine);

  if (++frames_ % kLookEveryFrames == 0) {
    sight_.look(engine, camera, now);
  } else if (EnemySight::Contact* aimed = sight_.find(target_.get())) {
    sight_.track(engine, camera, *aimed, now);
  }

  // What the HUD says: hits (and where the damage indicator says they come from), shots fired.
  const Own own = read_hud(view);
  note_health(own, now);
  if (own.health && last_health_ && *own.health < *last_health_) {
    hit_at_ = now;
    hit_yaw_ = current_aim().yaw;
    if (const auto* damage = player.find<kit::kv_PlayerDamage>(); damage && damage->LastHit().Valid)
      hit_yaw_ += damage->HitAngle();
  }
  if (own.health) last_health_ = own.health;
  if (own.ammo && last_ammo_ && *own.ammo < *last_ammo_) {
    fired_at_ = now;
    if (target_) target_rounds_ += *last_ammo_ - *own.ammo;
  }
  last_ammo_ = own.ammo;
  // Many rounds at one soldier and he still stands: they are striking the cover in front of him.
  if (target_ && target_rounds_ > std::max(kWastedRounds, magazine_[own.gun] / 2)) {
    blocked_until_[target_.id()] = now + kBlockedSeconds;
    target_rounds_ = 0;
  }

  const glm::vec3 feet = player.transform().position();
  const std::optional<glm::vec3> marker = read_marker(engine, view, feet);
  EnemySight::Contact* target = pick_target(now);
  const int health = own.health.value_or(100);
  const bool has_injection = own.injections.value_or(0) > 0;
  const bool can_fire = now - first_step_at_ >= settings.auto_fire_delay;
  const bool firing = now - fired_at_ < 0.4;
  const bool close_fight = target && can_fire && shootable(*target, now) && target->distance < settings.close_range;
  // A soldier being shot at close range is finished off rather than left.
  const bool committed = firing && target && target->distance < 18.0f && health > kDesperateHealth;

  // --- What to be about ---
  CombatSituation situation;
  situation.mode = mode_;
  situation.has_target = target != nullptr;
  situation.close_fight = close_fight;
  situation.committed = committed;
  situation.can_fire = can_fire;
  situation.threats_known = !threats(now).empty();
  situation.marker = marker.has_value();
  situation.health = health;
  situation.has_injection = has_injection;
  situation.at_cover = cover_ && flat_distance(feet, *cover_) < 1.0f;
  situation.quiet = damage_within(1.5, now) == 0;
  situation.quiet_long_enough = damage_within(settings.cover_quiet_seconds, now) == 0;
  situation.seconds_in_cover = now - cover_since_;
  situation.hammered = damage_within(settings.danger_seconds, now) >= settings.danger_damage;
  // Hits shake the view off a distant soldier before the sensor has charged: a duel at range
  // that the other side has already opened is not worth standing in.
  situation.outgunned = damage_within(1.0, now) > 0 && !firing && (!target || target->distance > settings.close_range);
  situation.seconds_since_cover_search = now - cover_search_at_;
  apply(engine, decide_mode(situation, {settings.injection_health, settings.cover_health, settings.cover_when_outgunned}),
        feet, now);

  // --- Doing it ---
  Aim want = current_aim();
  std::optional<glm::vec3> move;
  bool run = false;
  bool throwing = false;
  bool steady = false;  // aimed down the sights and crouched, for the tightest spread
  bool strafing = false;  // sidestepping, upright

  if (mode_ == Mode::Cover && cover_) {
    walk_to(engine, *cover_, now);
    move = walker_.steer(feet, now);
    run = move.has_value();
    // Watch the way the fight was, ready for whoever comes round: the nearest soldier known, or
    // where the last hit came from when it was lately.
    if (target) {
      want = lead(*target, dt);
    } else if (hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds) {
      want = {hit_yaw_, 0.0f};
    } else {
      const EnemySight::Contact* nearest = nullptr;
      for (const EnemySight::Contact* c : threats(now))
        if (!nearest || glm::distance(c->feet, feet) < glm::distance(nearest->feet, feet)) nearest = c;
      if (nearest) want = aim_at(nearest->head);
    }
    if (!move) steady = true;
  } else if (mode_ == Mode::Engage && target) {
    want = lead(*target, dt);
    // A grenade for soldiers standing together, or for one who has held out a while.
    const bool grenade_ready = own.grenades && *own.grenades > 0 && view.usable(kGrenadeButton) && can_fire;
    int near_him = 0;
    for (const EnemySight::Contact& c : sight_.contacts())
      if (&c != target && c.visible && !c.down && glm::distance(c.feet, target->feet) < 6.0f) ++near_him;
    const float flat = flat_distance(camera.transform().position(), target->feet);
    const bool in_range = flat >= settings.grenade_min_range && flat <= settings.grenade_max_range;
    if ((grenade_ready && in_range && (near_him > 0 || now - target_since_ > settings.grenade_after_seconds) &&
         now - grenade_at_ > 5.0) ||
        now - grenade_at_ < 0.9) {
      throwing = true;
      const float arc = 0.5f * std::asin(std::min(1.0f, kGravity * flat / (kGrenadeSpeed * kGrenadeSpeed)));
      want = aim_at(target->feet);
      want.pitch = -glm::degrees(arc);
    }
    // At arm's length the barrel reaches past him: a step back brings it to bear.
    if (target->distance < kArmsLength && !shootable(*target, now)) {
      walker_.stop();
      glm::vec3 away = feet - target->feet;
      away.y = 0.0f;
      if (glm::length(away) > 1e-3f) move = glm::normalize(away);
    } else if (target->distance > settings.engage_range || !shootable(*target, now)) {
      // Too far, or the eye sees him past a corner the barrel does not clear: step in.
      walk_to(engine, target->feet, now);
      move = walker_.steer(feet, now);
      if (walker_.stuck()) back_off(engine, move, now);
    } else {
      walker_.stop();
      steady = true;
      if (settings.strafe && !throwing) {
        move = sidestep(engine, feet, target->feet, now);
        strafing = move.has_value();
      }
    }
  } else if (mode_ == Mode::Chase) {
    // The soldier seen last, if he was seen lately and his place has not been reached yet.
    EnemySight::Contact* memory = nullptr;
    // The nearest of the soldiers seen lately (the one likeliest to be met first).
    for (EnemySight::Contact& c : sight_.contacts())
      if (!c.down && c.body && c.last_seen > 0.0 && now - c.last_seen < settings.memory_seconds &&
          (!memory || flat_distance(c.feet, feet) < flat_distance(memory->feet, feet)))
        memory = &c;
    if (memory) {
      walk_to(engine, memory->feet, now);
      move = walker_.steer(feet, now);
      // Hit by someone out of sight: face him first.
      want = hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds ? Aim{hit_yaw_, 0.0f} : aim_at(memory->head);
      if (walker_.arrived() || walker_.stuck() || flat_distance(feet, memory->feet) < 2.0f) {
        memory->last_seen = -settings.memory_seconds;  // he is not here any more
        walker_.stop();
      }
    } else {
      mode_ = Mode::Search;
    }
  }
  if (mode_ == Mode::Hunt && marker) {
    ++hunt_frames_;
    // The way the marker points, along the mesh; the last stretch is walked looking that way, so
    // he comes into sight round the corner.
    walk_to(engine, *marker, now);
    move = walker_.steer(feet, now);
    const float left = flat_distance(feet, *marker);
    run = left > kRunDistance;
    const glm::vec3 to = *marker - feet;
    if (move && left > kHuntLookDistance) {
      want = {glm::degrees(std::atan2(move->x, move->z)), 0.0f};
    } else {
      want = {glm::degrees(std::atan2(to.x, to.z)), 0.0f};
    }
    if (walker_.stuck()) back_off(engine, move, now);
  }
  if (mode_ == Mode::Search) {
    if (hit_at_ >= 0.0 && now - hit_at_ < kHitTurnSeconds) {
      want.yaw = hit_yaw_;
      want.pitch = 0.0f;
      walker_.stop();
    } else if (now < scan_until_) {
      want.yaw = current_aim().yaw + 170.0f;
      want.pitch = 0.0f;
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
    const bool settled = std::abs(wrap_degrees(want.yaw - now_aim.yaw)) < kThrowAimTolerance &&
                         std::abs(want.pitch - now_aim.pitch) < kThrowAimTolerance;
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
  if (crouching_ && !target && mode_ != Mode::Cover && lost_sight_at_ < 0.0) lost_sight_at_ = now;
  if (target) lost_sight_at_ = -1.0;
  if (crouching_ && lost_sight_at_ >= 0.0 && now - lost_sight_at_ > 0.4) {
    stand_until_ = now + 3.0;
    lost_sight_at_ = -1.0;
  }
  // Backing away from a ledge the walk is pinned against, for a moment, before walking on.
  if (now < back_off_until_) {
    move = back_off_direction_;
    run = false;
  }
  turn_toward(engine, want, dt, target && now - fired_at_ < 0.25);
  push_stick(engine, move, run);
  hold_stance(engine, steady && !throwing && target != nullptr,
              steady && !strafing && (now >= stand_until_ || mode_ == Mode::Cover));
  return wish;
}

}  // namespace autoplay
