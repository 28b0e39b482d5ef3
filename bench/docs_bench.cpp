// Load and save of the shipped documents through the data file store, in a temporary folder.
#include "campaign/missions_abstract.hpp"
#include "core/data_file_store.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"
#include "core/weapon_abstract.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A data folder with both documents already seeded, removed again at the end.
struct Installed {
  fs::path root;
  std::unique_ptr<core::DataFileStore> store;
  // Preferences live in memory, so they add no file access to the timings.
  std::unique_ptr<engine::Prefs> prefs = engine::make_memory_prefs();
  engine::TextResources resources;

  // Both results are thrown away: the loads are made for what they leave in the store, so the
  // timed loops do not include the first load into an empty folder.
  Installed() {
    std::string pattern = (fs::temp_directory_path() / "graylock-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    // The two store paths get separate subfolders under the one root, which lets the destructor
    // remove both at once.
    store = std::make_unique<core::DataFileStore>(
        core::DataFileStoreSettings{.filesystem_root = root / "root", .platform_data_path = root / "data"});
    weapons::load_weapon_catalogue(*store, *prefs, resources);
    campaign::load_mission_catalogue(*store, *prefs, resources, campaign::MissionReader::LevelManager);
  }
  ~Installed() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void BM_Docs_LoadWeapons(benchmark::State& state) {
  Installed installed;
  for (auto _ : state) {
    // DoNotOptimize keeps the compiler from discarding a catalogue that nothing reads.
    benchmark::DoNotOptimize(weapons::load_weapon_catalogue(*installed.store, *installed.prefs, installed.resources));
  }
}
BENCHMARK(BM_Docs_LoadWeapons);

void BM_Docs_SaveWeapons(benchmark::State& state) {
  Installed installed;
  // Loaded once, outside the loop, so only saving is timed; each pass writes the same unchanged
  // catalogue again.
  const weapons::WeaponAbstract catalogue =
      weapons::load_weapon_catalogue(*installed.store, *installed.prefs, installed.resources);
  for (auto _ : state) weapons::save_weapon_catalogue(*installed.store, catalogue);
}
BENCHMARK(BM_Docs_SaveWeapons)->Unit(benchmark::kMicrosecond);

void BM_Docs_LoadMissions(benchmark::State& state) {
  Installed installed;
  for (auto _ : state) {
    // The reader matches the one used in the constructor, so this loads the mission document as it
    // was seeded.
    benchmark::DoNotOptimize(campaign::load_mission_catalogue(*installed.store, *installed.prefs, installed.resources,
                                                              campaign::MissionReader::LevelManager));
  }
}
BENCHMARK(BM_Docs_LoadMissions);

void BM_Docs_SaveMissions(benchmark::State& state) {
  Installed installed;
  const campaign::MissionsAbstract catalogue = campaign::load_mission_catalogue(
      *installed.store, *installed.prefs, installed.resources, campaign::MissionReader::LevelManager);
  // Saving names the same reader the catalogue was loaded with; keep the two in step when changing
  // either.
  for (auto _ : state) campaign::save_mission_catalogue(*installed.store, catalogue, campaign::MissionReader::LevelManager);
}
BENCHMARK(BM_Docs_SaveMissions)->Unit(benchmark::kMicrosecond);

}  // namespace
