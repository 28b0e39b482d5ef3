// How the soldier moves: walking the navigation mesh to a goal, turning to face, crouching and
// the animator's parameters.
#include "agents/enemy_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/detail/soldier_tuning.hpp"
#include "agents/enemy_bullet.hpp"
#include "agents/noise_hub.hpp"
#include "agents/perception.hpp"
#include "core/saved_keys.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

using namespace detail;

// --- Movement ---

void EnemyAgent::GoTo(const glm::vec3& goal, float speed, double now) {
  move_speed_ = speed;
  // A goal that drifts less than 0.75 m before the replan time keeps its route: only the end point
  // shifts in x and z, at its old height. Following a moving target thus does not plan a path on
  // each call.
  if (has_goal_ && glm::length(goal - goal_) < 0.75f && now < replan_at_) {
    goal_ = goal;
    if (!route_.empty()) route_.back() = glm::vec3(goal.x, route_.back().y, goal.z);
    return;
  }
  goal_ = goal;
  has_goal_ = true;
  route_ = plan_route(engine(), Feet(), goal);
  route_index_ = 0;
  // Fast movers replan after 1 s, walkers after 3 s. With a walk speed of 2 the limit is 2.4, so a
  // squad member catching up at 1.3 times walk speed (2.6) already counts as fast.
  replan_at_ = now + (speed > settings.walk_speed * 1.2f ? 1.0 : 3.0);
}

void EnemyAgent::Stop() {
  has_goal_ = false;
  route_.clear();
  route_index_ = 0;
}

bool EnemyAgent::Arrived(float tolerance) const {
  // The height test keeps a goal on the floor above or below from counting as reached.
  return has_goal_ && flat_distance(Feet(), goal_) <= tolerance && std::abs(Feet().y - goal_.y) < 1.5f;
}

void EnemyAgent::Move(float dt, double now) {
  glm::vec3 horizontal(0.0f);
  if (has_goal_) {
    const glm::vec3 feet = Feet();
    // Skips points already reached but stops at the last one, so the index stays valid on a route
    // that has points.
    while (route_index_ < route_.size() && route_index_ + 1 < route_.size() &&
           flat_distance(feet, route_[route_index_]) < 0.3f)
      ++route_index_;
    // With an empty route he heads straight for the goal.
    const glm::vec3 next = route_index_ < route_.size() ? route_[route_index_] : goal_;
    glm::vec3 to = next - feet;
    to.y = 0.0f;
    const float length = glm::length(to);
    if (length > 0.05f) {
      // Slow down on the last stretch so he stops on the spot instead of circling it.
      const bool last = route_index_ + 1 >= route_.size();
      // length / dt is the speed that covers the rest in this one step: 0.1 m left at dt 0.05 caps
      // him at 2 m/s. The lower bound on dt avoids a division by zero.
      const float speed = last ? std::min(move_speed_, length / std::max(dt, 1e-4f)) : move_speed_;
      horizontal = to / length * speed;
    }
  }
  // This is the intended velocity, not the distance really covered; Face and Animate read it, so a
  // blocked soldier still counts as walking.
  velocity_ = horizontal;

  if (engine::CapsuleMover* mover = mover_.get(); mover && mover->in_world()) {
    // On the ground the fall speed is held at a slight downward push instead of growing with
    // gravity, so stepping off an edge starts a fresh fall.
    vertical_speed_ = mover->is_grounded() ? -1.0f : vertical_speed_ - kGravity * dt;
    mover->move((horizontal + kUp * vertical_speed_) * dt);
  } else {
    transform().set_position(Feet() + horizontal * dt);
  }

  // Stuck against something the route did not know about: plan again, and after a few tries
  // take the place he reached as good enough.
  if (now >= stuck_check_at_) {
    const bool trying = has_goal_ && glm::length(horizontal) > 0.5f;
    if (trying && flat_distance(Feet(), stuck_check_position_) < 0.3f) {
      // A replan time of zero makes the next GoTo plan a new route even for an unchanged goal.
      replan_at_ = 0.0;
      if (++stuck_count_ >= 3) {
        goal_ = Feet();
        stuck_count_ = 0;
      }
    } else {
      stuck_count_ = 0;
    }
    stuck_check_position_ = Feet();
    stuck_check_at_ = now + 1.0;
  }
}

