#pragma once
// Where the platform keeps the game's files.
#include <filesystem>
#include <string_view>

namespace engine {

/// The game's identity on the platform; names its data directory.
inline constexpr std::string_view kApplicationId = "com.graylock.operative";

/// The game's persistent data directory, created if missing: on Linux $XDG_DATA_HOME (when set
/// and absolute, as the XDG rules require) or else $HOME/.local/share, joined with kApplicationId.
/// When it cannot be created the error is logged and the path is still returned, so that the
/// file operations that use it fail with their own clear messages.
std::filesystem::path platform_data_directory();

/// The directory `platform_data_directory` would use for these environment values, without
/// touching the file system. Either may be null (unset). With neither usable, the home directory
/// of the account is looked up; failing that, a relative ".local/share" is used.
std::filesystem::path resolve_data_directory(const char* xdg_data_home, const char* home);

}  // namespace engine
