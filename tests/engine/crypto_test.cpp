/*
 * Checks MD5, Triple DES and Base64 against fixed vectors and against the openssl command-line
 * tool, which must be installed for two of the tests. The engine calls return a result that holds
 * either the bytes or an error text, so the tests assert success before they read the value and
 * compare the text where a refusal is expected. Small helpers turn hex text into bytes and back,
 * so that keys and digests can be written readably.
 */
#include "engine/crypto.hpp"

#include "support/tool_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::BlockMode;
using engine::Bytes;
using engine::Padding;

// Writes two lower-case digits per byte, the high half first: 0xa8 becomes "a8". The expected
// strings are lower case for this reason.
std::string hex(engine::ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Reads digits in pairs; the i + 1 bound leaves out an odd last digit instead of reading past the
// end.
Bytes from_hex(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Md5, MatchesTheStandardVectors) {
  const struct { const char* input; const char* digest; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const auto& c : cases) {
    const auto digest = engine::md5(engine::as_bytes(c.input));
    ASSERT_TRUE(digest) << digest.error();
    EXPECT_EQ(hex(*digest), c.digest) << c.input;
  }
}

TEST(TripleDes, MatchesThePublishedThreeKeyExample) {
  // The worked example of the Triple DES standard (the plaintext's "qufck" is theirs).
  const Bytes key = from_hex("0123456789abcdef23456789abcdef01456789abcdef0123");
  const auto ciphertext =
      engine::triple_des_encipher(engine::as_bytes("The qufck brown fox jump"), key, BlockMode::Ecb, Padding::None);
  ASSERT_TRUE(ciphertext) << ciphertext.error();
  EXPECT_EQ(hex(*ciphertext), "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900");
}

TEST(TripleDes, TwoKeyFormIsThreeKeyWithTheFirstKeyRepeated) {
  const Bytes two = from_hex("00112233445566778899aabbccddeeff");
  Bytes three = two;
  // Appends the first 8 bytes again, so the 24-byte key is K1 K2 K1, the meaning of the two-key
  // form. The 23-byte text then needs one byte of padding.
  three.insert(three.end(), two.begin(), two.begin() + 8);
  const Bytes iv = from_hex("0102030405060708");
  for (BlockMode mode : {BlockMode::Ecb, BlockMode::Cbc}) {
    const auto a = engine::triple_des_encipher(engine::as_bytes("twenty-three bytes long"), two, mode, Padding::Pkcs7, iv);
    const auto b = engine::triple_des_encipher(engine::as_bytes("twenty-three bytes long"), three, mode, Padding::Pkcs7, iv);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
  }
}

// Every mode, key size and padding against the openssl tool, both ways.
TEST(TripleDes, AgreesWithTheOpensslTool) {
  const std::string key16 = "8f1a2b3c4d5e6f708192a3b4c5d6e7f8";
  // 32 hex digits are the 16-byte key, and 16 more make the 24-byte one.
  const std::string key24 = key16 + "0f1e2d3c4b5a6978";
  const std::string iv = "a1b2c3d4e5f60718";
  // The lengths sit on the block edges: 7 bytes take one byte of padding, while 0 and 8 bytes take
  // a whole extra block, so "eight ch" gives 16 bytes. Rows without padding need a multiple of 8,
  // hence the 16-byte text.
  const struct { std::string tool_cipher; std::string key; BlockMode mode; Padding padding; std::string plaintext; } cases[] = {
      {"-des-ede", key16, BlockMode::Ecb, Padding::Pkcs7, ""},
      {"-des-ede", key16, BlockMode::Ecb, Padding::Pkcs7, "seven c"},
      {"-des-ede", key16, BlockMode::Ecb, Padding::Pkcs7, "eight ch"},
      {"-des-ede-cbc", key16, BlockMode::Cbc, Padding::Pkcs7, "a longer text over several blocks"},
      {"-des-ede3", key24, BlockMode::Ecb, Padding::Pkcs7, "three keys, ECB"},
      {"-des-ede3-cbc", key24, BlockMode::Cbc, Padding::Pkcs7, "three keys, CBC"},
      {"-des-ede", key16, BlockMode::Ecb, Padding::None, "sixteen bytes!!!"},
      {"-des-ede3-cbc", key24, BlockMode::Cbc, Padding::None, "sixteen bytes!!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool_cipher + " \"" + c.plaintext + "\"");
    // With -K the tool uses the hex key as it is, not one derived from a password, so both sides
    // work with the same key bytes.
    std::vector<std::string> args = {"openssl", "enc", c.tool_cipher, "-K", c.key, "-nosalt"};
    if (c.mode == BlockMode::Cbc) args.insert(args.end(), {"-iv", iv});
    // The tool pads by default, so it has to be told when a row does not.
    if (c.padding == Padding::None) args.push_back("-nopad");
    const auto tool = test_support::run_tool(args, c.plaintext);
    ASSERT_EQ(tool.exit_code, 0) << tool.err;

    const Bytes key = from_hex(c.key), iv_bytes = from_hex(iv);
    const auto ours = engine::triple_des_encipher(engine::as_bytes(c.plaintext), key, c.mode, c.padding, iv_bytes);
    ASSERT_TRUE(ours) << ours.error();
    EXPECT_EQ(engine::as_text(*ours), tool.out);

    // Deciphers the tool's output rather than our own, so a mistake made the same way in both our
    // directions cannot cancel out.
    const auto back = engine::triple_des_decipher(engine::as_bytes(tool.out), key, c.mode, c.padding, iv_bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(engine::as_text(*back), c.plaintext);
  }
}

TEST(TripleDes, RefusesWhatItCannotDo) {
  const Bytes key = from_hex("00112233445566778899aabbccddeeff");
  const Bytes wrong_key = from_hex("ffeeddccbbaa99887766554433221100");
  const auto good = engine::triple_des_encipher(engine::as_bytes("some plaintext"), key, BlockMode::Ecb, Padding::Pkcs7);
  ASSERT_TRUE(good);
  // 14 bytes of text pad to 16 of ciphertext; without the last 3, 13 remain, which is not a whole
  // number of blocks.
  const Bytes cut(good->begin(), good->end() - 3);

  // Each row breaks one rule, and its reason is a part of the error text that must appear, so
  // being refused for another cause fails the test. A wrong key is noticed through the padding it
  // leaves after deciphering; with fixed inputs that outcome is the same on each run.
  const struct { const char* what; bool encipher; Bytes data; Bytes key; BlockMode mode; Padding padding; Bytes iv; const char* reason; } cases[] = {
      {"15-byte key", true, bytes_of("x"), Bytes(15, 1), BlockMode::Ecb, Padding::Pkcs7, {}, "16 or 24 bytes"},
      {"CBC without IV", true, bytes_of("x"), key, BlockMode::Cbc, Padding::Pkcs7, {}, "8-byte IV"},
      {"partial block unpadded", true, bytes_of("seven c"), key, BlockMode::Ecb, Padding::None, {}, "whole number"},
      {"ciphertext cut mid-block", false, cut, key, BlockMode::Ecb, Padding::Pkcs7, {}, "whole number"},
      {"wrong key", false, *good, wrong_key, BlockMode::Ecb, Padding::Pkcs7, {}, "bad padding"},
      {"empty padded ciphertext", false, {}, key, BlockMode::Ecb, Padding::Pkcs7, {}, "empty"},
      {"CBC decipher with short IV", false, *good, key, BlockMode::Cbc, Padding::Pkcs7, Bytes(4, 0), "8-byte IV"},
  };
  for (const auto& c : cases) {
    const auto result = c.encipher ? engine::triple_des_encipher(c.data, c.key, c.mode, c.padding, c.iv)
                                   : engine::triple_des_decipher(c.data, c.key, c.mode, c.padding, c.iv);
    EXPECT_FALSE(result) << c.what;
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << c.what << ": " << result.error();
  }
}

TEST(Base64, MatchesTheStandardVectorsBothWays) {
  // Lengths 0 to 6 cover each remainder of three: one byte over ends in "==", two in "=", and none
  // over needs no padding.
  const struct { const char* plain; const char* encoded; } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::base64_encode(engine::as_bytes(c.plain)), c.encoded);
    const auto decoded = engine::base64_decode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded << ": " << decoded.error();
    EXPECT_EQ(engine::as_text(*decoded), c.plain);
  }
}