void EnemyAgent::Face(float dt, double now) {
  std::optional<float> desired;
  engine::Entity* target = target_.get();
  const bool fighting = alerted_ && (state_ == AgentState::Engage || state_ == AgentState::Search ||
                                     (state_ == AgentState::InCover && peeking_));
  // Facing the enemy outranks facing the way he walks, so he can move sideways while aiming.
  // Unseen, the target is faced at its last known place; a Search without sight falls through to
  // the branches below.
  if (fighting && target && (sees_ || state_ != AgentState::Search)) {
    const glm::vec3 to = (sees_ ? target->transform().position() : last_known_) - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  } else if (glm::length(velocity_) > 0.1f) {
    desired = yaw_of(velocity_);
  } else if (look_at_) {
    const glm::vec3 to = *look_at_ - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  } else if (state_ == AgentState::Search) {
    desired = yaw_of(transform().forward()) + 90.0f * dt;  // turns on the spot, looking round
  } else if (state_ == AgentState::Guard && guard_point_ && flat_distance(Feet(), *guard_point_) <= 0.6f) {
    // Sways up to 50 degrees either side of his home heading, one full cycle in about 7.9 s (2π /
    // 0.8).
    desired = home_yaw_ + 50.0f * static_cast<float>(std::sin(now * 0.8));
  } else if (alerted_ && state_ == AgentState::InCover && target) {
    const glm::vec3 to = target->transform().position() - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  }
  if (!desired) return;
  const float current = yaw_of(transform().forward());
  const float delta = wrap_degrees(*desired - current);
  const float step = settings.turn_speed * dt;
  // Limits the turn per call: at 180 degrees per second and dt 0.02 that is 3.6 degrees, while a
  // smaller difference is closed exactly.
  const float turn = std::clamp(delta, -step, step);
  transform().set_rotation(glm::angleAxis(glm::radians(current + turn), kUp));
  // The glance ends once he nearly faces the spot, standing and calm. Left set, it would keep the
  // guard's sway from being reached.
  if (look_at_ && std::abs(delta) < 5.0f && glm::length(velocity_) <= 0.1f && !alerted_) look_at_.reset();
}

void EnemyAgent::Pose(float dt) {
  const float target = crouch_ ? 1.0f : 0.0f;
  const float step = 5.0f * dt;
  // Moves at a fixed 5 per second, so a full crouch takes 0.2 s, and snaps to the target within
  // one step so it cannot overshoot. Eye and muzzle heights use the same amount.
  crouch_amount_ = std::abs(target - crouch_amount_) <= step ? target : crouch_amount_ + (target > crouch_amount_ ? step : -step);
  if (engine::Entity* upper = upper_body_.get())
    upper->transform().local_position = upper_body_rest_ - kUp * (kCrouchDrop * crouch_amount_);
}

void EnemyAgent::Animate(double now) {
  engine::Animator* animator = animator_.get();
  if (!animator || !animator->has_controller()) return;
  const char* state = "Idle";
  const float speed = glm::length(velocity_);
  // The first match wins, so a reload hides everything else and a shot shows for 0.12 s even while
  // he crouches or runs.
  if (reloading_) {
    state = "Reload";
  } else if (now - last_shot_time_ < 0.12) {
    state = "Fire";
  } else if (IsCrouching()) {
    state = "Crouch";
  } else if (speed > settings.walk_speed * 1.2f) {
    state = "Run";
  } else if (speed > 0.1f) {
    state = "Walk";
  } else if (alerted_ && sees_) {
    state = "Aim";
  }
  if (!animator->is_in_state(state)) animator->cross_fade(state, 0.12f);
}

}  // namespace agents
