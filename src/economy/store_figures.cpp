#include "economy/store_figures.hpp"

#include "core/gun_set.hpp"

#include <algorithm>
#include <cmath>

namespace economy {
namespace {

// A gun's weight slows the player: the knife at 0.3 kg is nearly free, the minigun's 11 kg halves
// the pace. 120 is the bar's full scale.
float mobility_of(float weight) { return std::round(120.0f / (1.0f + std::max(weight, 0.0f) / 10.0f)); }

float fill(float value, float scale) { return std::clamp(value / scale, 0.0f, 1.0f); }

}  // namespace

StoreFigures figures_of(const weapons::GunProfile& gun) {
  StoreFigures f;
  const bool shotgun = gun.info.Type == weapons::GunType::Shotgun;
  f.damage = static_cast<float>(gun.info.Damage * (shotgun ? std::max(gun.pelletsPerShot, 1) : 1));
  f.range = static_cast<float>(gun.info.Range);
  f.mobility = mobility_of(gun.info.Weight);
  f.accuracy = static_cast<float>(gun.info.Accuracy);
  // A knife has no magazine, whatever its gun object keeps for bookkeeping.
  f.magazine = gun.info.Type == weapons::GunType::Knife ? 0.0f : static_cast<float>(gun.bulletsPerClip);
  return f;
}

StoreFigures store_figures(const weapons::Weapons& record) {
  if (const weapons::GunProfile* gun = weapons::find_gun_profile(record.id)) return figures_of(*gun);
  return {record.damage, record.range, record.mobility, record.accuracy, record.ammo_Capacity};
}

StoreFills store_fills(const StoreFigures& f) {
  return {fill(f.damage, kDamageScale), fill(f.range, kRangeScale), fill(f.mobility, kMobilityScale),
          fill(f.accuracy, kAccuracyScale), fill(f.magazine, kMagazineScale)};
}

}  // namespace economy
