/*
 * Bends a character's rigid parts by building a rotation matrix per joint from the state its
 * animator is in. pose() maps the state name to a PoseState, moves that body's stored weights
 * towards it, mixes the poses with blend_poses and writes the matrices into the caller's map. The
 * weights live in bodies_ from frame to frame, so begin_frame must run before the pose() calls, to
 * set the time step and clear the seen marks, and end_frame after them, to drop unmarked bodies.
 */
#include "render/character_pose.hpp"

#include "engine/animation/animator.hpp"
#include "engine/entity.hpp"
#include "engine/physics/body.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace render {
namespace {

constexpr float kTau = 6.28318530718f;

struct NamedState {
  std::string_view name;
  PoseState state;
};
constexpr NamedState kStates[] = {
    {"Idle", PoseState::Idle},   {"Walk", PoseState::Walk},     {"Run", PoseState::Run},
    {"Aim", PoseState::Aim},     {"Fire", PoseState::Fire},     {"Reload", PoseState::Reload},
    {"Crouch", PoseState::Crouch}, {"Death", PoseState::Death},
};

float fract(float t) { return t - std::floor(t); }

// Arms holding a rifle at the right shoulder: the right hand at the grip, the left reaching
// across to the fore-end.
constexpr glm::vec3 kRightArmHold{-68.0f, 0.0f, 8.0f};
constexpr glm::vec3 kLeftArmHold{-72.0f, 0.0f, -28.0f};

// Read right to left: the pivot is moved to the origin, the turn applied, and the pivot moved
// back, so the pivot point itself stays where it was.
glm::mat4 joint(const glm::vec3& euler_degrees, const glm::vec3& pivot) {
  const glm::quat q = glm::quat(glm::radians(euler_degrees));
  return glm::translate(glm::mat4(1.0f), pivot) * glm::mat4_cast(q) * glm::translate(glm::mat4(1.0f), -pivot);
}

/// Half the height of a part's box (or the radius of its sphere).
float half_height(const engine::Entity& part) {
  engine::MeshRef mesh;
  if (auto* r = part.find<engine::MeshView>()) mesh = r->mesh;
  else if (auto* s = part.find<engine::SkinnedMeshView>()) mesh = s->mesh;
  if (!mesh) return 0.0f;
  return mesh->local_bounds().extents().y;
}

}  // namespace

std::optional<PoseState> pose_state_from_name(std::string_view name) {
  for (const auto& s : kStates)
    if (s.name == name) return s.state;
  return std::nullopt;
}

