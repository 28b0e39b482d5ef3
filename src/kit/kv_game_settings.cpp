/*
 * Looks up weapon entries by GunID and holds the class-wide settings, which start from the default
 * weapon table.
 */
#include "kit/kv_game_settings.hpp"

#include "engine/statics.hpp"
#include "core/gun_set.hpp"

namespace kit {

const weapons::kv_GunInfo& kv_GameSettings::GetGunInfo(int gun_id) const {
  // Static, so the returned reference stays valid after the call.
  static const weapons::kv_GunInfo kEmpty{};
  if (Weapons.empty()) return kEmpty;
  if (gun_id < 0 || gun_id >= static_cast<int>(Weapons.size())) return Weapons.front();
  return Weapons[static_cast<std::size_t>(gun_id)];
}

weapons::kv_GunInfo* kv_GameSettings::GunInfoRef(int gun_id) {
  if (Weapons.empty()) return nullptr;
  // A write through an out-of-range identifier lands on the first weapon, matching what GetGunInfo
  // reads for it.
  if (gun_id < 0 || gun_id >= static_cast<int>(Weapons.size())) return &Weapons.front();
  return &Weapons[static_cast<std::size_t>(gun_id)];
}

kv_GameSettings kv_GameSettings::Defaults() {
  kv_GameSettings settings;
  settings.Weapons = weapons::default_weapon_table();
  return settings;
}

kv_GameSettings& kv_GameSettings::Instance() {
  static engine::ResettableStatic<kv_GameSettings> instance{Defaults()};
  return instance.get();
}

}  // namespace kit
