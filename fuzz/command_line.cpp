#include "command_line.hpp"
#include "targets.hpp"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace graylock_fuzz {

int command_line(const std::uint8_t* data, std::size_t size) {
  quiet();
  // The arguments after the program's name, split at NUL bytes (argv can hold no NUL itself).
  std::vector<std::string> arguments = {"graylock"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(std::move(current));
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const auto parsed = graylock_app::parse_arguments(static_cast<int>(arguments.size()), argv.data());
  if (const auto* error = std::get_if<graylock_app::ArgumentError>(&parsed)) {
    if (error->message.empty() || error->message.size() > 300) broken("an argument error is not one short message");
    return 0;
  }
  const auto& options = std::get<graylock_app::Options>(parsed);
  // A path that is accepted is one the file system takes.
  for (const auto& path : {options.data_dir, options.settings_file, options.screenshot, options.script}) {
    if (path && path->native().size() > graylock_app::kMaxPathLength) broken("an over-long path was accepted");
  }
  if (options.set_key && options.set_key->key.empty()) broken("an empty key was accepted");
  // The wall clock is given a real moment and a rate it can run at.
  if (options.clock && !std::isfinite(*options.clock)) broken("a clock moment that is not a number was accepted");
  if (options.clock_rate && !(*options.clock_rate >= 0.001 && *options.clock_rate <= 1e6))
    broken("a clock rate out of range was accepted");
  return 0;
}

}  // namespace graylock_fuzz
