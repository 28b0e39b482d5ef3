#pragma once
// The legacy saved-state manager: keeps the older version's record ("save") so start-up can import
// an old player's gold, supplies and weapons once.
#include "core/save_state.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace core {

class SaveManager : public engine::Component {
 public:
  /// The one live manager; a second one destroys itself when created.
  static inline engine::WeakRef<SaveManager> Instance;

  SaveState state;

  /// Registers the manager and loads the record (before any start step of the first scene).
  void on_create() override;

  /// Reads the record from the key "save"; when absent, keeps the defaults and saves them at once.
  /// A record that does not decode is logged and treated as no legacy record (and left untouched).
  void Load();
  /// Enciphers the record into the key "save".
  void Save();
  bool isWeaponUnlocked(int index) const;
  void UnlockWeapon(int index);
  /// Deletes the key "save".
  void ResetSave();
};

}  // namespace core
