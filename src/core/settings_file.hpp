#pragma once
// The game's settings file (settings.json in the data directory, or the one given on the command
// line): one JSON object whose keys each part of the game reads for itself.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// The settings object of `file`. A missing file is an empty object; one that cannot be read,
/// is not JSON or is not an object gives an empty object and a reported problem (logged, and
/// appended to `problems` when given).
nlohmann::json read_settings_file(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);

/// The same for a settings text already read, `source` naming it in problems. A text over
/// kMaxSettingsBytes is refused unread.
nlohmann::json parse_settings_text(std::string_view text, std::string_view source,
                                   std::vector<std::string>* problems = nullptr);

/// The largest settings file read: a file this big is not a settings file, and the defaults are used.
inline constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

}  // namespace core
