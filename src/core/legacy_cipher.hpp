#pragma once
// How the older version's saved record is enciphered: its XML text under Triple DES with a
// two-key (16-byte) key that is the MD5 digest of a pass phrase, stored as Base64. The pass
// phrase, block mode and padding are build settings; a record is read with the settings that wrote it.
#include "core/save_state.hpp"
#include "engine/crypto.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// The built-in pass phrase; the one place its default lives (settings may replace it).
inline constexpr std::string_view kDefaultLegacyPassPhrase = "Gr4yl0ckOps";
inline constexpr std::size_t kLegacyPassPhraseLength = 11;

/// Settings keys read by legacy_cipher_settings_from_json.
inline constexpr std::string_view kLegacyPassPhraseSetting = "legacyPassPhrase";  // 11 ASCII characters
inline constexpr std::string_view kLegacyCipherModeSetting = "legacyCipherMode";  // "ECB" or "CBC"
inline constexpr std::string_view kLegacyPaddingSetting = "legacyPadding";        // "PKCS7" or "None"
inline constexpr std::string_view kLegacyCipherIvSetting = "legacyCipherIv";      // 16 hex digits, CBC only

struct LegacyCipherSettings {
  std::string pass_phrase = std::string(kDefaultLegacyPassPhrase);
  engine::BlockMode mode = engine::BlockMode::Ecb;
  /// With `Padding::None` the XML is filled up to whole blocks with zero bytes, which reading drops.
  engine::Padding padding = engine::Padding::Pkcs7;
  /// Used in CBC mode only.
  std::array<std::uint8_t, engine::kTripleDesBlockSize> iv{};

  bool operator==(const LegacyCipherSettings&) const = default;
};

/// Why `settings` cannot be used (a pass phrase that is not 11 ASCII characters), or nothing.
std::optional<std::string> legacy_cipher_settings_problem(const LegacyCipherSettings& settings);

/// Settings from a JSON settings object; keys it does not know are ignored, absent keys keep the
/// defaults. A value of the wrong type or an invalid value keeps that setting's default and is
/// reported: logged as an error and appended to `problems` when given. The result is always valid.
LegacyCipherSettings legacy_cipher_settings_from_json(const nlohmann::json& object,
                                                      std::vector<std::string>* problems = nullptr);

/// The same from the text of a settings file (`source` names it in problems). Text that is not a
/// JSON object, or is larger than kMaxSettingsBytes, means the defaults and a reported problem.
LegacyCipherSettings legacy_cipher_settings_from_text(std::string_view text, std::string_view source,
                                                      std::vector<std::string>* problems = nullptr);

/// The same from a JSON file. A missing file means the defaults; one that cannot be read or
/// parsed means the defaults and a reported problem.
LegacyCipherSettings legacy_cipher_settings_from_file(const std::filesystem::path& file,
                                                      std::vector<std::string>* problems = nullptr);

/// The 16-byte Triple DES key for a pass phrase: the MD5 digest of its UTF-8 bytes.
engine::CryptoResult<engine::Md5Digest> legacy_cipher_key(std::string_view pass_phrase);

/// The record as stored under the saved key "save": Base64 (one line) of the enciphered XML.
/// Throws std::invalid_argument for settings with a problem (a caller's error: settings read
/// through the functions above are always valid) and std::runtime_error if the crypto library fails.
std::string encode_legacy_record(const SaveState& state, const LegacyCipherSettings& settings = {});

/// Reverses `encode_legacy_record`. Gives nothing, and the reason in `error` when given, for an
/// empty text, bad Base64, a wrong pass phrase or bad padding, XML that is not a saved state, or
/// settings with a problem. Never throws for bad input; logging the reason is the caller's choice.
std::optional<SaveState> decode_legacy_record(std::string_view record, const LegacyCipherSettings& settings = {},
                                              std::string* error = nullptr);

}  // namespace core
