/*
 * Checks the legacy record codec from both sides: records are encoded and decoded by the code
 * under test, and records made by the openssl command-line tool are decoded by it. The tool
 * supplies both the MD5 key and the cipher text, so an error shared by encoder and decoder cannot
 * cancel itself out. Refused records are checked by a fragment of their error message. The later
 * tests cover how cipher settings are read from JSON and from a file, where a bad value leaves the
 * default in place and adds a problem to the caller's list.
 */
#include "core/legacy_cipher.hpp"

#include "engine/log.hpp"
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::LegacyCipherSettings;
using core::SaveState;

// A record as the older version wrote it, in its serializer's own words.
constexpr const char* kOldRecordXml =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
    "<SaveState xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <loadFirstTime>1</loadFirstTime>\n"
    "  <playingFirstTime>0</playingFirstTime>\n"
    "  <cash>250</cash>\n"
    "  <soundFxVolume>0.3</soundFxVolume>\n"
    "  <backgroundVolume>1</backgroundVolume>\n"
    "  <weaponUnlocked>6</weaponUnlocked>\n"
    "  <selectedWeaponIndex>2</selectedWeaponIndex>\n"
    "  <autoShoot>0</autoShoot>\n"
    "  <nextButtonPressed>1</nextButtonPressed>\n"
    "  <medicKit>3</medicKit>\n"
    "  <grenade>5</grenade>\n"
    "  <invulnerable>0</invulnerable>\n"
    "  <megaPackCount>1</megaPackCount>\n"
    "</SaveState>";

// The values follow the order of the elements in kOldRecordXml, from loadFirstTime 1 to
// megaPackCount 1. The import test compares decoded records with this one, so a change to either
// has to be made in both.
SaveState old_record() { return SaveState{1, 0, 250, 0.3f, 1.0f, 6, 2, 0, 1, 3, 5, 0, 1}; }

// The key as the openssl tool computes it, so the test shares nothing with the code under test.
std::string tool_md5_hex(const std::string& pass_phrase) {
  // With -r the digest comes first on the output line, so the first 32 characters are the 16 bytes
  // of the MD5 in hexadecimal, ready to be passed to -K.
  const auto run = test_support::run_tool({"openssl", "dgst", "-md5", "-r"}, pass_phrase);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out.substr(0, 32);
}

// Enciphers `plaintext` with the openssl tool and answers its Base64 text.
std::string tool_record(const std::string& plaintext, std::vector<std::string> cipher_arguments) {
  // The caller gives the cipher, the key and any IV. Without -A among those arguments the tool
  // breaks its Base64 into lines, which one import case uses to check that line breaks are
  // accepted.
  std::vector<std::string> args = {"openssl", "enc"};
  args.insert(args.end(), cipher_arguments.begin(), cipher_arguments.end());
  args.insert(args.end(), {"-nosalt", "-base64"});
  const auto run = test_support::run_tool(args, plaintext);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out;
}

std::string default_key_hex() { return tool_md5_hex(std::string(core::kDefaultLegacyPassPhrase)); }

// Returns the message of a decode that is expected to fail. The check is an EXPECT, so a record
// that decodes by mistake marks the test as failed and still returns whatever error text there is.
std::string decode_error(std::string_view record, const LegacyCipherSettings& settings = {}) {
  std::string error;
  const auto state = core::decode_legacy_record(record, settings, &error);
  EXPECT_FALSE(state) << "decoded a record that should be refused";
  return error;
}

// Covers both block modes with both paddings, and a second pass phrase. States are compared, not
// XML texts, so filler added to complete the last block under Padding::None does not matter as
// long as the decoder copes with it.
TEST(LegacyRecord, RoundTripsUnderEverySetting) {
  const SaveState state = old_record();
  LegacyCipherSettings cbc;
  cbc.mode = engine::BlockMode::Cbc;
  cbc.iv = {1, 2, 3, 4, 5, 6, 7, 8};
  LegacyCipherSettings unpadded;
  unpadded.padding = engine::Padding::None;
  LegacyCipherSettings cbc_unpadded = cbc;
  cbc_unpadded.padding = engine::Padding::None;
  LegacyCipherSettings other_phrase;
  other_phrase.pass_phrase = "Another1234";

  for (const LegacyCipherSettings& settings : {LegacyCipherSettings{}, cbc, unpadded, cbc_unpadded, other_phrase}) {
    const std::string record = core::encode_legacy_record(state, settings);
    // The allowed set has no line break, so this also proves that the encoder writes its Base64
    // unwrapped.
    EXPECT_EQ(record.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos) << "one line of Base64";
    std::string error;
    const auto back = core::decode_legacy_record(record, settings, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, state);
  }
}