// Looping states wrap their time with fract, while Reload and Death clamp it at 1 and so hold
// their last pose. The cases start from the rifle hold; joints they leave untouched stay at zero.
BodyPose pose_for(PoseState state, float t) {
  BodyPose p;
  p.right_arm = kRightArmHold;
  p.left_arm = kLeftArmHold;
  switch (state) {
    case PoseState::Idle: {
      const float breath = std::sin(fract(t) * kTau);
      p.upper_body = {1.2f * breath, 0.0f, 0.0f};
      p.right_arm += glm::vec3(8.0f, 0.0f, 0.0f);  // rifle lowered a little
      p.left_arm += glm::vec3(8.0f, 0.0f, 0.0f);
      break;
    }
    case PoseState::Walk:
    case PoseState::Run: {
      const bool run = state == PoseState::Run;
      // The legs share one sine with opposite signs: a quarter into a run cycle the left is at 42
      // degrees and the right at -42.
      const float swing = std::sin(fract(t) * kTau) * (run ? 42.0f : 24.0f);
      p.left_leg = {swing, 0.0f, 0.0f};
      p.right_leg = {-swing, 0.0f, 0.0f};
      // The absolute value makes the body dip twice in a cycle, once for each step; at the peak of
      // a run the lean is -10 - 3 = -13 degrees.
      const float bob = std::abs(std::sin(fract(t) * kTau)) * (run ? 3.0f : 1.5f);
      p.upper_body = {(run ? -10.0f : -2.0f) - bob, 0.0f, 0.0f};
      p.right_arm += glm::vec3(run ? 14.0f : 6.0f, 0.0f, 0.0f);
      p.left_arm += glm::vec3(run ? 14.0f : 6.0f, 0.0f, 0.0f);
      break;
    }
    case PoseState::Aim:
      p.right_arm = {-84.0f, 0.0f, 10.0f};
      p.left_arm = {-86.0f, 0.0f, -32.0f};
      p.head = {4.0f, 0.0f, 0.0f};
      break;
    case PoseState::Fire: {
      // The kick of the shot, recovering over the state.
      const float kick = 1.0f - std::min(fract(t) * 1.0f, 1.0f);
      p.right_arm = {-84.0f + 8.0f * kick, 0.0f, 10.0f};
      p.left_arm = {-86.0f + 8.0f * kick, 0.0f, -32.0f};
      p.upper_body = {4.0f * kick, 0.0f, 0.0f};
      p.head = {4.0f, 0.0f, 0.0f};
      break;
    }
    case PoseState::Reload: {
      // The left hand goes down to the belt for a magazine and back.
      const float reach = std::sin(std::min(t, 1.0f) * 3.14159265f);
      // The reach goes 0, 1, 0 over the state, so the arm starts and ends at the hold; halfway it
      // is at -72 + 60 = -12 about X and -28 + 18 = -10 about Z.
      p.left_arm = {kLeftArmHold.x + 60.0f * reach, 0.0f, kLeftArmHold.z + 18.0f * reach};
      p.right_arm = {-55.0f, 0.0f, 14.0f};
      p.upper_body = {-4.0f, 0.0f, 0.0f};
      p.head = {12.0f * reach, 0.0f, 0.0f};
      break;
    }
    case PoseState::Crouch:
      // One knee down: the thighs forward, the body low (the game drops the upper body itself).
      p.left_leg = {-78.0f, 0.0f, -6.0f};
      p.right_leg = {-20.0f, 0.0f, 6.0f};
      p.right_arm = {-80.0f, 0.0f, 10.0f};
      p.left_arm = {-82.0f, 0.0f, -30.0f};
      break;
    case PoseState::Death: {
      const float fall = std::min(t, 1.0f);
      p.upper_body = {-60.0f * fall, 0.0f, 0.0f};
      p.right_arm = {-20.0f, 0.0f, 30.0f * fall};
      p.left_arm = {-20.0f, 0.0f, -30.0f * fall};
      p.left_leg = {-20.0f * fall, 0.0f, 0.0f};
      p.right_leg = {-30.0f * fall, 0.0f, 0.0f};
      break;
    }
  }
  return p;
}

BodyPose blend_poses(const std::array<float, kPoseStateCount>& weights, const std::array<BodyPose, kPoseStateCount>& poses) {
  float total = 0.0f;
  for (float w : weights) total += std::max(w, 0.0f);
  BodyPose out;
  // With no positive weight there is nothing to divide by, so the first pose stands in.
  if (total <= 0.0f) return poses[0];
  for (int i = 0; i < kPoseStateCount; ++i) {
    // Negative weights count as zero and the rest are scaled to add to 1: 0.5 and 1.5 become 0.25
    // and 0.75.
    const float w = std::max(weights[static_cast<std::size_t>(i)], 0.0f) / total;
    if (w == 0.0f) continue;
    const BodyPose& p = poses[static_cast<std::size_t>(i)];
    out.left_leg += p.left_leg * w;
    out.right_leg += p.right_leg * w;
    out.left_arm += p.left_arm * w;
    out.right_arm += p.right_arm * w;
    out.head += p.head * w;
    out.upper_body += p.upper_body * w;
  }
  return out;
}

void CharacterPoser::begin_frame(float dt) {
  dt_ = std::max(dt, 0.0f);
  for (auto& [id, body] : bodies_) body.seen = false;
}

