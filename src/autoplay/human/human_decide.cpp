#include "autoplay/human/human_decide.hpp"

#include <cmath>

namespace autoplay {
namespace {

// The crosshair counts as on a soldier within half his width, but never less than this (degrees):
// a person pulls the trigger when the mark covers him.
constexpr float kLeastHalfWidth = 0.35f;
// Once the trigger is down it stays down while the mark wanders this many half-widths.
constexpr float kHoldWidths = 2.0f;
// Taps at range, short bursts nearer, the trigger held close in (seconds held, seconds up): the
// gun climbs and spreads while it fires, and a careful player lets it settle.
struct Burst {
  float beyond;  // metres
  double hold;
  double rest;
};
constexpr Burst kBursts[] = {{25.0f, 0.15, 0.2}, {12.0f, 0.3, 0.15}};
// The walking direction straight ahead within this many degrees; the view turns first beyond it.
constexpr float kWalkCone = 35.0f;
// A goal this far or more is run to.
constexpr float kRunDistance = 12.0f;
// Seconds an injection needs before the next one (the button's own wait, and a little more).
constexpr double kInjectionWait = 3.5;
// A grenade leaves the hand this fast (metres a second) and falls as everything falls.
constexpr float kThrowSpeed = 14.0f;
constexpr float kGravity = 9.81f;
// The throw goes once the view is this close to the arc and the soldier (degrees).
constexpr float kThrowAimed = 2.5f;
// The view stays up this long after the key, while the arm swings (seconds).
constexpr double kThrowHold = 0.9;

float wrap(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

const SeenEnemy* choose_target(const HumanSituation& s) {
  if (s.engaged)
    for (const SeenEnemy& e : s.enemies)
      if (e.noticed && e.id == *s.engaged) return &e;
  // The nearest to the crosshair first, and a near soldier before a far one.
  const SeenEnemy* best = nullptr;
  float best_score = 0.0f;
  for (const SeenEnemy& e : s.enemies) {
    if (!e.noticed) continue;
    const float score = glm::length(e.offset) + 0.5f * e.distance;
    if (!best || score < best_score) {
      best = &e;
      best_score = score;
    }
  }
  return best;
}

HumanIntent::Press choose_press(const HumanSituation& s, const HumanTraits& t, bool fighting) {
  const int health = s.health.value_or(100);
  const bool can_heal = s.injections > 0 && s.since_injection > kInjectionWait;
  const int heal_below = fighting ? t.heal_in_fight_health : (s.recovering ? t.recovered_health - 1 : t.heal_health);
  if (can_heal && health <= heal_below) return HumanIntent::Press::Injection;
  if (!s.ammo || !s.clips || s.reloading) return HumanIntent::Press::None;
  if (*s.ammo == 0 && *s.clips > 0) return HumanIntent::Press::Reload;
  if (s.gun_dry) return HumanIntent::Press::NextWeapon;
  // A magazine under a third is topped up while nobody is in sight.
  if (!fighting && *s.clips > 0 && *s.ammo * 3 < s.magazine) return HumanIntent::Press::Reload;
  return HumanIntent::Press::None;
}

bool trigger(const HumanSituation& s, const SeenEnemy& target) {
  if (s.reloading || !s.ammo || *s.ammo <= 0) return false;
  const float half = std::max(target.width * 0.5f, kLeastHalfWidth);
  const bool held = s.fire_held > 0.0;
  if (glm::length(target.offset) > half * (held ? kHoldWidths : 1.0f)) return false;
  for (const Burst& b : kBursts) {
    if (target.distance <= b.beyond) continue;
    return held ? s.fire_held < b.hold : s.fire_up >= b.rest;
  }
  return true;
}

// The view's elevation (degrees) that lands a grenade `flat` metres away on level ground.
float lob_for(float flat) {
  return glm::degrees(0.5f * std::asin(std::min(1.0f, kGravity * flat / (kThrowSpeed * kThrowSpeed))));
}

// Soldiers standing within the group radius of `target`, himself aside.
int standing_with(const HumanSituation& s, const SeenEnemy& target, float radius) {
  int n = 0;
  for (const SeenEnemy& e : s.enemies)
    if (e.noticed && e.id != target.id && glm::distance(e.ground, target.ground) <= radius) ++n;
  return n;
}

// Walks toward `yaw` once the view faces it well enough.
glm::ivec2 walk_facing(float yaw) { return std::abs(wrap(yaw)) <= kWalkCone ? glm::ivec2(0, 1) : glm::ivec2(0); }

}  // namespace

glm::ivec2 keys_toward(float yaw) {
  const float a = wrap(yaw);
  const float off = std::abs(a);
  const int side = a > 0.0f ? 1 : -1;
  if (off <= 30.0f) return {0, 1};
  if (off <= 60.0f) return {side, 1};
  if (off <= 120.0f) return {side, 0};
  if (off <= 150.0f) return {side, -1};
  return {0, -1};
}

HumanIntent decide_human(const HumanSituation& s, const HumanTraits& t) {
  HumanIntent out;
  const int health = s.health.value_or(100);
  int noticed = 0;
  for (const SeenEnemy& e : s.enemies) noticed += e.noticed ? 1 : 0;
  // Hit hard, or hit while more than one soldier has the player in his sights.
  const bool under_fire = (s.damage_recent >= t.retreat_damage && health < t.retreat_health) ||
                          (noticed >= 2 && s.damage_recent > 0);

  if (const SeenEnemy* target = choose_target(s)) {
    out.target = target->id;
    out.press = choose_press(s, t, true);
    const bool far = target->distance > t.close_range;
    // A soldier at range is fought from cover: the player backs out of his sight to reload or
    // to heal, rather than standing in the open with nothing to shoot back.
    const bool empty = s.reloading || (s.ammo && *s.ammo == 0);
    const bool hurt = health < t.cover_heal_health && s.injections > 0;
    if (far && hurt && (s.retreat_yaw || s.cover_yaw || s.in_cover) && out.press == HumanIntent::Press::Injection) out.press = HumanIntent::Press::None;
    // Once backing off, the player keeps at it while the hits still come.
    const bool hit_hard = far && s.damage_recent >= t.cover_damage;
    const bool backing = under_fire || empty || hurt || hit_hard || (s.recovering && s.damage_recent > 0);
    const float flat = glm::length(target->ground);
    const bool group = s.grenades > 0 && s.since_grenade > t.grenade_wait && !backing &&
                       flat >= t.grenade_min_range && flat <= t.grenade_max_range &&
                       standing_with(s, *target, t.group_radius) > 0;
    if (group || s.since_grenade < kThrowHold) {
      // Two or more standing together: a grenade, thrown along the arc that reaches them.
      out.focus = HumanIntent::Focus::Engage;
      out.lob = lob_for(flat);
      if (group && std::abs(target->offset.x) < kThrowAimed && std::abs(s.pitch - *out.lob) < kThrowAimed &&
          out.press == HumanIntent::Press::None)
        out.press = HumanIntent::Press::Grenade;
      return out;
    }
    // Soldiers together are taken one at a time from cover, however near.
    const bool outnumbered = noticed >= 2 && s.damage_recent > 0;
    if (backing && (far || outnumbered) && s.in_cover) {
      // Behind cover already: down behind it, out of his sight, to reload or heal.
      out.focus = HumanIntent::Focus::Retreat;
      out.crouch = true;
    } else if (backing && outnumbered && s.cover_yaw) {
      out.focus = HumanIntent::Focus::Retreat;
      out.walk = keys_toward(*s.cover_yaw);
    } else if (backing && far && (s.cover_yaw || s.retreat_yaw)) {
      // Backing off to the nearest cover (or the way they came), still facing him and shooting.
      out.focus = HumanIntent::Focus::Retreat;
      out.walk = keys_toward(s.cover_yaw ? *s.cover_yaw : *s.retreat_yaw);
    } else {
      out.focus = HumanIntent::Focus::Engage;
    }
    out.sights = target->distance > t.sights_range && !s.reloading;
    if (out.focus == HumanIntent::Focus::Engage) out.crouch = target->distance > t.crouch_range;
    out.fire = out.press == HumanIntent::Press::None && trigger(s, *target);
    return out;
  }

  out.press = choose_press(s, t, false);
  if (s.recovering) {
    // Out of sight, healing and reloading, watching the way the fight was.
    out.focus = HumanIntent::Focus::Recover;
    // Kept down behind the cover until ready; standing up again is the peek.
    out.crouch = s.in_cover;
    if (s.since_hit < t.sound_seconds) out.look_yaw = s.hit_yaw;
    else if (s.remembered_yaw && s.since_remembered < t.memory_seconds) out.look_yaw = s.remembered_yaw;
    if (out.press == HumanIntent::Press::None && s.ammo && s.clips && *s.clips > 0 && !s.reloading &&
        *s.ammo * 2 < s.magazine)
      out.press = HumanIntent::Press::Reload;
    return out;
  }
  if (s.since_hit >= t.react_seconds && s.since_hit < t.sound_seconds) {
    // Hit by someone out of sight: face the damage indicator; back off if it is going badly.
    out.look_yaw = s.hit_yaw;
    if (under_fire && s.retreat_yaw) {
      out.focus = HumanIntent::Focus::Retreat;
      out.walk = keys_toward(*s.retreat_yaw);
    } else {
      out.focus = HumanIntent::Focus::FaceHit;
      out.walk = walk_facing(s.hit_yaw);
    }
    return out;
  }
  if (s.since_heard >= t.react_seconds && s.since_heard < t.sound_seconds) {
    out.focus = HumanIntent::Focus::FaceSound;
    out.look_yaw = s.heard_yaw;
    // Gunfire first listened to, crouched where the player stands, then gone toward.
    if (s.since_heard < t.listen_seconds) out.crouch = true;
    else out.walk = walk_facing(s.heard_yaw);
    return out;
  }
  if (s.remembered_yaw && s.since_remembered < t.memory_seconds && s.remembered_distance > 3.0f) {
    out.focus = HumanIntent::Focus::Hunt;
    out.look_yaw = *s.remembered_yaw;
    out.walk = walk_facing(*s.remembered_yaw);
    return out;
  }
  if (s.goal_yaw) {
    out.focus = HumanIntent::Focus::Explore;
    out.look_yaw = *s.goal_yaw;
    out.walk = walk_facing(*s.goal_yaw);
    // Not on the run while the fighting may be near.
    out.run = out.walk.y > 0 && s.goal_distance > kRunDistance && health > t.heal_health &&
              s.since_contact > t.calm_seconds;
    return out;
  }
  out.focus = HumanIntent::Focus::Wait;
  return out;
}

}  // namespace autoplay
