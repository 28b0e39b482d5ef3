#include "core/settings_file.hpp"

#include "engine/log.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace core {

nlohmann::json read_settings_file(const std::filesystem::path& file, std::vector<std::string>* problems) {
  const auto report = [&](std::string problem) {
    engine::log::error("settings: {}", problem);
    if (problems) problems->push_back(std::move(problem));
    return nlohmann::json::object();
  };
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return report(fmt::format("cannot read {}; the defaults are used", file.string()));
  nlohmann::json object;
  try {
    object = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    return report(fmt::format("{} is not valid JSON ({}); the defaults are used", file.string(), e.what()));
  }
  if (!object.is_object()) return report(fmt::format("{} is not a JSON object; the defaults are used", file.string()));
  return object;
}

}  // namespace core
