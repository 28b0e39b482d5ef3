/*
 * Drives a player capsule from per-frame input. on_frame reads an Intent, then turns, settles the
 * crouch and moves, in that order, so the movement uses this frame's yaw and stance. move() works
 * out the velocity, lets the capsule resolve collisions, and passes the distance really covered to
 * the head bob and the footsteps, which therefore stop when a wall stops the player. grounded_
 * comes from the previous move and decides the next frame's acceleration, jump and gravity.
 * on_create must run before on_start, since it finds the head and sets the starting yaw and eye
 * height that on_start applies.
 */
#include "kit/kv_player_controller.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_game_settings.hpp"
#include "core/look_settings.hpp"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

constexpr std::string_view kSensitivityKey = "vosk.settings.sensitivity";
constexpr std::string_view kAimSensitivityKey = "vosk.settings.sensitivity.aim";
// A saved sensitivity outside this range (an aim value of v * 0.5 - 1 for a low v goes negative)
// would freeze or invert the view, so it is held inside it.
constexpr float kMinSensitivity = 0.05f;
constexpr float kMaxSensitivity = 50.0f;
// Stick and movement values below this are noise.
constexpr float kDeadZone = 0.1f;
constexpr float kTwoPi = 6.28318530718f;

float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

// Moves along the straight line to the target, so both axes arrive together: (0, 0) towards (3, 4)
// by 1 gives (0.6, 0.8). The zero-length test keeps the division below it defined.
glm::vec2 move_towards(glm::vec2 current, glm::vec2 target, float max_delta) {
  const glm::vec2 to = target - current;
  const float length = glm::length(to);
  if (length <= max_delta || length <= 0.0f) return target;
  return current + to / length * max_delta;
}

float sane_sensitivity(float value, float fallback) {
  // Checked first because std::clamp would let a NaN through.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, kMinSensitivity, kMaxSensitivity);
}

}  // namespace

const std::vector<std::string>& FootstepSettings::ClipsFor(std::string_view surface_tag) const {
  const auto it = BySurface.find(surface_tag);
  return it == BySurface.end() || it->second.empty() ? Default : it->second;
}

FootstepSettings FootstepSettings::Defaults() {
  FootstepSettings s;
  for (const char* surface : {"Wood", "Concrete", "Metal", "Dirt", "Water"}) {
    std::string base = surface;
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s.BySurface[surface] = {"footstep_" + base + "_1", "footstep_" + base + "_2", "footstep_" + base + "_3"};
  }
  s.Default = s.BySurface["Concrete"];
  return s;
}

float kv_PlayerController::MoveSpeed() const { return glm::length(glm::vec2(velocity_.x, velocity_.z)); }

float kv_PlayerController::CurrentSensitivity() const { return GunAims() ? aimSensitivity : sensitivity; }

bool kv_PlayerController::GunAims() const {
  return AimingQuery && AimingQuery();
}

void kv_PlayerController::RefreshSensitivity() {
  const engine::Prefs& prefs = engine().prefs();
  sensitivity = sane_sensitivity(prefs.get_float(kSensitivityKey, kDefaultLookSensitivity), kDefaultLookSensitivity);
  // Derived from the sensitivity just read, so a player who saved no aim value gets one that
  // follows the normal value; a derived value below 0.05 becomes 0.05.
  const float default_aim = sane_sensitivity(aim_sensitivity_for(sensitivity), kMinSensitivity);
  aimSensitivity = sane_sensitivity(prefs.get_float(kAimSensitivityKey, default_aim), default_aim);
}

// Splits the look: yaw turns the body, pitch only the head, so the body's forward stays level for
// move(). fmod keeps the sign, so yaw stays between -360 and 360: 370 becomes 10. Pitch is held at
// its limits so the view cannot tip over.
void kv_PlayerController::SetLook(float yaw_degrees, float pitch_degrees) {
  yaw_ = std::fmod(yaw_degrees, 360.0f);
  pitch_ = std::clamp(pitch_degrees, MinPitch, MaxPitch);
  transform().set_rotation(engine::Transform::euler_to_quat({0.0f, yaw_, 0.0f}));
  if (engine::Entity* head = Head.get())
    head->transform().local_rotation = engine::Transform::euler_to_quat({pitch_, 0.0f, 0.0f});
}

void kv_PlayerController::PlatformJump(float force) {
  // The strongest request before the next move wins: 5 then 8 throws at 8. A negative force loses
  // to the pending value, which is at least 0.
  if (std::isfinite(force)) pending_platform_jump_ = std::max(pending_platform_jump_, force);
}

