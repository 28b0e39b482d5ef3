#pragma once
// The five statistics the store shows for a weapon, worked out from the gun it stands for (its
// profile in the gun set), so the bars tell the truth about how it fights: damage of one trigger
// pull (every pellet of a shotgun), range, mobility (lighter is quicker), accuracy and magazine.
// A record whose gun is not in the set shows its catalogue figures instead.
#include "core/weapons.hpp"

namespace weapons {
struct GunProfile;
}

namespace economy {

struct StoreFigures {
  float damage = 0.0f;
  float range = 0.0f;
  float mobility = 0.0f;
  float accuracy = 0.0f;
  float magazine = 0.0f;
};

/// The bars' full scales: a bar is filled to value / scale (at most full).
inline constexpr float kDamageScale = 200.0f;
inline constexpr float kRangeScale = 120.0f;
inline constexpr float kMobilityScale = 120.0f;
inline constexpr float kAccuracyScale = 120.0f;
inline constexpr float kMagazineScale = 300.0f;

/// The figures of a gun of the set.
StoreFigures figures_of(const weapons::GunProfile& gun);
/// The figures the store shows for a catalogue record.
StoreFigures store_figures(const weapons::Weapons& record);
/// The five bar fills, 0 to 1, in the order damage, range, mobility, accuracy, magazine.
struct StoreFills {
  float damage, range, mobility, accuracy, magazine;
};
StoreFills store_fills(const StoreFigures& figures);

}  // namespace economy
