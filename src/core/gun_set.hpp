#pragma once
// The player's gun set: one gun per catalogue identifier (0 grenade, 1 and 2 rifles, 3 and 4
// shotguns, 5 and 6 pistols, 7 knife, 8 and 9 sniper rifles, 10 and 11 miniguns), with its
// weapon-table entry, its gun-object settings, its sounds and a model of simple parts. All tuning
// of the guns lives here.
#include "core/kv_gun_info.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace weapons {

/// One solid of a gun's model, in the gun's local space.
struct GunModelPart {
  enum class Shape { Box, Cylinder, Sphere };
  Shape shape = Shape::Box;
  glm::vec3 size{0.1f};          ///< box edges; cylinder (radius, height, -); sphere (radius, -, -)
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};         ///< degrees
  glm::vec4 color{0.2f, 0.2f, 0.22f, 1.0f};
};

struct GunProfile {
  int id = 0;
  kv_GunInfo info;

  int bulletsPerClip = 30;
  int numberOfClips = 4;  ///< reserve in magazines (converted to rounds with loose-round ammunition)
  int maxNumberOfClips = 8;
  float baseSpread = 1.0f, maxSpread = 4.0f, spreadPerSecond = 0.2f, decreaseSpreadPerSec = 0.5f;
  float RecoilAmount = 5.0f, RecoilSpeed = 2.0f;
  float ShakeIntense = 0.03f;
  float AimFog = 50.0f;
  float AimSmooth = 10.0f;
  float bulletSpeed = 200.0f;
  int impactForce = 50;
  int pelletsPerShot = 10;
  float delayForSecondFireSound = 5.0f;
  int roundsPerBurst = 3;
  float lagBetweenShots = 0.08f;
  float CrossHairScale = 8.0f;
  float DelayFire = 0.85f;
  bool CanAuto = true, CanSemi = true, CanSingle = true;
  bool SplitReloadAnimation = false;
  glm::vec3 hipPosition{0.22f, -0.22f, 0.45f};
  glm::vec3 aimPosition{0.0f, -0.12f, 0.3f};
  glm::vec3 muzzle{0.0f, 0.0f, 0.5f};  ///< muzzle point in the gun's space
  float drawLength = 0.6f;
  std::string fireClip;
  std::string reloadClip, reload2Clip, reload3Clip;
  std::vector<GunModelPart> parts;
};

/// Every gun of the set, by identifier.
const std::vector<GunProfile>& gun_set();
/// The gun with `id`, or null.
const GunProfile* find_gun_profile(int id);
/// The weapon table indexed by GunID (entries 0 to 11).
std::vector<kv_GunInfo> default_weapon_table();

}  // namespace weapons
