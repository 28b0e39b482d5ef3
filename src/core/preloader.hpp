#pragma once
// Start-up: writes the first-run defaults of the saved keys, imports an older version's record once,
// fixes the orientation of small-memory devices and, after `delayTime`, backs the key store up and
// opens the main menu.
#include "core/save_state.hpp"
#include "engine/component.hpp"
#include "core/weapon_abstract.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace core {

class Preloader : public engine::Component {
 public:
  /// Seconds of game time before the main menu is loaded.
  float delayTime = 1.5f;
  /// Weapons unlocked in the legacy record (counted by the import).
  int weaponCount = 0;
  /// The catalogue copy loaded for the legacy import.
  weapons::WeaponAbstract _weapons;

  /// Devices with this much memory or less are held in landscape-left.
  static constexpr int kSmallDeviceMegabytes = 1999;
  static constexpr const char* kNextScene = "MainMenu";
  /// The scene start-up opens when its work is done (another one only when asked on the command line).
  std::string nextScene = kNextScene;

  void on_create() override;
  void on_start() override;

  /// Waits `delayTime` seconds of game time, then loads `nextScene` ("MainMenu").
  engine::Routine LoadScene();
  /// Loads the weapon catalogue into `_weapons`; answers false (logged) when it cannot.
  bool LoadFile();
  /// Saves `_weapons`; answers false (logged) when it cannot.
  bool SaveFile();

  /// The data file store's directory list (the same list for every owner).
  std::vector<std::filesystem::path> persistentDataPaths();

 private:
  void first_run();
  void write_first_run_defaults();
  /// The legacy record when it still has to be imported, else null.
  const SaveState* legacy_record_to_import() const;
  void import_legacy_keys(const SaveState& legacy);
  void mark_imported_weapons();
};

}  // namespace core
