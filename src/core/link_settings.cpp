/*
 * Starts from the default links and replaces a value only once its JSON counterpart has passed the
 * checks. Single addresses and the entries of the games list go through the same address check.
 * Refusals gather in one collector that logs them and, if the caller gave a list, appends them
 * there, so one bad address costs only its own setting.
 */
#include "core/link_settings.hpp"

#include "engine/device.hpp"
#include "engine/log.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace core {
namespace {

class Problems {
 public:
  // `out` may be null; otherwise it must outlive this object.
  explicit Problems(std::vector<std::string>* out) : out_(out) {}
  void add(std::string problem) {
    engine::log::error("link settings: {}", problem);
    if (out_) out_->push_back(std::move(problem));
  }

 private:
  std::vector<std::string>* out_;
};

/// An address setting: nothing when absent or unusable (reported).
std::optional<std::string> address(const nlohmann::json& value, std::string_view what, Problems& problems) {
  if (!value.is_string()) {
    problems.add(fmt::format("{} must be a string; the default is used", what));
    return std::nullopt;
  }
  std::string text = value.get<std::string>();
  // Empty text skips the URL check and comes back as a real value, so it replaces a default
  // address.
  if (text.empty()) return text;
  if (auto refusal = engine::url_refusal(text)) {
    problems.add(fmt::format("{} cannot be opened ({}); the default is used", what, *refusal));
    return std::nullopt;
  }
  return text;
}

void read_address(const nlohmann::json& object, std::string_view key, std::string& out, Problems& problems) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  // No value means a refusal already reported, and `out` keeps its default.
  if (auto value = address(*found, fmt::format("\"{}\"", key), problems)) out = std::move(*value);
}

}  // namespace

LinkSettings link_settings_from_json(const nlohmann::json& object, std::vector<std::string>* problem_out) {
  Problems problems(problem_out);
  LinkSettings links;
  if (!object.is_object()) {
    problems.add("the settings are not a JSON object; the defaults are used");
    return links;
  }
  read_address(object, kRatePageSetting, links.ratePage, problems);
  read_address(object, kMoreGamesSetting, links.moreGames, problems);
  read_address(object, kPrivacyPolicySetting, links.privacyPolicy, problems);
  read_address(object, kSharePageSetting, links.sharePage, problems);
  read_address(object, kFeedbackSetting, links.feedback, problems);

  const auto games = object.find(kOtherGamesSetting);
  if (games == object.end()) return links;
  // Four games show none, not the first three; this limit also keeps the index `i` below inside
  // `otherGames`.
  if (!games->is_array() || games->size() > LinkSettings::kOtherGameCount) {
    problems.add(fmt::format("\"{}\" must be an array of at most {} games; none are shown", kOtherGamesSetting,
                             LinkSettings::kOtherGameCount));
    return links;
  }
  for (std::size_t i = 0; i < games->size(); ++i) {
    const nlohmann::json& game = (*games)[i];
    const std::string what = fmt::format("\"{}\"[{}]", kOtherGamesSetting, i);
    const auto title = game.is_object() ? game.find("title") : game.end();
    const auto where = game.is_object() ? game.find("address") : game.end();
    if (!game.is_object() || title == game.end() || !title->is_string() || title->get<std::string>().empty() ||
        where == game.end()) {
      problems.add(fmt::format("{} must have a \"title\" and an \"address\"; it is not shown", what));
      continue;
    }
    auto link = address(*where, what + ".address", problems);
    if (!link) continue;
    // Entries keep their position: if entry 0 is refused, its tile stays empty and entry 1 still
    // fills `otherGames[1]`.
    links.otherGames[i] = {title->get<std::string>(), std::move(*link)};
  }
  return links;
}

}  // namespace core