void kv_PlayerController::on_create() {
  if (!Controller) Controller = entity().find<engine::CapsuleMover>();
  if (!Head) Head = entity().find_child("Head");
  if (!FootstepSource) FootstepSource = entity().find<engine::SoundSource>();
  engine::Input::of(engine());
  engine::Physics::of(engine());
  yaw_ = transform().euler_angles().y;
  eye_height_ = StandEyeHeight;
  set_capsule(StandHeight);
  stride_left_ = footsteps.WalkStride * 0.5f;
  // Registered up front: the clip library tells the client which samples the scene needs.
  engine::Audio& audio = engine::Audio::of(engine());
  auto add = [&](const std::vector<std::string>& names) {
    for (const auto& name : names)
      if (!footstep_clips_.contains(name)) footstep_clips_[name] = audio.add_clip(name, footsteps.ClipLength);
  };
  add(footsteps.Default);
  for (const auto& [surface, names] : footsteps.BySurface) add(names);
}

void kv_PlayerController::on_start() {
  RefreshSensitivity();
  SetLook(yaw_, pitch_);
  update_head(0.0f, 0.0f);
}

kv_PlayerController::Intent kv_PlayerController::read_input() const {
  // Stays all zero when input is blocked. In hold mode that also releases the crouch, so the
  // player stands up if there is room.
  Intent in;
  // Typing in the chat must not walk the player.
  if (!isControlable || kv_GameSettings::Instance().ChatOpen) return in;
  const engine::Input& input = engine::Input::of(engine());
  namespace n = engine::input_names;
  const engine::TouchControlsState& touch = input.touch_controls();
  in.move = touch.movement;
  if (glm::length(in.move) < kDeadZone) in.move = glm::vec2(0.0f);
  in.mouse = touch.look_delta;
  in.stick = {input.axis(n::kJoystickLookX), input.axis(n::kJoystickLookY)};
  in.run = touch.run_held;
  in.crouch_held = touch.crouch_held;
  in.crouch_down = input.was_pressed(n::kCrouch);
  in.jump = touch.jump_pressed;
  return in;
}

void kv_PlayerController::on_frame() {
  const float dt = engine().clock().frame_seconds();
  const Intent intent = read_input();
  // A frozen game (a panel open, the fail label) neither turns nor moves the player.
  if (engine().clock().speed() <= 0.0f || dt <= 0.0f) return;
  look(intent, dt);
  update_crouch(intent);
  move(intent, dt);
}

void kv_PlayerController::look(const Intent& intent, float dt) {
  const float s = CurrentSensitivity();
  // Mouse and touch values are movement already made this frame, so they are not scaled by dt; the
  // stick is a rate and is.
  glm::vec2 turn = intent.mouse * s;
  // Each axis is squared with its sign kept: half stick gives a quarter of the rate, 37.5 degrees
  // per second at the default sensitivity.
  glm::vec2 stick = intent.stick;
  if (glm::length(stick) < kDeadZone) stick = glm::vec2(0.0f);
  // Squared response: fine aim near the centre, fast turns at the edge.
  turn += stick * glm::abs(stick) * (JoystickLookRate * s / kDefaultLookSensitivity * dt);
  if (turn == glm::vec2(0.0f)) return;
  SetLook(yaw_ + turn.x, pitch_ - turn.y);
}

void kv_PlayerController::update_crouch(const Intent& intent) {
  bool want = crouched_;
  if (CrouchToggle) {
    if (intent.crouch_down) want = !crouched_;
  } else {
    want = intent.crouch_held;
  }
  // A jump while crouched stands up first (when there is room).
  if (crouched_ && intent.jump) want = false;
  if (want == crouched_) return;
  // Stays crouched under a low ceiling. Hold mode tries again each frame; toggle mode needs
  // another press of crouch or jump.
  if (!want && !has_head_room()) return;
  crouched_ = want;
  set_capsule(crouched_ ? CrouchHeight : StandHeight);
}

void kv_PlayerController::set_capsule(float height) {
  engine::CapsuleMover* capsule = Controller.get();
  if (!capsule) return;
  // A capsule cannot be lower than its two end caps, 0.7 m at the default radius. The centre at
  // half height keeps the bottom at the feet.
  height = std::max(height, 2.0f * Radius);
  if (capsule->radius() != Radius) capsule->set_radius(Radius);
  if (capsule->height() != height) capsule->set_height(height);
  capsule->set_center({0.0f, height * 0.5f, 0.0f});
}

