#pragma once
// Queries over the weapon catalogue's three loadout groups (primary: rifles and minis; secondary:
// shotguns and snipers; support: pistols and melee), in the orders the gun manager and the mission
// briefing use, and equipping one record of a group.
#include "core/weapons_type.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace weapons {

/// The catalogue groups, in stored order.
enum class WeaponKind { Melee, Pistol, Rifle, Mini, ShotGun, Sniper };
/// The loadout slot a catalogue group fills.
enum class LoadoutGroup { Primary, Secondary, Support };

/// Gun given to the secondary slot when no secondary record is equipped.
inline constexpr int kDefaultSecondaryGunID = 3;

/// A record by its catalogue group and its position within that group.
struct WeaponRef {
  WeaponKind kind = WeaponKind::Melee;
  std::size_t index = 0;
  bool operator==(const WeaponRef&) const = default;
};

LoadoutGroup loadout_group(WeaponKind kind);

std::vector<Weapons>& records_of(WeaponsType& weapons, WeaponKind kind);
const std::vector<Weapons>& records_of(const WeaponsType& weapons, WeaponKind kind);
/// The record `ref` names, or null when its group has no such position.
Weapons* find_record(WeaponsType& weapons, WeaponRef ref);
const Weapons* find_record(const WeaponsType& weapons, WeaponRef ref);

/// The gun manager's pick: the last equipped record of the group's first kind (Rifle, ShotGun,
/// Melee), else the last equipped of its second kind (Mini, Sniper, Pistol); nothing when none is.
std::optional<WeaponRef> gun_manager_choice(const WeaponsType& weapons, LoadoutGroup group);
/// GunID the gun manager puts in the slot: the pick's `id`; for the secondary slot
/// kDefaultSecondaryGunID when nothing is equipped; nothing for an empty primary or support group.
std::optional<int> gun_manager_gun_id(const WeaponsType& weapons, LoadoutGroup group);

/// The briefing's pick, first equipped in: Rifle 1st, Mini 1st, Rifle 2nd, Mini 2nd (primary);
/// ShotGun 1st, Sniper 1st, ShotGun 2nd, Sniper 2nd (secondary; nothing hides the entry);
/// Pistol 1st, Pistol 2nd, Melee 1st (support; nothing shows no entry).
std::optional<WeaponRef> briefing_choice(const WeaponsType& weapons, LoadoutGroup group);

/// Equips `ref` and unequips every other record of its loadout group; records of the other groups
/// are left alone. False (and nothing changed) when `ref` names no record.
bool equip_in_group(WeaponsType& weapons, WeaponRef ref);

}  // namespace weapons
