#pragma once
// The enemy soldier's template: a low-poly body of parts (legs, torso, arms, head and a rifle),
// each part a kinematic ragdoll body with its hit box, drawn in the soldier's colour with an
// outline material; the movement capsule, the health, the behaviour, the ragdoll, the animator,
// the EnemyMesh naming the torso, and a floating health bar.
//
// Object tree ("Soldier" at the feet, facing +Z):
//   Soldier (layer kEnemyMoverLayer, tag "Enemy")
//     Model
//       LeftLeg, RightLeg
//       UpperBody (lowered to crouch)
//         Torso (the main, skinned mesh), Head (hit box x head_multiplier), LeftArm, RightArm
//         Rifle
//           Muzzle
#include "agents/soldier_settings.hpp"
#include "engine/template.hpp"

namespace engine {
class AnimationGraph;
}

namespace agents {

/// The tag of a soldier's root object.
inline constexpr const char* kSoldierTag = "Enemy";

engine::Template soldier_template(const SoldierSettings& settings = {});

/// The soldier's animation states: Idle, Walk, Run, Aim, Fire, Reload, Crouch and Death.
std::shared_ptr<engine::AnimationGraph> soldier_animation_graph(float reload_seconds = 2.2f);

}  // namespace agents
