/*
 * Builds the fixed table of guns that other code looks up by identifier. One builder per gun
 * family combines a few arguments with values the family shares, and a matching model function
 * supplies the solids; the grenade and the knife are filled in by hand. The list is built once and
 * kept for the life of the program, and both the lookup and the weapon table are derived from it.
 * A gun added to the list therefore shows up in all of them, provided its identifier is unique and
 * not negative.
 */
#include "core/gun_set.hpp"

#include "core/weapon_audio.hpp"

#include <algorithm>
#include <cmath>

namespace weapons {
namespace {

using Part = GunModelPart;
using Shape = GunModelPart::Shape;

constexpr glm::vec4 kGunmetal{0.16f, 0.17f, 0.19f, 1.0f};
constexpr glm::vec4 kSteel{0.42f, 0.44f, 0.47f, 1.0f};
constexpr glm::vec4 kPolymer{0.09f, 0.09f, 0.10f, 1.0f};
constexpr glm::vec4 kOlive{0.30f, 0.34f, 0.22f, 1.0f};
constexpr glm::vec4 kTan{0.56f, 0.46f, 0.32f, 1.0f};
constexpr glm::vec4 kWood{0.40f, 0.25f, 0.13f, 1.0f};

// Fills the weapon-table half of a profile. Several neighbouring arguments are plain numbers, so
// swapping two of them still compiles; keep the order damage, fire rate, reload, range, accuracy,
// weight, price. PickUpPrefab keeps its default.
kv_GunInfo entry(std::string name, GunType type, int damage, float fire_rate, float reload, int range,
                 int accuracy, float weight, int price, std::string icon) {
  kv_GunInfo info;
  info.Name = std::move(name);
  info.Type = type;
  info.Damage = damage;
  info.FireRate = fire_rate;
  info.ReloadTime = reload;
  info.Range = range;
  info.Accuracy = accuracy;
  info.Weight = weight;
  info.Price = price;
  info.GunIcon = std::move(icon);
  return info;
}

// The first box ends at z = 0.05 + 0.23 = 0.28, and the barrel's centre is placed half its length
// beyond that, so either length starts flush with the box. The long one runs from 0.28 to 0.62.
// Cylinders are turned 90 degrees about x to lie along the gun's z axis.
std::vector<Part> rifle_model(const glm::vec4& body, bool long_barrel) {
  const float barrel = long_barrel ? 0.34f : 0.28f;
  return {
      {Shape::Box, {0.07f, 0.10f, 0.46f}, {0.0f, 0.0f, 0.05f}, {}, body},
      {Shape::Cylinder, {0.014f, barrel, 0.0f}, {0.0f, 0.02f, 0.28f + barrel * 0.5f}, {90.0f, 0.0f, 0.0f}, kSteel},
      {Shape::Box, {0.05f, 0.16f, 0.07f}, {0.0f, -0.12f, 0.08f}, {-12.0f, 0.0f, 0.0f}, kPolymer},
      {Shape::Box, {0.06f, 0.09f, 0.22f}, {0.0f, -0.02f, -0.28f}, {}, kPolymer},
      {Shape::Box, {0.03f, 0.04f, 0.12f}, {0.0f, 0.07f, 0.04f}, {}, kGunmetal},
  };
}

std::vector<Part> minigun_model(const glm::vec4& body) {
  std::vector<Part> parts = {
      {Shape::Box, {0.14f, 0.16f, 0.34f}, {0.0f, -0.02f, 0.0f}, {}, body},
      {Shape::Box, {0.16f, 0.14f, 0.18f}, {0.0f, -0.16f, -0.02f}, {}, kGunmetal},
      {Shape::Box, {0.03f, 0.12f, 0.05f}, {0.0f, 0.10f, -0.05f}, {}, kPolymer},
  };
  // Six barrels sit 60 degrees apart on a circle of radius 0.035 around the z axis. Neighbouring
  // centres are then also 0.035 apart, which leaves a gap of 0.011 between cylinders of radius
  // 0.012; a thicker barrel needs a wider circle.
  for (int i = 0; i < 6; ++i) {
    const float a = glm::radians(60.0f * static_cast<float>(i));
    parts.push_back({Shape::Cylinder, {0.012f, 0.42f, 0.0f},
                     {std::cos(a) * 0.035f, 0.0f + std::sin(a) * 0.035f, 0.38f}, {90.0f, 0.0f, 0.0f}, kSteel});
  }
  return parts;
}

// Here the body colour goes only to the last two boxes; the receiver box stays gunmetal. The upper
// cylinder ends at z = 0.40 + 0.23 = 0.63, just short of the muzzle point that shotgun() sets at
// 0.64.
std::vector<Part> shotgun_model(const glm::vec4& body) {
  return {
      {Shape::Box, {0.07f, 0.09f, 0.36f}, {0.0f, 0.0f, 0.0f}, {}, kGunmetal},
      {Shape::Cylinder, {0.018f, 0.46f, 0.0f}, {0.0f, 0.025f, 0.40f}, {90.0f, 0.0f, 0.0f}, kSteel},
      {Shape::Cylinder, {0.016f, 0.36f, 0.0f}, {0.0f, -0.015f, 0.36f}, {90.0f, 0.0f, 0.0f}, kGunmetal},
      {Shape::Box, {0.06f, 0.06f, 0.16f}, {0.0f, -0.02f, 0.38f}, {}, body},
      {Shape::Box, {0.06f, 0.11f, 0.26f}, {0.0f, -0.04f, -0.28f}, {-6.0f, 0.0f, 0.0f}, body},
  };
}

// The first cylinder ends at z = 0.52 + 0.26 = 0.78, exactly the muzzle z in sniper(). The second
// one lies at y = 0.10, which the aim position's y of -0.1 cancels, so moving either means
// adjusting the other.
std::vector<Part> sniper_model(const glm::vec4& body) {
  return {
      {Shape::Box, {0.07f, 0.09f, 0.52f}, {0.0f, 0.0f, 0.0f}, {}, body},
      {Shape::Cylinder, {0.013f, 0.52f, 0.0f}, {0.0f, 0.02f, 0.52f}, {90.0f, 0.0f, 0.0f}, kSteel},
      {Shape::Cylinder, {0.026f, 0.26f, 0.0f}, {0.0f, 0.10f, 0.04f}, {90.0f, 0.0f, 0.0f}, kPolymer},
      {Shape::Box, {0.04f, 0.10f, 0.06f}, {0.0f, -0.11f, 0.06f}, {}, kGunmetal},
      {Shape::Box, {0.06f, 0.12f, 0.28f}, {0.0f, -0.03f, -0.36f}, {}, body},
  };
}

// The short cylinder reaches z = 0.125 + 0.015 = 0.14, and pistol() puts the muzzle at 0.15 on the
// same height of 0.035.
std::vector<Part> pistol_model(const glm::vec4& body) {
  return {
      {Shape::Box, {0.04f, 0.05f, 0.19f}, {0.0f, 0.03f, 0.02f}, {}, body},
      {Shape::Box, {0.035f, 0.12f, 0.05f}, {0.0f, -0.06f, -0.04f}, {-14.0f, 0.0f, 0.0f}, kPolymer},
      {Shape::Cylinder, {0.008f, 0.03f, 0.0f}, {0.0f, 0.035f, 0.125f}, {90.0f, 0.0f, 0.0f}, kSteel},
  };
}

// The steel box spans z = 0.02 to 0.20, so its tip is the point the knife's profile uses as its
// muzzle.
std::vector<Part> knife_model() {
  return {
      {Shape::Box, {0.02f, 0.03f, 0.12f}, {0.0f, 0.0f, -0.04f}, {}, kPolymer},
      {Shape::Box, {0.006f, 0.035f, 0.18f}, {0.0f, 0.005f, 0.11f}, {}, kSteel},
      {Shape::Box, {0.04f, 0.05f, 0.012f}, {0.0f, 0.0f, 0.025f}, {}, kGunmetal},
  };
}

std::vector<Part> grenade_model() {
  return {
      {Shape::Sphere, {0.045f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {}, kOlive},
      {Shape::Box, {0.02f, 0.03f, 0.02f}, {0.0f, 0.05f, 0.0f}, {}, kSteel},
  };
}

// The flag b selects the second variant: a longer barrel, accuracy 80 in place of 75, its own
// icon, a slightly lower spread limit and a little more recoil. The remaining tuning is common to
// both rifles.
GunProfile rifle(int id, std::string name, int damage, float rate, int range, const glm::vec4& body, bool b,
              std::string_view clip) {
  // Fields not assigned below keep the defaults of GunProfile. For a rifle that includes all three
  // fire modes being on and a draw length of 0.6, so changing a default in the header also changes
  // these guns.
  GunProfile s;
  s.id = id;
  s.info = entry(std::move(name), GunType::Machinegun, damage, rate, 2.2f, range, b ? 80 : 75, 3.4f, 0,
                 b ? "icon_rifle_b" : "icon_rifle_a");
  s.bulletsPerClip = 30;
  s.numberOfClips = 4;
  s.maxNumberOfClips = 8;
  // Steady: a tight first shot that opens up over four or five shots of a held trigger.
  s.baseSpread = 0.6f;
  s.maxSpread = b ? 2.3f : 2.5f;
  s.spreadPerSecond = 0.08f;
  s.decreaseSpreadPerSec = 0.15f;
  s.RecoilAmount = b ? 2.2f : 2.0f;
  s.RecoilSpeed = 3.0f;
  s.ShakeIntense = 0.02f;
  s.AimFog = 45.0f;
  s.AimSmooth = 10.0f;
  s.bulletSpeed = 220.0f;
  s.impactForce = 50;
  s.CrossHairScale = 8.0f;
  s.roundsPerBurst = 3;
  s.lagBetweenShots = 0.07f;
  s.hipPosition = {0.2f, -0.22f, 0.42f};
  s.aimPosition = {0.0f, -0.115f, 0.3f};
  // Repeats the barrel lengths of rifle_model, because the muzzle has to follow the barrel: the
  // long one ends at 0.62 and the muzzle sits at 0.64. Change both places together.
  s.muzzle = {0.0f, 0.02f, 0.3f + (b ? 0.34f : 0.28f)};
  s.fireClip = std::string(clip);
  s.reloadClip = std::string(audio::kReload1);
  s.reload2Clip = std::string(audio::kReload2);
  s.reload3Clip = std::string(audio::kReload3);
  s.parts = rifle_model(body, b);
  return s;
}

// The identifier also picks the icon: 10 gets the first, any other value the second. A third
// minigun would need its own case here.
GunProfile minigun(int id, std::string name, int damage, float rate, int range, const glm::vec4& body,
                std::string_view clip) {
  GunProfile s;
  s.id = id;
  s.info = entry(std::move(name), GunType::Machinegun, damage, rate, 3.5f, range, 45, 11.0f, 0,
                 id == 10 ? "icon_minigun_a" : "icon_minigun_b");
  // With 100 rounds to a magazine, the reserve of 2 magazines is 200 rounds and the upper limit of
  // 4 is 400.
  s.bulletsPerClip = 100;
  s.numberOfClips = 2;
  s.maxNumberOfClips = 4;
  // Suppressive: wide from the first shot and much wider within half a second.
  s.baseSpread = 1.0f;
  s.maxSpread = 5.0f;
  s.spreadPerSecond = 0.15f;
  s.decreaseSpreadPerSec = 0.2f;
  s.RecoilAmount = 1.2f;
  s.RecoilSpeed = 4.0f;
  s.ShakeIntense = 0.025f;
  s.AimFog = 55.0f;
  s.AimSmooth = 6.0f;
  s.bulletSpeed = 200.0f;
  s.impactForce = 40;
  s.CrossHairScale = 12.0f;
  // The defaults turn every fire mode on, so the two unwanted ones have to be cleared for the gun
  // to be automatic only.
  s.CanAuto = true;
  s.CanSemi = false;
  s.CanSingle = false;
  s.hipPosition = {0.22f, -0.28f, 0.4f};
  s.aimPosition = {0.1f, -0.2f, 0.34f};
  s.muzzle = {0.0f, 0.0f, 0.6f};
  // The longest draw of the set; the pistols take half of it.
  s.drawLength = 0.9f;
  s.fireClip = std::string(clip);
  s.reloadClip = std::string(audio::kReload1);
  s.reload2Clip = std::string(audio::kReload2);
  s.reload3Clip = std::string(audio::kReload3);
  s.parts = minigun_model(body);
  return s;
}

// The damage argument is for one pellet, not for the shot: at 12 damage and 10 pellets a full hit
// is worth 120. The identifier selects both the reload time and the icon, with 3 as the special
// case and any other value falling to the second variant.
GunProfile shotgun(int id, std::string name, int pellet_damage, float rate, int magazine, int range,
                const glm::vec4& body, std::string_view clip) {
  GunProfile s;
  s.id = id;
  // Reload time is per shell: shells go in one by one.
  s.info = entry(std::move(name), GunType::Shotgun, pellet_damage, rate, id == 3 ? 0.5f : 0.45f, range, 30, 3.6f, 0,
                 id == 3 ? "icon_shotgun_a" : "icon_shotgun_b");
  // The magazine size also scales the reserve, which is counted in magazines: 4 magazines of 6
  // make 24 shells, 4 of 8 make 32. Filling an empty magazine takes 6 * 0.5 = 3 seconds of shell
  // time for gun 3 and 8 * 0.45 = 3.6 for gun 4.
  s.bulletsPerClip = magazine;
  s.numberOfClips = 4;
  s.maxNumberOfClips = 8;
  s.pelletsPerShot = 10;
  // A cone of about five degrees: every pellet lands on a soldier at five metres, two or three at twenty.
  s.baseSpread = 3.0f;
  s.maxSpread = 3.5f;
  s.spreadPerSecond = 0.1f;
  s.decreaseSpreadPerSec = 0.1f;
  s.RecoilAmount = 8.0f;
  s.RecoilSpeed = 2.0f;
  s.ShakeIntense = 0.05f;
  s.AimFog = 55.0f;
  s.AimSmooth = 9.0f;
  s.bulletSpeed = 120.0f;
  s.impactForce = 30;
  s.delayForSecondFireSound = 0.35f;
  s.CrossHairScale = 18.0f;
  s.hipPosition = {0.2f, -0.23f, 0.4f};
  s.aimPosition = {0.0f, -0.12f, 0.28f};
  s.muzzle = {0.0f, 0.025f, 0.64f};
  s.drawLength = 0.65f;
  s.fireClip = std::string(clip);
  s.reloadClip = std::string(audio::kReload1);
  // The second and third reload sounds are a shell and a pump, where the magazine-fed families use
  // the general reload clips.
  s.reload2Clip = std::string(audio::kShellInsert);
  s.reload3Clip = std::string(audio::kPump);
  s.parts = shotgun_model(body);
  return s;
}

// Clips is the starting reserve, and the limit is derived from it as twice that number: 4
// magazines of 5 rounds start as 20 rounds and may grow to 40.
GunProfile sniper(int id, std::string name, int damage, float rate, int clips, int range, const glm::vec4& body,
               std::string_view clip) {
  GunProfile s;
  s.id = id;
  s.info = entry(std::move(name), GunType::Sniper, damage, rate, 2.8f, range, id == 8 ? 110 : 115, 6.5f, 0,
                 id == 8 ? "icon_sniper_a" : "icon_sniper_b");
  s.bulletsPerClip = 5;
  s.numberOfClips = clips;
  s.maxNumberOfClips = clips * 2;
  // Unreliable from the hip; through the scope the spread bounds drop to nothing.
  s.baseSpread = 1.5f;
  s.maxSpread = 3.0f;
  s.spreadPerSecond = 0.2f;
  s.decreaseSpreadPerSec = 0.1f;
  s.RecoilAmount = 10.0f;
  s.RecoilSpeed = 1.5f;
  s.ShakeIntense = 0.06f;
  s.AimFog = 20.0f;
  s.AimSmooth = 8.0f;
  s.bulletSpeed = 400.0f;
  s.impactForce = 120;
  s.delayForSecondFireSound = 0.45f;
  s.CrossHairScale = 6.0f;
  s.hipPosition = {0.2f, -0.22f, 0.42f};
  s.aimPosition = {0.0f, -0.1f, 0.22f};
  s.muzzle = {0.0f, 0.02f, 0.78f};
  s.drawLength = 0.8f;
  s.fireClip = std::string(clip);
  s.reloadClip = std::string(audio::kReload1);
  s.reload2Clip = std::string(audio::kReload2);
  s.reload3Clip = std::string(audio::kBolt);
  s.parts = sniper_model(body);
  return s;
}

// Differences between the two pistols come from two sources: arguments such as the burst flag, and
// tests for identifier 5 that set accuracy, icon and base spread. A new pistol with another
// identifier takes the values of the second one in those tests.
GunProfile pistol(int id, std::string name, int damage, float rate, int magazine, int range, bool burst,
               const glm::vec4& body, std::string_view clip) {
  GunProfile s;
  s.id = id;
  s.info = entry(std::move(name), GunType::Pistol, damage, rate, 1.6f, range, id == 5 ? 70 : 75, 1.0f, 0,
                 id == 5 ? "icon_pistol_a" : "icon_pistol_b");
  s.bulletsPerClip = magazine;
  s.numberOfClips = 5;
  s.maxNumberOfClips = 10;
  // A touch less steady than a rifle; the heavier pistol a touch steadier than the light one.
  s.baseSpread = id == 5 ? 0.75f : 0.65f;
  s.maxSpread = 2.0f;
  s.spreadPerSecond = 0.3f;
  s.decreaseSpreadPerSec = 0.1f;
  s.RecoilAmount = 3.0f;
  s.RecoilSpeed = 3.0f;
  s.ShakeIntense = 0.015f;
  s.AimFog = 50.0f;
  s.AimSmooth = 12.0f;
  s.bulletSpeed = 180.0f;
  s.impactForce = 35;
  s.CrossHairScale = 7.0f;
  // The heavier pistol also fires three-round bursts.
  s.CanAuto = false;
  // CanSemi is the burst mode, so only the pistol built with the burst flag keeps it.
  s.CanSemi = burst;
  s.CanSingle = true;
  s.roundsPerBurst = 3;
  s.lagBetweenShots = 0.08f;
  s.hipPosition = {0.16f, -0.18f, 0.36f};
  s.aimPosition = {0.0f, -0.085f, 0.28f};
  s.muzzle = {0.0f, 0.035f, 0.15f};
  s.drawLength = 0.45f;
  s.fireClip = std::string(clip);
  s.reloadClip = std::string(audio::kReload1);
  s.reload2Clip = std::string(audio::kReload2);
  s.reload3Clip = std::string(audio::kReload3);
  s.parts = pistol_model(body);
  return s;
}

// The guns are listed in identifier order for the reader's sake only: the lookup compares
// identifiers and the weapon table is indexed by them, so position carries no meaning.
std::vector<GunProfile> build_set() {
  std::vector<GunProfile> set;

  GunProfile grenade;
  grenade.id = 0;
  // Damage at the centre of the blast; the blast radius and fuse are the projectile's.
  grenade.info = entry("Frag Grenade", GunType::Grenade, 100, 1.0f, 1.0f, 8, 0, 0.4f, 0, "icon_grenade");
  grenade.bulletsPerClip = 1;  // replaced by the saved "Grenade" count in a mission
  // No reserve and no reload clips: the three clip names stay empty strings.
  grenade.numberOfClips = 0;
  grenade.maxNumberOfClips = 0;
  // The profile defaults have a spread of 1 to 4, so a thrown weapon must set all four spread
  // values to zero explicitly.
  grenade.baseSpread = grenade.maxSpread = 0.0f;
  grenade.spreadPerSecond = grenade.decreaseSpreadPerSec = 0.0f;
  grenade.RecoilAmount = 1.0f;
  grenade.ShakeIntense = 0.01f;
  grenade.bulletSpeed = 14.0f;
  grenade.impactForce = 20;
  grenade.DelayFire = 0.5f;
  grenade.CrossHairScale = 6.0f;
  grenade.CanAuto = grenade.CanSemi = grenade.CanSingle = false;
  grenade.hipPosition = {0.18f, -0.2f, 0.35f};
  // Copied from the hip so that aiming does not shift the grenade; the default aim position would
  // bring it to the centre.
  grenade.aimPosition = grenade.hipPosition;
  grenade.muzzle = {0.0f, 0.05f, 0.25f};
  grenade.drawLength = 0.35f;
  grenade.fireClip = std::string(audio::kGrenadeThrow);
  grenade.parts = grenade_model();
  set.push_back(grenade);

  // The numbers are damage, seconds between shots and range. Damage divided by the interval
  // compares guns: 22 / 0.10 is 220 per second for the first rifle, 26 / 0.09 about 289 for the
  // second.
  set.push_back(rifle(1, "Halyard R30", 22, 0.10f, 70, kOlive, false, audio::kFireRifleA));
  set.push_back(rifle(2, "Bastion R30", 26, 0.09f, 75, kTan, true, audio::kFireRifleB));
  set.push_back(shotgun(3, "Breaker S6", 12, 0.8f, 6, 15, kWood, audio::kFireShotgunA));
  set.push_back(shotgun(4, "Warden S8", 14, 0.7f, 8, 18, kPolymer, audio::kFireShotgunB));
  set.push_back(pistol(5, "Kestrel P12", 18, 0.2f, 12, 40, false, kGunmetal, audio::kFirePistolA));
  set.push_back(pistol(6, "Kestrel P15", 24, 0.18f, 15, 45, true, kTan, audio::kFirePistolB));

  GunProfile knife;
  knife.id = 7;
  // Range 2 is the reach of the strike, and the reload time is zero because the knife has no
  // reload.
  knife.info = entry("Gutter Knife", GunType::Knife, 60, 0.6f, 0.0f, 2, 100, 0.3f, 0, "icon_knife");
  knife.bulletsPerClip = 1;  // never spent: a knife is always ready
  knife.numberOfClips = 0;
  knife.maxNumberOfClips = 0;
  knife.baseSpread = knife.maxSpread = 0.0f;
  knife.spreadPerSecond = knife.decreaseSpreadPerSec = 0.0f;
  knife.RecoilAmount = 1.0f;
  knife.ShakeIntense = 0.02f;
  knife.CrossHairScale = 4.0f;
  knife.CanAuto = knife.CanSemi = knife.CanSingle = false;
  knife.hipPosition = {0.18f, -0.2f, 0.4f};
  knife.aimPosition = knife.hipPosition;
  knife.muzzle = {0.0f, 0.0f, 0.2f};
  knife.drawLength = 0.35f;
  knife.fireClip = std::string(audio::kKnifeSwing);
  knife.parts = knife_model();
  set.push_back(knife);

  set.push_back(sniper(8, "Longreach L5", 90, 1.2f, 4, 110, kOlive, audio::kFireSniperA));
  set.push_back(sniper(9, "Meridian L5", 120, 1.0f, 5, 118, kPolymer, audio::kFireSniperB));
  // Low damage is offset by the interval: 14 / 0.05 gives 280 per second, and 100 rounds last 5
  // seconds of held fire.
  set.push_back(minigun(10, "Squall M100", 14, 0.05f, 60, kGunmetal, audio::kFireMinigunA));
  set.push_back(minigun(11, "Tempest M100", 16, 0.045f, 62, kTan, audio::kFireMinigunB));
  return set;
}

}  // namespace

// Built on the first call, which the language makes safe across threads, and never changed
// afterwards. References and pointers into it stay valid until the program ends.
const std::vector<GunProfile>& gun_set() {
  static const std::vector<GunProfile> set = build_set();
  return set;
}

// Compares identifiers one by one, so a gap or an unknown value yields null and callers must
// check. The pointer refers to the shared set and must not be deleted.
const GunProfile* find_gun_profile(int id) {
  for (const GunProfile& profile : gun_set())
    if (profile.id == id) return &profile;
  return nullptr;
}

// Returns a fresh copy, so rewriting a gun's type in the table leaves the profiles untouched. The
// size is the highest identifier plus one, here 12, and an identifier with no gun would leave a
// default entry that keeps later indices right.
std::vector<kv_GunInfo> default_weapon_table() {
  std::vector<kv_GunInfo> table;
  int highest = 0;
  for (const GunProfile& profile : gun_set()) highest = std::max(highest, profile.id);
  table.resize(static_cast<std::size_t>(highest) + 1);
  for (const GunProfile& profile : gun_set()) table[static_cast<std::size_t>(profile.id)] = profile.info;
  return table;
}

}  // namespace weapons