// Tests the space the standing capsule's top cap would fill: by default a sphere centred 1.45 m
// above the feet, radius 0.3325 m. The radius is cut by 5 percent so that a wall the player merely
// touches does not count as a ceiling. The player's own colliders, and layers that do not collide
// with his, are skipped.
bool kv_PlayerController::has_head_room() const {
  const engine::CapsuleMover* capsule = Controller.get();
  if (!capsule) return true;
  engine::Physics& physics = engine::Physics::of(engine());
  const float r = Radius * 0.95f;
  const glm::vec3 top = transform().position() + glm::vec3(0.0f, StandHeight - Radius, 0.0f);
  for (engine::Collider* other : physics.overlap_sphere(top, r, engine::kAllLayers, engine::QueryTriggers::Ignore)) {
    const engine::Entity& owner = other->entity();
    if (other == capsule || &owner == &entity() || owner.is_child_of(entity())) continue;
    if (!physics.layers_collide(entity().layer, owner.layer)) continue;
    return false;
  }
  return true;
}

void kv_PlayerController::move(const Intent& intent, float dt) {
  const bool moving = intent.move != glm::vec2(0.0f);
  // Running needs forward input above the dead zone, so moving back or purely sideways stays a
  // walk.
  const bool running = moving && intent.run && intent.move.y > kDeadZone && !crouched_;
  state_ = crouched_ ? PlayerState::Crouching : (running ? PlayerState::Running : (moving ? PlayerState::Walking : PlayerState::Idle));

  // Horizontal: toward the wished velocity, quickly on the ground, slowly in the air.
  const float speed = crouched_ ? CrouchSpeed : (running ? RunSpeed : WalkSpeed);
  const glm::vec3 forward = transform().forward();
  const glm::vec3 right = transform().right();
  const glm::vec3 wish3 = (right * intent.move.x + forward * intent.move.y) * speed;
  const glm::vec2 wish{wish3.x, wish3.z};
  // By default a standing start reaches 4.5 m/s in about 0.11 s on the ground but 0.56 s in the
  // air, so a jump mostly keeps its direction.
  const float acceleration = grounded_ ? GroundAcceleration : AirAcceleration;
  const glm::vec2 horizontal = move_towards(glm::vec2(velocity_.x, velocity_.z), wish, acceleration * dt);
  velocity_.x = horizontal.x;
  velocity_.z = horizontal.y;

  // Vertical: a jump or a platform throws, gravity pulls; the displacement follows the exact
  // parabola of the frame so a jump's apex is the same at any frame rate.
  float dy = 0.0f;
  bool airborne = !grounded_;
  // A platform throw comes before the jump, works in the air or crouched too, and is cleared so it
  // acts once.
  if (pending_platform_jump_ > 0.0f) {
    velocity_.y = pending_platform_jump_;
    pending_platform_jump_ = 0.0f;
    airborne = true;
  } else if (grounded_ && intent.jump && !crouched_) {
    // Take-off speed from v squared = 2gh: 20 and 1.1 give about 6.63 m/s.
    velocity_.y = std::sqrt(2.0f * Gravity * std::max(0.0f, JumpHeight));
    airborne = true;
  }
  if (airborne) {
    dy = velocity_.y * dt - 0.5f * Gravity * dt * dt;
    velocity_.y = std::max(velocity_.y - Gravity * dt, -TerminalVelocity);
  } else {
    velocity_.y = -StickToGroundSpeed;
    dy = velocity_.y * dt;
  }

  const glm::vec3 before = transform().position();
  const bool was_grounded = grounded_;
  if (engine::CapsuleMover* capsule = Controller.get(); capsule && capsule->in_world()) {
    const unsigned flags = capsule->move({horizontal.x * dt, dy, horizontal.y * dt});
    // Touching ground while still rising does not count, or a jump could end in the frame it
    // began.
    grounded_ = (flags & engine::kCollisionBelow) != 0 && velocity_.y <= 0.0f;
    if ((flags & engine::kCollisionAbove) && velocity_.y > 0.0f) velocity_.y = 0.0f;  // bumped the head
    // What a wall refused of the horizontal move is lost speed (a wall stops a run).
    const glm::vec3 done = capsule->last_displacement();
    if (flags & engine::kCollisionSides) {
      const glm::vec2 achieved{done.x / dt, done.z / dt};
      // The covered distance may lower the speed but not raise it, so a collision that pushes the
      // player further does not speed him up.
      if (glm::length(achieved) < glm::length(horizontal)) {
        velocity_.x = achieved.x;
        velocity_.z = achieved.y;
      }
    }
  } else {
    // Without a capsule in the world nothing stops a fall, so the height is left alone and the
    // player counts as grounded.
    transform().set_position(before + glm::vec3(horizontal.x * dt, 0.0f, horizontal.y * dt));
    grounded_ = true;
  }
  if (grounded_ && velocity_.y < 0.0f) velocity_.y = -StickToGroundSpeed;

  // Running widens the view a little; the guns add RunFov() to their field of view.
  run_fov_ = move_towards(run_fov_, state_ == PlayerState::Running ? RunFovAmount : 0.0f, RunFovSpeed * RunFovAmount * dt);

  const glm::vec3 after = transform().position();
  const float step = glm::length(glm::vec2(after.x - before.x, after.z - before.z));
  update_head(dt, grounded_ ? step : 0.0f);
  footstep_after(grounded_ ? step : 0.0f, grounded_ && !was_grounded);
}

