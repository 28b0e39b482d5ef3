/*
 * Keeps one set of game-wide services per engine: both entry points look for an existing subsystem
 * first and add one only when none is found, so whichever runs first decides the settings.
 */
#include "core/game_services.hpp"

#include "engine/engine.hpp"
#include "engine/platform.hpp"

namespace core {

GameServices::GameServices(DataFileStoreSettings store_settings, LegacyCipherSettings legacy_settings,
                           LinkSettings links)
    : data_files_(std::move(store_settings)), legacy_cipher_(std::move(legacy_settings)), links_(std::move(links)) {}

DataFileStoreSettings GameServices::default_store_settings(const engine::Engine& engine) {
  DataFileStoreSettings settings;
  settings.platform_data_path = engine.data_directory();
  settings.application_identifier = std::string(engine::kApplicationId);
  return settings;
}

GameServices& GameServices::of(engine::Engine& engine) {
  if (auto* existing = engine.subsystem<GameServices>()) return *existing;
  return engine.add_subsystem<GameServices>(default_store_settings(engine), LegacyCipherSettings{});
}

GameServices& GameServices::install(engine::Engine& engine, LegacyCipherSettings legacy_settings,
                                    DataFileStoreSettings store_settings, LinkSettings links) {
  // Services that already exist are returned unchanged and the three settings arguments are
  // dropped, so explicit settings count only if this runs before any call to of().
  if (auto* existing = engine.subsystem<GameServices>()) return *existing;
  return engine.add_subsystem<GameServices>(std::move(store_settings), std::move(legacy_settings), std::move(links));
}

}  // namespace core
