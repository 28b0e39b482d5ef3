/*
 * Passes the next and previous buttons to the first gun manager found, dropping the press when
 * there is none or its CanSwich is false; ShowPreview just records the icon and counts the call.
 */
#include "weapons/kv_weapon_switcher.hpp"

#include "engine/engine.hpp"
#include "weapons/kv_gun_manager.hpp"

namespace weapons {

kv_WeaponSwitcher* kv_WeaponSwitcher::Find(engine::Engine& engine) {
  return engine.find_first<kv_WeaponSwitcher>(true);
}

void kv_WeaponSwitcher::ShowPreview(const std::string& icon) {
  previewIcon = icon;
  ++previews;
}

void kv_WeaponSwitcher::OnNext() {
  if (auto* manager = engine().find_first<weapons::kv_GunManager>(); manager && manager->CanSwich)
    manager->SwitchNext();
}

void kv_WeaponSwitcher::OnPrevious() {
  if (auto* manager = engine().find_first<weapons::kv_GunManager>(); manager && manager->CanSwich)
    manager->SwitchPrevious();
}

}  // namespace weapons
