/*
 * Turns a saved game into the legacy text record and back. Encoding writes the state as XML,
 * enciphers it with triple DES under the MD5 digest of the pass phrase and wraps the result in
 * Base64; decoding undoes these steps in reverse order, so both need the same settings. The
 * settings are read from JSON one by one, and a bad value is reported and leaves its default in
 * place. Encoding signals failure by throwing, decoding by an empty result with an optional
 * reason.
 */
#include "core/legacy_cipher.hpp"

#include "core/settings_file.hpp"
#include "core/xml_serializer.hpp"
#include "engine/log.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace core {
namespace {

// Changes ASCII letters only and ignores the locale, so mode and padding names match in any case.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

class ProblemList {
 public:
  explicit ProblemList(std::vector<std::string>* out) : out_(out) {}
  void add(std::string problem) {
    // Logging comes first because the next line moves the text away. The log gets each problem
    // even when the caller passed no list.
    engine::log::error("legacy record settings: {}", problem);
    if (out_) out_->push_back(std::move(problem));
  }

 private:
  std::vector<std::string>* out_;
};

// Reads one string setting; nothing when absent, or wrong in type (reported).
std::optional<std::string> string_setting(const nlohmann::json& object, std::string_view key, ProblemList& problems) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (!found->is_string()) {
    problems.add(fmt::format("\"{}\" must be a string; the default is used", key));
    return std::nullopt;
  }
  return found->get<std::string>();
}

std::nullopt_t fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

// Returns a description of the problem, or nothing when the phrase is usable. The length is
// counted in bytes, which equals characters only because non-ASCII bytes are refused.
std::optional<std::string> legacy_cipher_settings_problem(const LegacyCipherSettings& settings) {
  const std::string& phrase = settings.pass_phrase;
  bool ascii = true;
  // Without the cast, a byte such as 0xC3 would be negative where char is signed and would pass as
  // ASCII.
  for (char c : phrase) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (phrase.size() != kLegacyPassPhraseLength || !ascii)
    return fmt::format("the pass phrase must be {} ASCII characters, got {} bytes{}", kLegacyPassPhraseLength,
                       phrase.size(), ascii ? "" : " with non-ASCII ones");
  return std::nullopt;
}

