/*
 * Finds a text resource by trying a few file names under one root folder and returns its bytes
 * unchanged, or nothing when no candidate can be opened; nothing is cached, so each call goes back
 * to disk.
 */
#include "engine/text_resources.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

TextResources::TextResources(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path TextResources::default_root() {
  // A variable that is set but empty counts as unset, so the compiled-in folder is used.
  if (const char* dir = std::getenv("GRAYLOCK_CONTENT_DIR"); dir && *dir)
    return std::filesystem::path(dir) / "resources";
  return std::filesystem::path(GRAYLOCK_CONTENT_DIR) / "resources";
}

std::optional<std::string> TextResources::load_text(std::string_view name) const {
  // A resource name is a plain name, never a path: nothing outside the resource folder is read.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
    return std::nullopt;
  for (const char* suffix : {".xml", ".txt", ""}) {
    std::filesystem::path file = root_ / (std::string(name) + suffix);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}

}  // namespace engine
