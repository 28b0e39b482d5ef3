#pragma once
// Builds the first-person gun rig under the player camera: the gun manager with every gun of the
// gun set (inactive, each with its model, muzzle point, effects, sounds and weapon animator), the
// head animator, the throw point, the rig's audio source, the recoil, sway and bob pivots, the
// weapon and player sync stand-ins, the camera shaker, and the scene's weapon HUD and helpers
// when the scene has none yet (crosshair, player interface, loadout display, weapon switcher,
// touch controls, auto-fire sensor, pick-up manager, object pool).
#include <vector>

namespace engine {
class Entity;
}

namespace weapons {

class kv_Gun;
struct GunProfile;
class kv_GunManager;

struct GunRigOptions {
  /// Guns to build, by identifier; empty builds the whole gun set.
  std::vector<int> gunIds;
  /// Seconds between putting a gun away and drawing the next.
  float switchTime = 0.6f;
  float pickUpTime = 1.2f;
};

struct GunRig {
  kv_GunManager* manager = nullptr;
  engine::Entity* rig = nullptr;
  std::vector<kv_Gun*> guns;
};

/// Builds the rig as a child of `player_camera` (which should carry the engine Camera). The loadout
/// is read from the weapon catalogue when the rig wakes.
GunRig build_gun_rig(engine::Entity& player_camera, const GunRigOptions& options = {});
/// Gives a gun object the settings of `profile` (not its sounds, model or rig parts).
void apply_gun_profile(kv_Gun& gun, const GunProfile& profile);

}  // namespace weapons