// Each setting is checked on its own, so one bad value does not discard the others.
LegacyCipherSettings legacy_cipher_settings_from_json(const nlohmann::json& object,
                                                      std::vector<std::string>* problem_out) {
  ProblemList problems(problem_out);
  LegacyCipherSettings settings;
  if (!object.is_object()) {
    problems.add("the settings are not a JSON object; the defaults are used");
    return settings;
  }

  if (auto phrase = string_setting(object, kLegacyPassPhraseSetting, problems)) {
    // The phrase is tested in a separate object, so a rejected one never reaches the returned
    // settings.
    LegacyCipherSettings candidate;
    candidate.pass_phrase = *phrase;
    // The phrase itself is never logged: it is a key.
    if (auto problem = legacy_cipher_settings_problem(candidate))
      problems.add(fmt::format("\"{}\": {}; the default is used", kLegacyPassPhraseSetting, *problem));
    else
      settings.pass_phrase = std::move(*phrase);
  }

  if (auto mode = string_setting(object, kLegacyCipherModeSetting, problems)) {
    const std::string name = upper(*mode);
    if (name == "ECB") settings.mode = engine::BlockMode::Ecb;
    else if (name == "CBC") settings.mode = engine::BlockMode::Cbc;
    else problems.add(fmt::format("\"{}\" must be \"ECB\" or \"CBC\"; the default is used", kLegacyCipherModeSetting));
  }

  if (auto padding = string_setting(object, kLegacyPaddingSetting, problems)) {
    const std::string name = upper(*padding);
    if (name == "PKCS7" || name == "PKCS#7") settings.padding = engine::Padding::Pkcs7;
    else if (name == "NONE") settings.padding = engine::Padding::None;
    else problems.add(fmt::format("\"{}\" must be \"PKCS7\" or \"None\"; the default is used", kLegacyPaddingSetting));
  }

  if (auto iv = string_setting(object, kLegacyCipherIvSetting, problems)) {
    std::array<std::uint8_t, engine::kTripleDesBlockSize> bytes{};
    // The length is checked before any digit is read, which keeps index 2 * i + 1 inside the
    // string. The first bad digit ends the loop.
    bool valid = iv->size() == 2 * bytes.size();
    for (std::size_t i = 0; valid && i < bytes.size(); ++i) {
      const auto high = hex_digit((*iv)[2 * i]);
      const auto low = hex_digit((*iv)[2 * i + 1]);
      valid = high && low;
      // Two digits make one byte, high half first: "A3" becomes 10 * 16 + 3 = 163.
      if (valid) bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    // Copied only when every digit was good, so a half-read vector is never used.
    if (valid) settings.iv = bytes;
    else problems.add(fmt::format("\"{}\" must be 16 hexadecimal digits; the default is used", kLegacyCipherIvSetting));
  }
  return settings;
}

LegacyCipherSettings legacy_cipher_settings_from_text(std::string_view text, std::string_view source,
                                                      std::vector<std::string>* problem_out) {
  std::vector<std::string> text_problems;
  const nlohmann::json object = parse_settings_text(text, source, &text_problems);
  // Appends to the caller's list without clearing it, with the parser's problems ahead of those of
  // single settings.
  if (problem_out) problem_out->insert(problem_out->end(), text_problems.begin(), text_problems.end());
  return legacy_cipher_settings_from_json(object, problem_out);
}

LegacyCipherSettings legacy_cipher_settings_from_file(const std::filesystem::path& file,
                                                      std::vector<std::string>* problem_out) {
  std::vector<std::string> file_problems;
  const nlohmann::json object = read_settings_file(file, &file_problems);
  if (problem_out) problem_out->insert(problem_out->end(), file_problems.begin(), file_problems.end());
  return legacy_cipher_settings_from_json(object, problem_out);
}

// MD5 yields 16 bytes, the size of a two-key triple DES key. Another digest would leave existing
// records undecipherable.
engine::CryptoResult<engine::Md5Digest> legacy_cipher_key(std::string_view pass_phrase) {
  return engine::md5(engine::as_bytes(pass_phrase));
}

// Throws std::invalid_argument for unusable settings and std::runtime_error when the key or the
// cipher fails.
std::string encode_legacy_record(const SaveState& state, const LegacyCipherSettings& settings) {
  if (auto problem = legacy_cipher_settings_problem(settings))
    throw std::invalid_argument("legacy record settings: " + *problem);
  const auto key = legacy_cipher_key(settings.pass_phrase);
  if (!key) throw std::runtime_error("cannot encipher the legacy saved record: " + key.error());

  // With no padding the size is rounded up to whole blocks of 8: 21 bytes become (21 + 7) / 8 * 8
  // = 24, and 24 stay 24.
  std::string xml = save_state_to_xml(state);
  // Without padding the cipher takes whole blocks only; zero bytes never occur in XML text.
  if (settings.padding == engine::Padding::None)
    xml.resize((xml.size() + engine::kTripleDesBlockSize - 1) / engine::kTripleDesBlockSize *
                   engine::kTripleDesBlockSize,
               '\0');
  const auto ciphertext =
      engine::triple_des_encipher(engine::as_bytes(xml), *key, settings.mode, settings.padding, settings.iv);
  if (!ciphertext) throw std::runtime_error("cannot encipher the legacy saved record: " + ciphertext.error());
  return engine::base64_encode(*ciphertext);
}

// The error pointer may be null, and it is written only on failure.
std::optional<SaveState> decode_legacy_record(std::string_view record, const LegacyCipherSettings& settings,
                                              std::string* error) {
  if (auto problem = legacy_cipher_settings_problem(settings))
    return fail(error, "the legacy record settings are invalid: " + *problem);
  // A record of nothing but whitespace counts as empty and gets its own message before Base64 is
  // tried.
  if (record.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return fail(error, "the legacy saved record is empty");

  const auto ciphertext = engine::base64_decode(record);
  if (!ciphertext) return fail(error, "the legacy saved record is not Base64: " + ciphertext.error());
  const auto key = legacy_cipher_key(settings.pass_phrase);
  if (!key) return fail(error, "cannot decipher the legacy saved record: " + key.error());
  // Success here does not prove the phrase was right: without padding, whole blocks decipher to
  // some bytes under any key, and it is the XML reading below that rejects them.
  const auto plaintext = engine::triple_des_decipher(*ciphertext, *key, settings.mode, settings.padding, settings.iv);
  if (!plaintext)
    return fail(error, "cannot decipher the legacy saved record: " + plaintext.error());

  // A view into the plaintext buffer, not a copy, so the buffer must outlive the parsing.
  std::string_view xml(reinterpret_cast<const char*>(plaintext->data()), plaintext->size());
  if (settings.padding == engine::Padding::None) {
    // Strips the zero bytes that encoding added to fill the last block. A text of zeros alone
    // becomes empty.
    const std::size_t end = xml.find_last_not_of('\0');
    xml = end == std::string_view::npos ? std::string_view{} : xml.substr(0, end + 1);
  }
  // Only DocumentError becomes an empty result; other exceptions pass on to the caller.
  try {
    return save_state_from_xml(xml);
  } catch (const DocumentError& e) {
    return fail(error, e.what());
  }
}

}  // namespace core
