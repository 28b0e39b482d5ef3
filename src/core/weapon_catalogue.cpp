/*
 * Picks and equips records by loadout group, working only on the WeaponsType the caller passes in.
 * records_of turns a kind into its vector and find_record adds the bounds check; the choosing and
 * equipping functions are built on those two. The gun manager's search runs backwards through one
 * kind and then the other, while the briefing walks a fixed list of positions, so the two can
 * disagree when several records of a group are equipped.
 */
#include "core/weapon_catalogue.hpp"

#include <array>
#include <utility>

namespace weapons {
namespace {

// The two catalogue groups of each loadout group, the gun manager's preferred one first.
std::pair<WeaponKind, WeaponKind> kinds_of(LoadoutGroup group) {
  switch (group) {
    case LoadoutGroup::Primary: return {WeaponKind::Rifle, WeaponKind::Mini};
    case LoadoutGroup::Secondary: return {WeaponKind::ShotGun, WeaponKind::Sniper};
    case LoadoutGroup::Support: return {WeaponKind::Melee, WeaponKind::Pistol};
  }
  // Reached only by a value outside the enumerators.
  return {WeaponKind::Rifle, WeaponKind::Mini};
}

std::optional<WeaponRef> last_equipped(const WeaponsType& weapons, WeaponKind kind) {
  const std::vector<Weapons>& records = records_of(weapons, kind);
  // The index is unsigned, so it is tested before it is decremented: three records are visited as
  // 2, 1, 0, and an empty group is not entered at all.
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].equiped) return WeaponRef{kind, i};
  }
  return std::nullopt;
}

}  // namespace

LoadoutGroup loadout_group(WeaponKind kind) {
  switch (kind) {
    case WeaponKind::Rifle:
    case WeaponKind::Mini: return LoadoutGroup::Primary;
    case WeaponKind::ShotGun:
    case WeaponKind::Sniper: return LoadoutGroup::Secondary;
    case WeaponKind::Melee:
    case WeaponKind::Pistol: return LoadoutGroup::Support;
  }
  return LoadoutGroup::Support;
}

std::vector<Weapons>& records_of(WeaponsType& weapons, WeaponKind kind) {
  // as_const selects the const overload; without it this function would call itself forever.
  // Casting the result back is sound because the caller's object came in as non-const.
  return const_cast<std::vector<Weapons>&>(records_of(std::as_const(weapons), kind));
}

const std::vector<Weapons>& records_of(const WeaponsType& weapons, WeaponKind kind) {
  switch (kind) {
    case WeaponKind::Melee: return weapons.meleeWeapons;
    case WeaponKind::Pistol: return weapons.pistolWeapons;
    case WeaponKind::Rifle: return weapons.rifleWeapons;
    case WeaponKind::Mini: return weapons.miniWeapons;
    case WeaponKind::ShotGun: return weapons.shotWeapons;
    case WeaponKind::Sniper: return weapons.sniperWeapons;
  }
  return weapons.meleeWeapons;
}

Weapons* find_record(WeaponsType& weapons, WeaponRef ref) {
  return const_cast<Weapons*>(find_record(std::as_const(weapons), ref));
}

// The pointer leads into the group's vector, so adding or removing records there can leave it
// dangling.
const Weapons* find_record(const WeaponsType& weapons, WeaponRef ref) {
  const std::vector<Weapons>& records = records_of(weapons, ref.kind);
  return ref.index < records.size() ? &records[ref.index] : nullptr;
}

std::optional<WeaponRef> gun_manager_choice(const WeaponsType& weapons, LoadoutGroup group) {
  const auto [preferred, other] = kinds_of(group);
  if (auto ref = last_equipped(weapons, preferred)) return ref;
  return last_equipped(weapons, other);
}

std::optional<int> gun_manager_gun_id(const WeaponsType& weapons, LoadoutGroup group) {
  // The pick was just found in this same catalogue, so find_record cannot answer null here.
  if (auto ref = gun_manager_choice(weapons, group)) return find_record(weapons, *ref)->id;
  if (group == LoadoutGroup::Secondary) return kDefaultSecondaryGunID;
  return std::nullopt;
}

std::optional<WeaponRef> briefing_choice(const WeaponsType& weapons, LoadoutGroup group) {
  using K = WeaponKind;
  // With Mini 1st and Rifle 2nd both equipped, this order yields Mini 1st, whereas
  // gun_manager_choice yields Rifle 2nd because it exhausts the rifles first.
  static constexpr std::array<WeaponRef, 4> kPrimary{{{K::Rifle, 0}, {K::Mini, 0}, {K::Rifle, 1}, {K::Mini, 1}}};
  static constexpr std::array<WeaponRef, 4> kSecondary{
      {{K::ShotGun, 0}, {K::Sniper, 0}, {K::ShotGun, 1}, {K::Sniper, 1}}};
  static constexpr std::array<WeaponRef, 3> kSupport{{{K::Pistol, 0}, {K::Pistol, 1}, {K::Melee, 0}}};
  auto first_equipped = [&weapons](const auto& order) -> std::optional<WeaponRef> {
    for (const WeaponRef& ref : order) {
      // A position beyond the end of a short group gives null and is passed over.
      if (const Weapons* record = find_record(weapons, ref); record && record->equiped) return ref;
    }
    return std::nullopt;
  };
  switch (group) {
    case LoadoutGroup::Primary: return first_equipped(kPrimary);
    case LoadoutGroup::Secondary: return first_equipped(kSecondary);
    case LoadoutGroup::Support: return first_equipped(kSupport);
  }
  return std::nullopt;
}

bool equip_in_group(WeaponsType& weapons, WeaponRef ref) {
  Weapons* chosen = find_record(weapons, ref);
  // Checked before any flag is cleared, so a bad reference leaves the loadout as it was.
  if (!chosen) return false;
  const auto [first, second] = kinds_of(loadout_group(ref.kind));
  // Both kinds share one slot, so equipping a Mini must also unequip the Rifles. The chosen record
  // is cleared along with the rest, which is why its flag is set after the loop; the pointer stays
  // valid because no vector changes size.
  for (WeaponKind kind : {first, second}) {
    for (Weapons& record : records_of(weapons, kind)) record.equiped = false;
  }
  chosen->equiped = true;
  return true;
}

}  // namespace weapons
