#pragma once
// Procedural body poses for the soldiers: their models are rigid parts (legs, arms, head, upper
// body) that the game moves as a whole, and the animator names what they are doing ("Walk",
// "Aim", "Reload" ...). The renderer bends the parts about their joints for the state, blending
// smoothly between states, only when drawing: the scene objects (which are also the hit boxes)
// are never moved. A body whose parts are loose (a ragdoll) is drawn as the physics left it.
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace engine {
class Entity;
class SkinnedMeshView;
}  // namespace engine

namespace render {

enum class PoseState { Idle, Walk, Run, Aim, Fire, Reload, Crouch, Death };
inline constexpr int kPoseStateCount = 8;

std::optional<PoseState> pose_state_from_name(std::string_view animator_state);

/// Turns (degrees about the part's own X, Y, Z) of the jointed parts. X pitches a limb forward
/// when negative.
struct BodyPose {
  glm::vec3 left_leg{0.0f}, right_leg{0.0f}, left_arm{0.0f}, right_arm{0.0f}, head{0.0f}, upper_body{0.0f};
};

/// The pose of one state, `cycle` seconds into it (loops repeat on their own length).
BodyPose pose_for(PoseState state, float normalized_time);
/// The weighted sum of the states' poses (weights need not add to 1; they are normalised).
BodyPose blend_poses(const std::array<float, kPoseStateCount>& weights, const std::array<BodyPose, kPoseStateCount>& poses);

class CharacterPoser {
 public:
  /// How fast a body moves into a new state's pose (per second).
  static constexpr float kBlendRate = 9.0f;

  /// Starts a frame `dt` seconds after the last.
  void begin_frame(float dt);
  /// Adds the draw-time turns of the parts of `skinned`'s character to `deltas` (part object to
  /// the matrix applied after its own local transform). Nothing for a ragdoll or a body without
  /// an animator; answers whether it posed the body.
  bool pose(const engine::SkinnedMeshView& skinned, std::unordered_map<const engine::Entity*, glm::mat4>& deltas);
  /// Forgets the bodies not posed since the last call.
  void end_frame();

 private:
  struct Body {
    std::array<float, kPoseStateCount> weights{};
    bool seen = false;
    bool started = false;
  };
  std::unordered_map<engine::ObjectId, Body> bodies_;
  float dt_ = 0.0f;
};

}  // namespace render