void kv_PlayerController::update_head(float dt, float horizontal_step) {
  const float target_eye = crouched_ ? CrouchEyeHeight : StandEyeHeight;
  eye_height_ = move_towards(eye_height_, target_eye, std::fabs(StandEyeHeight - CrouchEyeHeight) * CrouchTransitionSpeed * dt);

  HeadBob& bob = headBob;
  if (bob.Enabled && horizontal_step > 0.0f && bob.CycleLength > 0.0f) {
    // The phase follows distance, not time: 0.8 m of the 3.2 m cycle is a quarter turn, which puts
    // the head at its side peak and lowest point together.
    bob.Phase = std::fmod(bob.Phase + horizontal_step / bob.CycleLength * kTwoPi, kTwoPi);
    const float multiplier = state_ == PlayerState::Running ? bob.RunMultiplier
                             : crouched_                  ? bob.CrouchMultiplier
                                                          : 1.0f;
    // Side to side once per cycle, up and down once per step.
    bob.Offset = {std::sin(bob.Phase) * bob.HorizontalAmount * multiplier,
                  -std::fabs(std::sin(bob.Phase)) * bob.VerticalAmount * multiplier};
  } else {
    bob.Offset = move_towards(bob.Offset, glm::vec2(0.0f), std::max(bob.VerticalAmount, bob.HorizontalAmount) * bob.ReturnSpeed * dt);
  }
  if (engine::Entity* head = Head.get())
    head->transform().local_position = {bob.Offset.x, eye_height_ + bob.Offset.y, 0.0f};
}

void kv_PlayerController::footstep_after(float horizontal_step, bool landed) {
  // A landing sounds whatever is left of the stride, and leaves that remainder alone. The first
  // contact after spawning counts as one, since grounded_ starts false.
  if (landed) {
    play_footstep();
    return;
  }
  if (horizontal_step <= 0.0f) return;
  stride_left_ -= horizontal_step;
  if (stride_left_ > 0.0f) return;
  play_footstep();
  // Overshoot is not carried over, and the next stride is chosen at the step, so a change from
  // walking to running shows one step later.
  stride_left_ = state_ == PlayerState::Running ? footsteps.RunStride
                 : crouched_                  ? footsteps.CrouchStride
                                              : footsteps.WalkStride;
}

void kv_PlayerController::play_footstep() {
  // The surface is the tag of whatever is underfoot.
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 0.3f, 0.0f);
  engine::Physics& physics = engine::Physics::of(engine());
  std::string surface = "Untagged";
  for (const auto& hit : physics.cast_ray_all(origin, {0.0f, -1.0f, 0.0f}, 1.0f, engine::kDefaultRayLayers,
                                             engine::QueryTriggers::Ignore)) {
    // The ray starts inside the capsule, 0.3 m above the feet, so the player's own colliders are
    // passed over.
    if (hit.object == &entity() || hit.object->is_child_of(entity())) continue;
    surface = hit.object->tag;
    break;
  }
  const std::vector<std::string>& clips = footsteps.ClipsFor(surface);
  // Counted and recorded before the checks for clips and a source, so silent steps register too.
  ++footstep_count_;
  last_surface_ = surface;
  if (clips.empty()) return;
  last_footstep_ = clips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
  engine::SoundSource* source = FootstepSource.get();
  if (!source) return;
  auto it = footstep_clips_.find(last_footstep_);
  if (it == footstep_clips_.end())  // settings changed after waking
    it = footstep_clips_.emplace(last_footstep_, engine::make_sound_clip(last_footstep_, footsteps.ClipLength)).first;
  source->play_once(it->second, crouched_ ? footsteps.CrouchVolume : footsteps.Volume);
}

}  // namespace kit
