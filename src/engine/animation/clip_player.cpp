/*
 * Keeps time and blend weights for a set of named clips, without a state graph. play() cuts to one
 * clip and cross_fade() only sets target weights and fade speeds; update() then moves the times
 * and weights and applies each clip's wrap mode. All calls work on the same clips_ list, where
 * `playing` decides whether update() touches a clip at all.
 */
#include "engine/animation/clip_player.hpp"

#include "engine/animation/animation_system.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A positive floor keeps normalized_time() from dividing by zero and gives the fmod() in update()
// a usable divisor.
constexpr float kMinLength = 0.0001f;
}  // namespace

void ClipPlayer::on_create() {
  if (registered_) return;
  registered_ = true;
  AnimationSystem::of(engine()).add(*this);
}

// Runs on each enabling, not just the first. A clip that is still playing goes on from where it
// was.
void ClipPlayer::on_enabled() {
  if (play_automatically) play();
}

void ClipPlayer::add_clip(std::string name, float length, WrapMode wrap) {
  if (!std::isfinite(length) || length < kMinLength) {
    log::warn("animation on '{}': clip '{}' has length {}; using {}", entity().name, name, length, kMinLength);
    length = kMinLength;
  }
  // Replacing a clip changes only its length and wrap mode; time, speed, weight and playing state
  // carry on.
  if (ClipState* existing = find(name)) {
    existing->length = length;
    existing->wrap = wrap;
    return;
  }
  ClipState c;
  c.name = std::move(name);
  c.length = length;
  c.wrap = wrap;
  clips_.push_back(std::move(c));
}

