#include "engine/platform.hpp"

#include "engine/log.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path account_home() {
  // A service started without HOME still has an account entry.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path resolve_data_directory(const char* xdg_data_home, const char* home) {
  const std::filesystem::path application(kApplicationId);
  // The XDG rules say a relative value is to be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::filesystem::path(xdg_data_home) / application;
  std::filesystem::path base;
  if (home != nullptr && home[0] == '/') base = home;
  else base = account_home();
  return base / ".local" / "share" / application;
}

std::filesystem::path platform_data_directory() {
  std::filesystem::path directory = resolve_data_directory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) log::error("cannot create the data directory {}: {}", directory.string(), error.message());
  return directory;
}

}  // namespace engine