TEST(LegacyRecord, ImportsRecordsEncipheredByTheOpensslTool) {
  const std::string key = default_key_hex();
  const std::string other_key = tool_md5_hex("Another1234");
  std::string zero_filled = kOldRecordXml;
  // Rounds the length up to whole 8-byte blocks, because -nopad makes the tool refuse a partial
  // block. A length of 10 gives 17 / 8 * 8 = 16, and a length of 16 stays 16.
  zero_filled.resize((zero_filled.size() + 7) / 8 * 8, '\0');

  // Settings are given as JSON so that each case runs the settings parser and the decoder
  // together. In the three-key case the 32 hex digits are K1 and K2; appending the first 16 digits
  // gives K1 K2 K1, which is the same cipher as two-key triple DES.
  const struct {
    const char* what;
    nlohmann::json settings;
    std::string plaintext;
    std::vector<std::string> cipher;
  } cases[] = {
      {"built-in settings, two-key ECB", nlohmann::json::object(), kOldRecordXml, {"-des-ede", "-K", key, "-A"}},
      {"the same as three keys K1 K2 K1, Base64 in lines", nlohmann::json::object(), kOldRecordXml,
       {"-des-ede3", "-K", key + key.substr(0, 16)}},
      {"CBC with an IV", {{"legacyCipherMode", "CBC"}, {"legacyCipherIv", "0011223344556677"}}, kOldRecordXml,
       {"-des-ede-cbc", "-K", key, "-iv", "0011223344556677", "-A"}},
      {"another pass phrase", {{"legacyPassPhrase", "Another1234"}}, kOldRecordXml,
       {"-des-ede", "-K", other_key, "-A"}},
      {"no padding, zero-filled", {{"legacyPadding", "None"}}, zero_filled, {"-des-ede", "-K", key, "-nopad", "-A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto settings = core::legacy_cipher_settings_from_json(c.settings);
    std::string error;
    const auto state = core::decode_legacy_record(tool_record(c.plaintext, c.cipher), settings, &error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(*state, old_record());
  }
}

// Each case spoils one layer, from the Base64 text through blocks, padding and XML down to a
// single value, and expects the message that belongs to that layer.
TEST(LegacyRecord, GivesNoRecordAndAReasonForDamagedText) {
  const std::string key = default_key_hex();
  const std::string good = tool_record(kOldRecordXml, {"-des-ede", "-K", key, "-A"});
  const auto cipher_bytes = engine::base64_decode(good);
  ASSERT_TRUE(cipher_bytes);
  // Drops bytes from the cipher text and encodes the rest again, so the Base64 stays valid and the
  // failure has to come from a later check. Dropping 8 leaves whole blocks whose last byte is XML
  // text instead of padding; dropping 3 leaves a block of 5 bytes.
  const auto cut = [&](std::size_t drop) {
    return engine::base64_encode(engine::ByteView(cipher_bytes->data(), cipher_bytes->size() - drop));
  };
  LegacyCipherSettings wrong_phrase;
  // Eleven characters long, so it passes the length rule and the failure shows up only after
  // deciphering.
  wrong_phrase.pass_phrase = "WrongPhrase";

  const struct { const char* what; std::string record; LegacyCipherSettings settings; const char* reason; } cases[] = {
      {"empty", "", {}, "is empty"},
      {"blank", " \n", {}, "is empty"},
      {"bad Base64", "this is not Base64!", {}, "not Base64"},
      {"wrong pass phrase", good, wrong_phrase, "bad padding"},
      {"last block missing", cut(8), {}, "bad padding"},
      {"cut inside a block", cut(3), {}, "whole number of 8-byte blocks"},
      {"malformed XML", tool_record("<SaveState><cash>5</SaveState>", {"-des-ede", "-K", key, "-A"}), {},
       "not well-formed"},
      {"another document", tool_record("<Weapons/>", {"-des-ede", "-K", key, "-A"}), {}, "root element"},
      {"a value that is no number", tool_record("<SaveState><cash>lots</cash></SaveState>", {"-des-ede", "-K", key, "-A"}),
       {}, "<cash>"},
  };
  for (const auto& c : cases) {
    const std::string error = decode_error(c.record, c.settings);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// The two directions report differently: decoding returns no state and fills in the error, while
// encoding throws. The record decoded here was made with the default settings, so the pass phrase
// is the only thing wrong.
TEST(LegacyRecord, RefusesAPassPhraseThatIsNotElevenAsciiCharacters) {
  LegacyCipherSettings settings;
  settings.pass_phrase = "TooShort";
  EXPECT_NE(decode_error(core::encode_legacy_record(old_record()), settings).find("11 ASCII characters"),
            std::string::npos);
  EXPECT_THROW(core::encode_legacy_record(old_record(), settings), std::invalid_argument);
}

TEST(LegacyCipherSettings, ReadsValidatedSettingsFromJson) {
  LegacyCipherSettings all;
  all.pass_phrase = "Another1234";
  all.mode = engine::BlockMode::Cbc;
  all.padding = engine::Padding::None;
  all.iv = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
  // Expected when a good mode comes with a bad pass phrase: the mode is taken and the pass phrase
  // stays at its default, so one bad value does not discard the others.
  LegacyCipherSettings cbc_only;
  cbc_only.mode = engine::BlockMode::Cbc;

  const struct { const char* json; LegacyCipherSettings expected; const char* problem; } cases[] = {
      {R"({})", {}, nullptr},
      {R"({"otherSetting": 3})", {}, nullptr},
      {R"({"legacyPassPhrase": "Another1234", "legacyCipherMode": "cbc", "legacyPadding": "none",
           "legacyCipherIv": "a1b2c3d4e5f60718"})", all, nullptr},
      {R"({"legacyPassPhrase": "Short"})", {}, "11 ASCII characters"},
      {R"({"legacyPassPhrase": "Gr4yl0ckOp\u00e9"})", {}, "non-ASCII"},
      {R"({"legacyPassPhrase": 12345678901})", {}, "must be a string"},
      {R"({"legacyCipherMode": "OFB"})", {}, "\"ECB\" or \"CBC\""},
      {R"({"legacyPadding": "Zeros"})", {}, "\"PKCS7\" or \"None\""},
      {R"({"legacyCipherIv": "0011"})", {}, "16 hexadecimal digits"},
      {R"({"legacyCipherIv": "00112233445566zz"})", {}, "16 hexadecimal digits"},
      {R"({"legacyCipherMode": "CBC", "legacyPassPhrase": "TwelveChars!"})", cbc_only, "11 ASCII characters"},
      {R"(["legacyPassPhrase"])", {}, "not a JSON object"},
  };
  for (const auto& c : cases) {
    // Created anew for each case, so a message logged by an earlier one cannot satisfy the check
    // below.
    engine::log::Capture log;
    std::vector<std::string> problems;
    EXPECT_EQ(core::legacy_cipher_settings_from_json(nlohmann::json::parse(c.json), &problems), c.expected) << c.json;
    if (!c.problem) {
      EXPECT_TRUE(problems.empty()) << c.json;
      continue;
    }
    // Exactly one problem per bad case, asserted before the list is indexed.
    ASSERT_EQ(problems.size(), 1u) << c.json;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_TRUE(log.contains(c.problem)) << c.json;
    // A pass phrase is a key and never reaches the log.
    EXPECT_FALSE(log.contains("Short") || log.contains("TwelveChars")) << c.json;
  }
}

// Gives each test a directory for its settings file. The process id in the name keeps test
// processes that run side by side apart.
class LegacySettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("graylock-legacy-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to the reader. A second call overwrites the first text.
    std::ofstream(dir_ / "settings.json") << text;
    return dir_ / "settings.json";
  }
  fs::path dir_;
};

// A missing file counts as no settings and is not reported, whereas a file that cannot be parsed
// is. The same list serves both calls, so it has to be empty after the first for the count of one
// to belong to the second.
TEST_F(LegacySettingsFile, FallsBackToTheDefaultsWhenMissingOrBroken) {
  std::vector<std::string> problems;
  EXPECT_EQ(core::legacy_cipher_settings_from_file(dir_ / "absent.json", &problems), LegacyCipherSettings{});
  EXPECT_TRUE(problems.empty());

  EXPECT_EQ(core::legacy_cipher_settings_from_file(write("{\"legacyCipherMode\": "), &problems), LegacyCipherSettings{});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not valid JSON"), std::string::npos);

  // Called without a problem list, which is optional.
  EXPECT_EQ(core::legacy_cipher_settings_from_file(write(R"({"legacyCipherMode": "CBC"})")).mode,
            engine::BlockMode::Cbc);
}

}  // namespace