ClipPlayer::ClipState* ClipPlayer::find(std::string_view name) {
  for (auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

const ClipPlayer::ClipState* ClipPlayer::find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

// Warns once per name, shared by play(), cross_fade() and set_speed(). stop(), rewind() and the
// getters use find() and stay silent.
ClipPlayer::ClipState* ClipPlayer::find_or_warn(std::string_view name) {
  ClipState* c = find(name);
  if (!c && warned_.emplace(name).second)
    log::warn("animation on '{}': no clip '{}' to play", entity().name, name);
  return c;
}

bool ClipPlayer::play() {
  // A default name that does not exist answers false; it does not fall back to the first clip.
  if (!default_clip.empty()) return play(default_clip);
  if (clips_.empty()) return false;
  return play(clips_.front().name);
}

bool ClipPlayer::play(std::string_view name) {
  ClipState* target = find_or_warn(name);
  // Leaves before the loop, so an unknown name does not stop what is playing.
  if (!target) return false;
  for (auto& c : clips_) {
    if (&c == target) continue;
    c.playing = false;
    c.time = 0.0;
    c.weight = c.target_weight = c.fade_speed = 0.0f;
  }
  // Only a stopped clip starts from 0. One caught in the middle of a fade keeps its time and jumps
  // to full weight.
  if (!target->playing) target->time = 0.0;
  target->playing = true;
  target->weight = target->target_weight = 1.0f;
  target->fade_speed = 0.0f;
  return true;
}

bool ClipPlayer::cross_fade(std::string_view name, float fade_length) {
  // A fade length that is zero, negative or not finite becomes a cut, which also protects the
  // division below.
  if (!std::isfinite(fade_length) || fade_length <= 0.0f) return play(name);
  ClipState* target = find_or_warn(name);
  if (!target) return false;
  // The rate is for a full 0 to 1 change. With 0.5 s it is 2 per second, so a clip already at
  // weight 0.5 arrives after 0.25 s.
  const float speed = 1.0f / fade_length;
  for (auto& c : clips_) {
    if (&c == target || !c.playing) continue;
    c.target_weight = 0.0f;
    c.fade_speed = speed;
  }
  // A clip that is already playing, even one fading out, keeps its time and rises from its present
  // weight.
  if (!target->playing) {
    target->playing = true;
    target->time = 0.0;
    target->weight = 0.0f;
  }
  target->target_weight = 1.0f;
  target->fade_speed = speed;
  return true;
}

void ClipPlayer::stop() {
  for (auto& c : clips_) {
    c.playing = false;
    c.time = 0.0;
    c.weight = c.target_weight = c.fade_speed = 0.0f;
  }
}

void ClipPlayer::stop(std::string_view name) {
  if (ClipState* c = find(name)) {
    c->playing = false;
    c->time = 0.0;
    c->weight = c->target_weight = c->fade_speed = 0.0f;
  }
}

// Changes only the time, so a playing clip goes on from its start with its weight untouched.
void ClipPlayer::rewind(std::string_view name) {
  if (ClipState* c = find(name)) c->time = 0.0;
}

void ClipPlayer::set_speed(std::string_view name, float speed) {
  ClipState* c = find_or_warn(name);
  if (!c) return;
  // Zero holds the clip still, and a negative speed is accepted and runs it backwards.
  if (!std::isfinite(speed)) {
    log::error("animation on '{}': speed {} of clip '{}' is not a number; ignored", entity().name, speed, name);
    return;
  }
  c->speed = speed;
}

// Clips that are fading out still count until their weight reaches 0.
bool ClipPlayer::is_playing() const {
  return std::any_of(clips_.begin(), clips_.end(), [](const ClipState& c) { return c.playing; });
}

bool ClipPlayer::is_playing(std::string_view name) const {
  const ClipState* c = find(name);
  return c && c->playing;
}

float ClipPlayer::time(std::string_view name) const {
  const ClipState* c = find(name);
  return c ? static_cast<float>(c->time) : 0.0f;
}

float ClipPlayer::normalized_time(std::string_view name) const {
  const ClipState* c = find(name);
  return c ? static_cast<float>(c->time / c->length) : 0.0f;
}

float ClipPlayer::weight(std::string_view name) const {
  const ClipState* c = find(name);
  return c ? c->weight : 0.0f;
}

void ClipPlayer::update(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) return;
  for (auto& c : clips_) {
    if (!c.playing) continue;
    // The clip's speed scales its time but not its fade, which runs on plain dt.
    c.time += static_cast<double>(dt) * c.speed;
    if (c.fade_speed > 0.0f) {
      const float step = c.fade_speed * dt;
      // Moves towards the target without overshooting: 0.9 plus a step of 0.2 stops at 1. The
      // result is then the target itself, so the exact comparison below works.
      c.weight = c.weight < c.target_weight ? std::min(c.target_weight, c.weight + step)
                                            : std::max(c.target_weight, c.weight - step);
      if (c.weight == c.target_weight) c.fade_speed = 0.0f;
      // A clip that has faded out is stopped and rewound, so playing it later starts from 0. There
      // is no time left to wrap.
      if (c.weight <= 0.0f && c.target_weight <= 0.0f) {
        c.playing = false;
        c.time = 0.0;
        continue;
      }
    }
    switch (c.wrap) {
      case WrapMode::Once:
        // The end also rewinds, so time() reads 0 afterwards and not the length.
        if (c.time >= c.length) {
          c.playing = false;
          c.time = 0.0;
          c.weight = c.target_weight = 0.0f;
        }
        break;
      case WrapMode::Loop:
        // Keeps the time in one pass: with length 2, 4.5 becomes 0.5. fmod() keeps the sign, so a
        // clip running backwards can give -0.5, which the next line turns into 1.5.
        c.time = std::fmod(c.time, static_cast<double>(c.length));
        if (c.time < 0.0) c.time += c.length;
        break;
      case WrapMode::ClampForever:
        // The clip stays marked as playing while it holds its end, until it is stopped or faded
        // out.
        c.time = std::min(c.time, static_cast<double>(c.length));
        break;
      case WrapMode::PingPong:
        // The time is left to run on, so normalized_time() passes 1: length 2 at time 3 gives 1.5.
        break;
    }
  }
}

}  // namespace engine
