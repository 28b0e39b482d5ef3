#include "core/preloader.hpp"

#include "core/game_services.hpp"
#include "core/save_manager.hpp"
#include "core/saved_keys.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "core/look_settings.hpp"
#include "core/weapon_catalogue.hpp"

#include <stdexcept>

namespace core {

using namespace keys;

void Preloader::on_create() { engine().device().set_keep_screen_awake(true); }

void Preloader::on_start() {
  auto& prefs = engine().prefs();
  kOnceMulti.write(prefs, 1);
  kWeaponPopCount.write(prefs, 0);
  if (kFirstTime1.read(prefs) == -1) {
    kOnceShow.write(prefs, 1);
  } else {
    first_run();
  }
  auto& device = engine().device();
  if (device.memory_megabytes() <= kSmallDeviceMegabytes) {
    device.set_auto_rotation_allowed(engine::ScreenOrientation::LandscapeLeft, true);
    device.set_orientation(engine::ScreenOrientation::LandscapeLeft);
  }
  register_routine("LoadScene", [this] { return LoadScene(); });
  start_routine("LoadScene");
}

void Preloader::first_run() {
  // The carried-over weapons go first: the catalogue is stored whole and atomically, and marking
  // the same records again grants nothing twice, so a start killed after it simply runs again.
  const SaveState* legacy = legacy_record_to_import();
  if (legacy) {
    for (int bit = 1; bit <= 9; ++bit)
      if (SaveManager::Instance.get()->isWeaponUnlocked(bit)) ++weaponCount;
    if (weaponCount >= 2) mark_imported_weapons();
  }
  // Then the defaults, the imported gold and supplies and the first-run marker in one commit, the
  // marker last: a start killed before the commit leaves no trace and is a first start again.
  auto& prefs = engine().prefs();
  prefs.transaction([&] {
    write_first_run_defaults();
    if (legacy) import_legacy_keys(*legacy);
    kFirstTime1.write(prefs, -1);
  });
}

void Preloader::write_first_run_defaults() {
  auto& prefs = engine().prefs();
  kGold.write(prefs, 20);
  kQualitySetting.write(prefs, 1);
  kFireMode.write(prefs, 1);
  kLevel.write(prefs, 1);
  kCurrentLevel.write(prefs, 1);
  kNextLevel.write(prefs, 1);
  kXP.write(prefs, 2);
  kMouseSensitivity.write(prefs, 0.6f);
  kSound.write(prefs, 0.4f);
  kMusic.write(prefs, 0.4f);
  kQuickPlay.write(prefs, 0);
  kMultiCount.write(prefs, 1);
  kVoskSettingsSensitivity.write(prefs, kit::kDefaultLookSensitivity);
  kVoskSettingsSensitivityAim.write(prefs, kit::aim_sensitivity_for(kit::kDefaultLookSensitivity));
}

const SaveState* Preloader::legacy_record_to_import() const {
  SaveManager* manager = SaveManager::Instance.get();
  if (!manager) {
    // The first scene is meant to hold the manager; without it there is nothing to import.
    engine::log::warn("start-up found no legacy saved-state manager; nothing is imported");
    return nullptr;
  }
  return manager->state.loadFirstTime == 1 ? &manager->state : nullptr;
}

void Preloader::import_legacy_keys(const SaveState& legacy) {
  auto& prefs = engine().prefs();
  if (legacy.cash != 0) kGold.write(prefs, legacy.cash <= 99 ? 1 : legacy.cash / 100);
  if (legacy.grenade != 0) kGrenade.write(prefs, legacy.grenade);
  if (legacy.medicKit != 0) kInjection.write(prefs, legacy.medicKit);
  SaveManager::Instance.get()->Save();
}

void Preloader::mark_imported_weapons() {
  // The main menu opens whatever happens here: a catalogue failure only loses the carried-over weapons.
  if (!LoadFile()) return;
  using weapons::WeaponKind;
  struct Grant {
    int from_count;
    WeaponKind kind;
    std::size_t index;
    bool equip;
  };
  static constexpr Grant kGrants[] = {
      {2, WeaponKind::Rifle, 0, false},  {2, WeaponKind::ShotGun, 1, true}, {3, WeaponKind::Rifle, 1, false},
      {4, WeaponKind::Pistol, 1, false}, {5, WeaponKind::Mini, 1, false},   {6, WeaponKind::Sniper, 0, false},
      {7, WeaponKind::Sniper, 1, false},
  };
  for (const Grant& grant : kGrants) {
    if (weaponCount < grant.from_count) continue;
    weapons::Weapons* record = weapons::find_record(_weapons.weapons, {grant.kind, grant.index});
    if (!record) {
      engine::log::warn("the weapon catalogue has no record {} in the group the legacy import grants from",
                        grant.index);
      continue;
    }
    record->price = 0;
    record->buy = true;
    if (grant.equip) record->equiped = true;
  }
  SaveFile();
}

bool Preloader::LoadFile() {
  try {
    _weapons = weapons::load_weapon_catalogue(GameServices::of(engine()).data_files(), engine().prefs(),
                                              engine().resources());
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the weapon catalogue could not be loaded: {}", e.what());
    return false;
  }
}

bool Preloader::SaveFile() {
  try {
    weapons::save_weapon_catalogue(GameServices::of(engine()).data_files(), _weapons);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the weapon catalogue could not be saved: {}", e.what());
    return false;
  }
}

std::vector<std::filesystem::path> Preloader::persistentDataPaths() {
  return GameServices::of(engine()).data_files().persistentDataPaths();
}

engine::Routine Preloader::LoadScene() {
  co_await engine::wait_seconds(delayTime);
  // Start-up has done its work: this state is the one a damaged store is restored to.
  engine().prefs().back_up();
  engine().load_scene(nextScene);
}

}  // namespace core
