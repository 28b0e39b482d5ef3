// Every fuzz target over its seed corpus (fuzz/corpus/TARGET) and every case a fuzz run ever
// found (fuzz/regressions/TARGET), under the suite's sanitizers: a target aborts on a broken rule,
// so a case that once crashed fails this test if the fault comes back. The seeds must also be
// valid inputs, so that fuzzing starts from what the game really reads.
#include "campaign/missions_abstract.hpp"
#include "command_line.hpp"
#include "core/data_file_store.hpp"
#include "core/legacy_cipher.hpp"
#include "scenes/level_loader.hpp"
#include "targets.hpp"
#include "core/weapon_abstract.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename() != ".keep") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Why a seed is not an input the game accepts, or nothing.
std::optional<std::string> seed_problem(std::string_view target, const std::string& text) {
  try {
    if (target == "legacy_record") {
      std::string error;
      if (!core::decode_legacy_record(text, {}, &error)) return error;
    } else if (target == "missions_document") {
      (void)core::read_checked_document<campaign::MissionsAbstract>(text, "seed");
    } else if (target == "weapons_document") {
      (void)core::read_checked_document<weapons::WeaponAbstract>(text, "seed");
    } else if (target == "level_file") {
      (void)scenes::parse_level_layout(text, "seed");
    } else if (target == "settings_json") {
      std::vector<std::string> problems;
      (void)core::legacy_cipher_settings_from_text(text, "seed", &problems);
      if (!problems.empty()) return problems.front();
    } else if (target == "command_line") {
      std::vector<std::string> arguments = {"graylock"};
      std::string current;
      for (char c : text) {
        if (c == '\0') {
          arguments.push_back(std::move(current));
          current.clear();
        } else {
          current += c;
        }
      }
      arguments.push_back(current);
      std::vector<const char*> argv;
      for (const auto& a : arguments) argv.push_back(a.c_str());
      const auto parsed = graylock_app::parse_arguments(static_cast<int>(argv.size()), argv.data());
      if (const auto* error = std::get_if<graylock_app::ArgumentError>(&parsed)) return error->message;
    }
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

class FuzzCases : public ::testing::TestWithParam<graylock_fuzz::NamedTarget> {};

TEST_P(FuzzCases, SeedsAreValidAndEveryKeptCaseRunsCleanly) {
  const auto& target = GetParam();
  const fs::path root = GRAYLOCK_FUZZ_DIR;
  const auto seeds = files_in(root / "corpus" / target.name);
  EXPECT_FALSE(seeds.empty()) << "every target has seeds";
  for (const fs::path& seed : seeds) {
    SCOPED_TRACE(seed.string());
    const std::string text = read_file(seed);
    EXPECT_EQ(seed_problem(target.name, text), std::nullopt) << "a seed the game refuses";
    target.run(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  for (const fs::path& found : files_in(root / "regressions" / target.name)) {
    SCOPED_TRACE(found.string());
    const std::string bytes = read_file(found);
    target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCases, ::testing::ValuesIn(graylock_fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
