#pragma once
// The store's list prices, in one place. They are paced against what the game pays: an
// autoplayed campaign with a retrying player earns 1,700 to 2,000 gold in all, most of it spent on
// briefing packs, the daily bonus adds 112 gold over its week, and the arena's match pay comes on
// top. At these prices a campaign player owns four or five of the nine guns on sale by the last
// mission (the knife is also the day-6 reward), and the rest is what the arena is for.
#include "economy/store_positions.hpp"

#include <array>

namespace economy {

/// Gold by full-view position; positions 0 and 8 (the first minigun and pistol) ship owned.
inline constexpr std::array<int, kStoreWeaponCount> kListPrices = {
    0,     // Squall M100 minigun (owned from the start)
    350,   // Halyard R30 rifle
    550,   // Bastion R30 rifle
    700,   // Tempest M100 minigun
    400,   // Breaker S6 shotgun (the day-3 rental)
    600,   // Warden S8 shotgun (the day-7 rental)
    800,   // Longreach L5 sniper rifle
    1100,  // Meridian L5 sniper rifle
    0,     // Kestrel P12 pistol (owned from the start)
    200,   // Kestrel P15 pistol
    150,   // Gutter Knife (also the day-6 reward)
};

inline constexpr int list_price(int weapon_position) {
  return weapon_position >= 0 && weapon_position < kStoreWeaponCount
             ? kListPrices[static_cast<std::size_t>(weapon_position)]
             : 0;
}

}  // namespace economy
