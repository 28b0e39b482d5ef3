#include "core/legacy_cipher.hpp"
#include "targets.hpp"

#include <string>
#include <vector>

namespace graylock_fuzz {

int settings_json(const std::uint8_t* data, std::size_t size) {
  quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const core::LegacyCipherSettings settings = core::legacy_cipher_settings_from_text(text, "settings.json", &problems);
  // Whatever the file says, the settings the game goes on with can encipher a record.
  if (core::legacy_cipher_settings_problem(settings)) broken("settings read from a file are not usable");
  return 0;
}

}  // namespace graylock_fuzz
