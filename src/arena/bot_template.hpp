#pragma once
// The bodies of the arena's bots, one networked template per team ("BotTeam1" Delta, "BotTeam2"
// Recon). A bot does not look like a campaign soldier: a charcoal field uniform and a squared
// helmet, with the team's colour on a helmet stripe, an armband and the shoulders, readable at
// 40 m. Each body carries three guns (one is chosen per body), grenades, the agent, the health and
// a ragdoll of its parts.
//
// Object tree ("BotTeam1" at the feet, facing +Z):
//   BotTeam1 (tag "AI")  NetObject, kv_AIShooterAgent, kv_AIShooterHealth, kv_AIShooterWeapon,
//                        Ragdoll, Animator, SoundSource (shots), HealthBar (with `health_bar`)
//     AimTarget          the chest, where others aim
//     GrenadePoint       where grenades leave the hand
//     Model
//       LeftLeg, RightLeg               hit boxes (tag "AI")
//       UpperBody
//         Torso (main mesh), Head (x2), LeftArm, RightArm    hit boxes
//         Helmet, HelmetStripe, Armband, Visor               look only
//         Rifle / Carbine / Shotgun, each with its Muzzle    one shown at a time
#include "engine/template.hpp"
#include "core/kv_team.hpp"

#include <memory>

namespace engine {
class AnimationGraph;
}

namespace arena {

struct BotBodySettings {
  float health = 100.0f;
  float head_multiplier = 2.0f;
  /// A floating health bar over the bot (needs the scene's health canvas).
  bool health_bar = true;
  /// What only a watcher needs: the animator and the shots' sound source.
  bool presentation = true;
};

/// The body of a bot of `team` (Delta and every team but Recon wear Delta's colour).
engine::Template bot_template(kit::Team team, const BotBodySettings& settings = {});

/// A round that flies and hits as the player's does, without tracer or trail (for a host that
/// nobody watches).
engine::Template unseen_round_template();

/// The bot's animation states (Idle, Walk, Run, Aim, Fire, Reload, Death) and the weapon's
/// parameters ("UpperState", "GunType", the trigger "Grenade").
std::shared_ptr<engine::AnimationGraph> bot_animation_graph();

}  // namespace arena
