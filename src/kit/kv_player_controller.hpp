#pragma once
// The first-person controller of the local player: walks, runs, crouches and jumps a capsule
// (engine::CapsuleMover) through the level, and turns the body (yaw) and the head (pitch)
// with the saved look sensitivity.
//
// Rig it expects (mission::build_player makes it): the controller on the player's root object, whose
// origin is at the feet; a child "Head" that carries the pitch, the eye height and the head bob; the
// camera below the head (the camera's own local pose is left to the camera shaker).
//
// Input, read every frame: movement from the touch-controls state (the "Horizontal"/"Vertical" axes,
// clamped to length 1); look from "Mouse X"/"Mouse Y" (touch drags arrive there too: one unit turns
// the view by `sensitivity` degrees) and "Joystick Look X"/"Joystick Look Y" (a held stick, -1 to 1);
// the buttons "Run", "Crouch" and "Jump".
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/player_motion.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>


namespace engine {
class SoundSource;
class CapsuleMover;
class Entity;
}  // namespace engine

namespace kit {

/// What the player is doing, as the guns and the crosshair ask it.
enum class PlayerState { Idle, Walking, Running, Crouching };

/// The head bob: settings, and the offset it gives the head now.
struct HeadBob {
  bool Enabled = true;
  /// Metres walked per full bob cycle (one step left, one step right).
  float CycleLength = 3.2f;
  /// Peak offsets in metres at walking speed.
  float VerticalAmount = 0.035f;
  float HorizontalAmount = 0.02f;
  /// Multipliers of the amounts while running and crouching.
  float RunMultiplier = 1.5f;
  float CrouchMultiplier = 0.6f;
  /// How fast the head settles back when the player stops (per second).
  float ReturnSpeed = 6.0f;

  /// The current offset of the head (x to the right, y up), and the cycle's phase in radians.
  glm::vec2 Offset{0.0f};
  float Phase = 0.0f;
};

/// Footsteps: which clips a surface plays, and how far apart steps are.
struct FootstepSettings {
  /// Clip names by surface tag (the tag of the collider underfoot).
  std::map<std::string, std::vector<std::string>, std::less<>> BySurface;
  /// Clips for a surface with no entry.
  std::vector<std::string> Default;
  /// Metres between two steps.
  float WalkStride = 1.9f;
  float RunStride = 2.6f;
  float CrouchStride = 1.2f;
  /// Volume of a step (crouched steps are quieter).
  float Volume = 0.7f;
  float CrouchVolume = 0.3f;
  /// Length given to the step clips (the client knows the samples by name).
  float ClipLength = 0.35f;

  /// The clips of `surface_tag` (the default clips when it has none).
  const std::vector<std::string>& ClipsFor(std::string_view surface_tag) const;
  /// The level surfaces (Wood, Concrete, Metal, Dirt, Water), three clips each.
  static FootstepSettings Defaults();
};

class kv_PlayerController : public engine::Component, public PlayerMotion {
 public:
  // --- Movement (metres, seconds) ---
  float WalkSpeed = 4.5f;
  float RunSpeed = 7.0f;
  float CrouchSpeed = 2.0f;
  /// Height of a jump's apex above the take-off.
  float JumpHeight = 1.1f;
  /// Downward acceleration: stronger than the world's so jumps are snappy, not floaty.
  float Gravity = 20.0f;
  float TerminalVelocity = 50.0f;
  /// Speed change per second on the ground and in the air.
  float GroundAcceleration = 40.0f;
  float AirAcceleration = 8.0f;
  /// Downward speed kept while grounded so the capsule follows ramps and stairs down.
  float StickToGroundSpeed = 2.0f;

  // --- Body ---
  float Radius = 0.35f;
  float StandHeight = 1.8f;
  float CrouchHeight = 1.2f;
  float StandEyeHeight = 1.65f;
  float CrouchEyeHeight = 1.0f;
  /// How fast the eye follows a crouch or a stand (per second).
  float CrouchTransitionSpeed = 10.0f;
  /// Press "Crouch" to toggle instead of holding it.
  bool CrouchToggle = false;

