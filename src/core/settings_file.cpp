/*
 * Reads a JSON settings object from a file or from text, and answers every reported problem with
 * an empty object, so callers need no error path. The file reader passes its bytes to the text
 * parser, which makes the final checks.
 */
#include "core/settings_file.hpp"

#include "engine/log.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace core {

namespace {

// Logs first, because the text is moved into the list afterwards.
nlohmann::json report(std::vector<std::string>* problems, std::string problem) {
  engine::log::error("settings: {}", problem);
  if (problems) problems->push_back(std::move(problem));
  return nlohmann::json::object();
}

}  // namespace

nlohmann::json parse_settings_text(std::string_view text, std::string_view source, std::vector<std::string>* problems) {
  // Exactly 1048576 bytes is still accepted; one more is refused.
  if (text.size() > kMaxSettingsBytes)
    return report(problems,
                  fmt::format("{} is {} bytes, more than any settings file; the defaults are used", source, text.size()));
  nlohmann::json object;
  try {
    object = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return report(problems, fmt::format("{} is not valid JSON ({}); the defaults are used", source, e.what()));
  }
  if (!object.is_object()) return report(problems, fmt::format("{} is not a JSON object; the defaults are used", source));
  return object;
}

nlohmann::json read_settings_file(const std::filesystem::path& file, std::vector<std::string>* problems) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
  // Checked before reading, so a huge file is never loaded. If the size cannot be found, the
  // parser still applies the limit.
  if (const std::uintmax_t size = std::filesystem::file_size(file, error); !error && size > kMaxSettingsBytes)
    return report(problems,
                  fmt::format("{} is {} bytes, more than any settings file; the defaults are used", file.string(), size));
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A failed open shows up here too. An empty file passes, then is reported as invalid JSON.
  if (!in) return report(problems, fmt::format("cannot read {}; the defaults are used", file.string()));
  return parse_settings_text(text.str(), file.string(), problems);
}

}  // namespace core
