#pragma once
// The game's settings file (settings.json in the data directory, or the one given on the command
// line): one JSON object whose keys each part of the game reads for itself.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace core {

/// The settings object of `file`. A missing file is an empty object; one that cannot be read,
/// is not JSON or is not an object gives an empty object and a reported problem (logged, and
/// appended to `problems` when given).
nlohmann::json read_settings_file(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);

}  // namespace core