  // --- Look ---
  float MinPitch = -85.0f;
  float MaxPitch = 85.0f;
  /// Degrees per second at full stick, at the default sensitivity; scales with the sensitivity.
  float JoystickLookRate = 150.0f;
  /// Look sensitivities, read from the saved keys at start (RefreshSensitivity).
  float sensitivity = 0.0f;
  float aimSensitivity = 0.0f;
  /// The look's vertical axis turns the other way ("InvertLook").
  bool invertLook = false;
  /// Asks whether the current gun aims (the player's builder asks the gun manager below the
  /// player); when null, never aiming.
  std::function<bool()> AimingQuery;

  // --- Running field of view ---
  /// Extra field of view while running, in degrees, and how fast it comes and goes (per second).
  float RunFovAmount = 8.0f;
  float RunFovSpeed = 6.0f;

  HeadBob headBob;
  FootstepSettings footsteps = FootstepSettings::Defaults();

  /// False: input is ignored (chat open, dead, cut-scene); gravity still applies.
  bool isControlable = true;

  /// The head ("Head" child when not set) and the capsule (on this object when not set).
  engine::WeakRef<engine::Entity> Head;
  engine::WeakRef<engine::CapsuleMover> Controller;
  /// Plays the footsteps (one on this object is taken when not set; none: steps are only counted).
  engine::WeakRef<engine::SoundSource> FootstepSource;

  // --- Reading ---
  PlayerState State() const { return state_; }
  bool IsRunning() const override { return state_ == PlayerState::Running; }
  bool IsCrouching() const override { return crouched_; }
  float RunFov() const override { return run_fov_; }
  float MoveSpeed() const override;
  bool IsGrounded() const { return grounded_; }
  glm::vec3 Velocity() const { return velocity_; }
  /// Body yaw and head pitch in degrees (pitch positive looks down).
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  /// The eye's height above the feet now (moves between the stand and crouch heights).
  float EyeHeight() const { return eye_height_; }
  /// The sensitivity that applies now (the aiming one while the gun aims).
  float CurrentSensitivity() const;
  /// The current gun aims.
  bool GunAims() const;
  /// Steps taken, and the clip of the last one (for the sound layer and tests).
  int FootstepCount() const { return footstep_count_; }
  const std::string& LastFootstep() const { return last_footstep_; }
  const std::string& LastSurface() const { return last_surface_; }

  // --- Commands ---
  /// Reads "vosk.settings.sensitivity", "vosk.settings.sensitivity.aim" and "InvertLook" again.
  void RefreshSensitivity();
  void SetLook(float yaw_degrees, float pitch_degrees);
  /// Throws the player up at `force` metres per second (a jump platform).
  void PlatformJump(float force);

  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  struct Intent {
    glm::vec2 move{0.0f};
    glm::vec2 mouse{0.0f};
    glm::vec2 stick{0.0f};
    bool run = false;
    bool crouch_held = false;
    bool crouch_down = false;
    bool jump = false;
  };

  Intent read_input() const;
  void look(const Intent& intent, float dt);
  void update_crouch(const Intent& intent);
  void set_capsule(float height);
  bool has_head_room() const;
  void move(const Intent& intent, float dt);
  void update_head(float dt, float horizontal_step);
  void footstep_after(float horizontal_step, bool landed);
  void play_footstep();

  PlayerState state_ = PlayerState::Idle;
  bool crouched_ = false;
  bool grounded_ = false;
  glm::vec3 velocity_{0.0f};
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float eye_height_ = 1.65f;
  float run_fov_ = 0.0f;
  float pending_platform_jump_ = 0.0f;
  float stride_left_ = 0.0f;
  int footstep_count_ = 0;
  std::map<std::string, engine::SoundClipRef, std::less<>> footstep_clips_;
  std::string last_footstep_;
  std::string last_surface_;
};

}  // namespace kit
