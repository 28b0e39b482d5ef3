/*
 * Runs the level parser on raw bytes; a LevelError is an accepted refusal as long as it names
 * fuzz.json.
 */
#include "scenes/level_loader.hpp"
#include "targets.hpp"

namespace graylock_fuzz {

int level_file(const std::uint8_t* data, std::size_t size) {
  quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)scenes::parse_level_layout(text, "fuzz.json");
  } catch (const scenes::LevelError& e) {
    if (e.file() != "fuzz.json") broken("a refused level names another file");
  }
  return 0;
}

}  // namespace graylock_fuzz