void CharacterPoser::end_frame() {
  std::erase_if(bodies_, [](const auto& entry) { return !entry.second.seen; });
}

bool CharacterPoser::pose(const engine::SkinnedMeshView& skinned,
                          std::unordered_map<const engine::Entity*, glm::mat4>& deltas) {
  engine::Entity* model = skinned.root_bone.get();
  if (!model) return false;
  const engine::Animator* animator = model->find_above<engine::Animator>();
  if (!animator || !animator->has_controller()) return false;
  // Loose parts belong to the physics.
  for (const auto& bone : skinned.bones) {
    const engine::Entity* part = bone.get();
    if (!part) continue;
    // One non-kinematic body among the parts is enough to leave the whole figure alone. Returning
    // before bodies_ is touched also leaves the seen mark unset.
    if (const auto* body = part->find<engine::Body>(); body && !body->kinematic()) return false;
  }

  Body& body = bodies_[animator->entity().id()];
  body.seen = true;
  const engine::AnimationStateInfo current = animator->current_state();
  const engine::AnimationStateInfo next = animator->next_state();
  // During a transition the state being entered is already the goal; a name outside the table
  // falls back to Idle.
  const PoseState target = pose_state_from_name(next.valid() ? next.name : current.name).value_or(PoseState::Idle);
  // The first frame snaps straight to the goal. After that a step of 1/60 s covers 9/60 = 0.15 of
  // the remaining way, and the cap at 1 keeps a long frame from overshooting.
  const float rate = body.started ? std::min(1.0f, dt_ * kBlendRate) : 1.0f;
  body.started = true;
  for (int i = 0; i < kPoseStateCount; ++i) {
    const float goal = i == static_cast<int>(target) ? 1.0f : 0.0f;
    float& w = body.weights[static_cast<std::size_t>(i)];
    // All weights move at the same rate and the first step leaves a single 1, so their sum stays
    // at 1.
    w += (goal - w) * rate;
  }
  std::array<BodyPose, kPoseStateCount> poses;
  for (int i = 0; i < kPoseStateCount; ++i) {
    const auto state = static_cast<PoseState>(i);
    // Each state's own clock where the animator has it; the current state's otherwise.
    float t = current.normalized_time;
    if (next.valid() && pose_state_from_name(next.name) == state) t = next.normalized_time;
    poses[static_cast<std::size_t>(i)] = pose_for(state, t);
  }
  const BodyPose pose = blend_poses(body.weights, poses);

  for (const auto& bone : skinned.bones) {
    const engine::Entity* part = bone.get();
    if (!part) continue;
    const std::string& name = part->name;
    const float h = half_height(*part);
    // Legs turn about the top of their box, arms a little below it and the head about its bottom:
    // with h = 0.4 the pivots are at y 0.4, 0.36 and -0.4. Parts with other names get no entry.
    if (name == "LeftLeg") deltas[part] = joint(pose.left_leg, {0.0f, h, 0.0f});
    else if (name == "RightLeg") deltas[part] = joint(pose.right_leg, {0.0f, h, 0.0f});
    else if (name == "LeftArm") deltas[part] = joint(pose.left_arm, {0.0f, h * 0.9f, 0.0f});
    else if (name == "RightArm") deltas[part] = joint(pose.right_arm, {0.0f, h * 0.9f, 0.0f});
    else if (name == "Head") deltas[part] = joint(pose.head, {0.0f, -h, 0.0f});
  }
  // The upper body (torso, arms, head and the rifle) bends at the waist.
  for (engine::Entity* child : model->children()) {
    // Only a direct child of the model is matched. Its turn carries everything below it, since
    // DrawList::world_matrix multiplies the matrices down the chain, and the arms and head add
    // their own turns to it.
    if (child->name != "UpperBody") continue;
    deltas[child] = joint(pose.upper_body, {0.0f, 0.95f, 0.0f});
  }
  return true;
}

}  // namespace render
