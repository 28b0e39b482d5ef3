/*
 * Holds one saved record in memory and carries it to and from a single enciphered key. Creation
 * registers the instance and then loads. Later changes, such as an unlocked weapon, stay in memory
 * until Save runs, and ResetSave deletes the key without touching the record in memory.
 */
#include "core/save_manager.hpp"

#include "core/game_services.hpp"
#include "core/legacy_cipher.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <stdexcept>

namespace core {

void SaveManager::on_create() {
  // A rejected duplicate leaves before Load, so it neither reads nor writes the key.
  if (!engine::register_single_instance(Instance, *this)) return;
  Load();
}

void SaveManager::Load() {
  auto& prefs = engine().prefs();
  if (!keys::kSave.exists(prefs)) {
    state = SaveState{};
    Save();
    return;
  }
  std::string reason;
  auto record = decode_legacy_record(keys::kSave.read(prefs), GameServices::of(engine()).legacy_cipher(), &reason);
  if (!record) {
    // Never overwrite a record we could not read: a later version with the right settings may.
    engine::log::warn("the legacy saved record could not be read ({}); no legacy record is imported", reason);
    state = SaveState{};
    return;
  }
  state = *record;
}

void SaveManager::Save() {
  try {
    keys::kSave.write(engine().prefs(), encode_legacy_record(state, GameServices::of(engine()).legacy_cipher()));
  } catch (const std::exception& e) {
    engine::log::error("the legacy saved record could not be written: {}", e.what());
  }
}

bool SaveManager::isWeaponUnlocked(int index) const {
  if (index < 0 || index > 31) return false;
  // Shifting as unsigned keeps bit 31 an ordinary bit. With weaponUnlocked 5 (binary 101), indices
  // 0 and 2 answer true and index 1 false.
  return (static_cast<std::uint32_t>(state.weaponUnlocked) >> index) & 1u;
}

void SaveManager::UnlockWeapon(int index) {
  if (index < 0 || index > 31) return;
  state.weaponUnlocked = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.weaponUnlocked) | (1u << index));
}

void SaveManager::ResetSave() { keys::kSave.remove(engine().prefs()); }

}  // namespace core
