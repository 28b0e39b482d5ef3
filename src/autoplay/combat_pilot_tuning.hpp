#pragma once
// The fight autoplay's tuning and small helpers, shared by the files of CombatPilot
// (combat_pilot.cpp, combat_pilot_observe.cpp, combat_pilot_act.cpp). Internal to them.
#include "engine/input/input_names.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"
#include "scenes/widget_names.hpp"

#include <glm/glm.hpp>

#include <cmath>

namespace autoplay::combat_tuning {

namespace names = engine::input_names;

// HUD widgets the pilot reads, by the names the mission scene gives them.
using scenes::hud_names::kHealthDisplay;
using scenes::hud_names::kHealthValue;
using scenes::hud_names::kAmmoText;
using scenes::hud_names::kClipsText;
using scenes::hud_names::kGunName;
inline constexpr const char* kGrenadeButton = scenes::kGrenadeButtonName;
inline constexpr const char* kInjectionButton = scenes::kInjectionButtonName;
using scenes::hud_names::kBadgeCount;

// The whole picture is searched every third frame; the soldier aimed at is followed every frame.
inline constexpr int kLookEveryFrames = 3;
// The grenade leaves the hand at this speed (metres per second) and falls under this gravity.
inline constexpr float kGrenadeSpeed = 14.0f;
inline constexpr float kGravity = 9.81f;
// The view settles on a throw's arc within this many degrees before the throw goes.
inline constexpr float kThrowAimTolerance = 1.5f;
// Exploration: a place counts as seen from this close, metres.
inline constexpr float kGoalReach = 4.0f;
// A look all around every so often while searching, and how long one takes.
inline constexpr double kScanEvery = 14.0;
inline constexpr double kScanSeconds = 2.4;
// Run to goals farther than this, metres.
inline constexpr float kRunDistance = 10.0f;
// A hit is turned toward for this long when nobody is in sight, seconds.
inline constexpr double kHitTurnSeconds = 2.0;
// Seconds between two wished-for HUD presses (the buttons have their own cooldowns too).
inline constexpr double kWishInterval = 0.8;
// Soldiers seen within this many seconds count as threats when looking for cover.
inline constexpr double kThreatSeconds = 6.0;
// Cover: the rings searched around the player (metres), the directions on each, and how far a
// walk to cover may be.
inline constexpr float kCoverRings[] = {2.5f, 5.0f, 8.0f, 12.0f};
inline constexpr int kCoverDirections = 12;
inline constexpr float kCoverMaxWalk = 18.0f;
// Height of the eye a cover must hide (standing, to be safe), metres.
inline constexpr float kCoverEyeHeight = 1.5f;
// Seconds kept in cover at least, and without being hit before coming out.
// Health below which hiding is no longer worth it without an injection to use there.
inline constexpr int kDesperateHealth = 30;
// Rounds spent on one soldier without bringing him down before the player tries another angle:
// at least this many, or half a magazine.
inline constexpr int kWastedRounds = 12;
inline constexpr double kBlockedSeconds = 8.0;
// Seconds aimed at one soldier without a round fired before the player changes something.
inline constexpr double kSilentSeconds = 3.5;
// Closer than this a soldier is inside the gun's reach: the barrel ends past him.
inline constexpr float kArmsLength = 2.5f;
// Following the HUD's marker, the last metres are walked looking the way it points.
inline constexpr float kHuntLookDistance = 20.0f;
// How far up and down the HUD marker's point is looked for on the mesh, metres.
inline constexpr float kMarkerHeightSearch = 12.0f;
// Seconds spent stepping away from a ledge the walk is pinned against.
inline constexpr double kBackOffSeconds = 1.2;
// Only the level itself (not people) counts as cover.
inline constexpr engine::LayerMask kCoverLayers = engine::layer_bit(kit::kDefaultLayer);

inline float wrap_degrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

inline float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace autoplay::combat_tuning
