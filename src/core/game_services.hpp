#pragma once
// The game's own engine-wide services: the data file store that keeps the two XML documents, and
// the settings read at start (the legacy record's cipher, the menus' addresses). Created on first use from the engine's
// data directory, so a scene never fails for want of set-up.
#include "core/data_file_store.hpp"
#include "core/legacy_cipher.hpp"
#include "core/link_settings.hpp"
#include "engine/subsystem.hpp"

namespace engine {
class Engine;
}

namespace core {

class GameServices : public engine::Subsystem {
 public:
  GameServices(DataFileStoreSettings store_settings, LegacyCipherSettings legacy_settings, LinkSettings links = {});

  DataFileStore& data_files() { return data_files_; }
  const LegacyCipherSettings& legacy_cipher() const { return legacy_cipher_; }
  const LinkSettings& links() const { return links_; }
  void set_links(LinkSettings links) { links_ = std::move(links); }

  /// The engine's services, added with defaults (the engine's data directory) when missing.
  static GameServices& of(engine::Engine& engine);
  /// Adds the services with explicit settings (the application does this before the first scene).
  static GameServices& install(engine::Engine& engine, LegacyCipherSettings legacy_settings,
                               DataFileStoreSettings store_settings, LinkSettings links = {});
  /// Store settings for the engine's data directory on this platform.
  static DataFileStoreSettings default_store_settings(const engine::Engine& engine);

 private:
  DataFileStore data_files_;
  LegacyCipherSettings legacy_cipher_;
  LinkSettings links_;
};

}  // namespace core
