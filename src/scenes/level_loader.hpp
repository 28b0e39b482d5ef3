#pragma once
// Reads a level layout from JSON and checks it whole: structure, references (materials, surface
// tags, patterns, slots of the level table) and placement (every start, soldier, patrol point and
// guard point inside the boundary, on walkable floor and clear of solid geometry). A bad file is
// refused with one message that names the file and the place, as a JSON pointer
// ("env1.json: /geometry/12/size: ...").
#include "core/level_layout.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scenes {

/// A level file that cannot be used; what() is "<file>: <JSON pointer>: <problem>".
class LevelError : public std::runtime_error {
 public:
  LevelError(std::string file, std::string pointer, const std::string& problem);
  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }

 private:
  std::string file_;
  std::string pointer_;
};

/// Parses and checks `json_text`; `file_name` only names the file in messages. Throws LevelError.
core::LevelLayout parse_level_layout(std::string_view json_text, std::string_view file_name);

/// Reads and checks a level file. Throws LevelError (also for a file that cannot be read).
core::LevelLayout load_level_layout(const std::filesystem::path& file);

/// The same, logging the error and answering nothing instead of throwing.
std::optional<core::LevelLayout> try_load_level_layout(const std::filesystem::path& file);

/// The folder of the shipped level files: content/levels of this build, or of the folder named by
/// the environment variable GRAYLOCK_CONTENT_DIR.
std::filesystem::path level_directory();

/// The shipped file of level `name` ("env1" -> .../content/levels/env1.json). A name that is not
/// a plain identifier answers an empty path.
std::filesystem::path level_file(std::string_view name);

}  // namespace scenes