TEST(Base64, KeepsRealTrailingZeroBytes) {
  // Only the bytes that stand for '=' are dropped, never zeros that belong to the data.
  for (const Bytes& data : {Bytes{0x61, 0x00}, Bytes{0x00, 0x00, 0x00}, Bytes{0x01, 0x00, 0x00, 0x00}}) {
    // The samples encode to "YQA=", "AAAA" and "AQAAAA==", so zeros are tested beside one, no and
    // two padding signs.
    const auto decoded = engine::base64_decode(engine::base64_encode(data));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, data);
  }
}

TEST(Base64, AgreesWithTheOpensslToolIncludingItsLineBreaks) {
  Bytes data(200);
  // 37 is odd, so the values repeat only after 256 steps and the 200 bytes all differ.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::string raw = engine::as_text(data);

  const auto wrapped = test_support::run_tool({"openssl", "base64"}, raw);  // lines of 64 characters
  ASSERT_EQ(wrapped.exit_code, 0) << wrapped.err;
  // 200 bytes give 268 characters, which is five lines. The check makes sure that there really is
  // a break inside the text, or the decoder's handling of line breaks would go untested.
  ASSERT_NE(wrapped.out.find('\n'), wrapped.out.size() - 1) << "expected several lines";
  const auto decoded = engine::base64_decode(wrapped.out);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(*decoded, data);

  // With -A the tool writes no line breaks, which is the form our encoder must match exactly.
  const auto one_line = test_support::run_tool({"openssl", "base64", "-A"}, raw);
  ASSERT_EQ(one_line.exit_code, 0) << one_line.err;
  EXPECT_EQ(engine::base64_encode(data), one_line.out);
}

TEST(Base64, RejectsInvalidTextWithAReason) {
  // In order: a length that is no multiple of 4, a foreign character, a byte beyond ASCII, padding
  // inside a group, data after padding, too much padding, padding alone, a second text after the
  // padded end, and the URL alphabet's '-' and '_'.
  const char* cases[] = {"Zm9", "Zm9v!", "Zm9v\x80", "Z=9v", "Zg=a", "Zm===", "====", "Zg==Zg==", "-_-_"};
  for (const char* text : cases) {
    const auto decoded = engine::base64_decode(text);
    EXPECT_FALSE(decoded) << text;
    EXPECT_NE(decoded.error().find("invalid Base64"), std::string::npos) << decoded.error();
  }
}

}  // namespace
