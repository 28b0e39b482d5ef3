// CombatPilot, observing: the body and the map, the HUD read, the soldiers in sight, cover and
// the HUD marker.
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

bool CombatPilot::find_body(engine::Engine& engine) {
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
  const core::SlotSpawns* slot = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const core::SlotSpawns& s : level->layout().slots) {
    const float d = glm::distance(s.player.position, feet);
    if (d < best) {
      best = d;
      slot = &s;
    }
  }
  goals_.clear();
  if (slot) {
    slot_ = slot->slot;
    auto add = [&](const core::SoldierSpawn& soldier) {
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

CombatPilot::Observation CombatPilot::observe(engine::Engine& engine, const ScreenView& view) {
  Observation seen;
  seen.camera = camera_.get();
  const engine::Entity& player = *player_.get();
  seen.now = engine.clock().game_seconds();
  seen.dt = engine.clock().real_frame_seconds();
  const double now = seen.now;
  if (first_step_at_ < 0.0) first_step_at_ = now;
  learn_map(engine);

  if (++frames_ % kLookEveryFrames == 0) {
    sight_.look(engine, *seen.camera, now);
  } else if (EnemySight::Contact* aimed = sight_.find(target_.get())) {
    sight_.track(engine, *seen.camera, *aimed, now);
  }

  // What the HUD says: hits (and where the damage indicator says they come from), shots fired.
  seen.own = read_hud(view);
  const Own& own = seen.own;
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

  seen.feet = player.transform().position();
  seen.marker = read_marker(engine, view, seen.feet);
  seen.target = pick_target(now);
  seen.health = own.health.value_or(100);
  seen.has_injection = own.injections.value_or(0) > 0;
  seen.can_fire = now - first_step_at_ >= settings.auto_fire_delay;
  seen.firing = now - fired_at_ < 0.4;
  const EnemySight::Contact* target = seen.target;
  seen.close_fight = target && seen.can_fire && shootable(*target, now) && target->distance < settings.close_range;
  // A soldier being shot at close range is finished off rather than left.
  seen.committed = seen.firing && target && target->distance < 18.0f && seen.health > kDesperateHealth;
  return seen;
}

CombatSituation CombatPilot::situation_of(const Observation& seen) const {
  const double now = seen.now;
  const EnemySight::Contact* target = seen.target;
  CombatSituation situation;
  situation.mode = mode_;
  situation.has_target = target != nullptr;
  situation.close_fight = seen.close_fight;
  situation.committed = seen.committed;
  situation.can_fire = seen.can_fire;
  situation.threats_known = !threats(now).empty();
  situation.marker = seen.marker.has_value();
  situation.health = seen.health;
  situation.has_injection = seen.has_injection;
  situation.at_cover = cover_ && flat_distance(seen.feet, *cover_) < 1.0f;
  situation.quiet = damage_within(1.5, now) == 0;
  situation.quiet_long_enough = damage_within(settings.cover_quiet_seconds, now) == 0;
  situation.seconds_in_cover = now - cover_since_;
  situation.hammered = damage_within(settings.danger_seconds, now) >= settings.danger_damage;
  // Hits shake the view off a distant soldier before the sensor has charged: a duel at range
  // that the other side has already opened is not worth standing in.
  situation.outgunned =
      damage_within(1.0, now) > 0 && !seen.firing && (!target || target->distance > settings.close_range);
  situation.seconds_since_cover_search = now - cover_search_at_;
  return situation;
}

}  // namespace autoplay
