#pragma once
// The addresses the menus open: the page where a player rates the game, the studio's page of its
// games, the privacy policy, the page a shared message points to, the studio's other games, and
// the feedback e-mail of the rating prompt.
// They are settings (settings.json); a button whose address is empty is not shown at all, so no
// button leads nowhere.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::string_view kRatePageSetting = "ratePageAddress";
inline constexpr std::string_view kMoreGamesSetting = "moreGamesAddress";
inline constexpr std::string_view kPrivacyPolicySetting = "privacyPolicyAddress";
inline constexpr std::string_view kSharePageSetting = "sharePageAddress";
/// An array of up to three {"title": ..., "address": ...} objects.
inline constexpr std::string_view kOtherGamesSetting = "otherGames";
/// The mailto: address of the rating prompt's feedback e-mail.
inline constexpr std::string_view kFeedbackSetting = "feedbackAddress";

struct OtherGame {
  std::string title;
  std::string address;
  bool operator==(const OtherGame&) const = default;
};

struct LinkSettings {
  static constexpr std::size_t kOtherGameCount = 3;

  // The studio's own site; the studio has no other released games yet, so their tiles are empty.
  std::string ratePage = "https://graylock.games/operative/reviews";
  std::string moreGames = "https://graylock.games/games";
  std::string privacyPolicy = "https://graylock.games/privacy";
  std::string sharePage = "https://graylock.games/operative";
  std::array<OtherGame, kOtherGameCount> otherGames{};
  /// Where a player who rates the game low writes to (a mailto: address).
  std::string feedback = "mailto:feedback@graylock.games";

  bool operator==(const LinkSettings&) const = default;
};

/// Settings from the settings object; absent keys keep the defaults, and a value of the wrong
/// type or an address that cannot be opened (only http, https and mailto are) keeps that
/// default and is reported: logged, and appended to `problems` when given. An empty string is a
/// valid address: it hides the button.
LinkSettings link_settings_from_json(const nlohmann::json& object, std::vector<std::string>* problems = nullptr);

}  // namespace core
