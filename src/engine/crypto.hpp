#pragma once
// Thin wrappers over the crypto library for the few primitives the game needs: MD5, Triple DES and
// Base64. They work on bytes; text goes in and out through `as_bytes` / `as_text`.
//
// Error policy: nothing here throws. Every operation that can fail (bad key or IV length, damaged
// ciphertext, bad padding, invalid Base64, a crypto library that cannot provide the algorithm)
// returns a `CryptoResult<T>`: either the value or a one-line reason fit for the log.
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using Md5Digest = std::array<std::uint8_t, 16>;

/// The failure half of a `CryptoResult`; converts implicitly so a function can `return CryptoError{...}`.
struct CryptoError {
  std::string message;
};

/// A value of type T or the reason it could not be produced.
template <typename T>
class CryptoResult {
 public:
  CryptoResult(T value) : value_(std::move(value)) {}
  CryptoResult(CryptoError error) : error_(std::move(error.message)) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }

  /// The value; calling these on a failure is a programming error.
  const T& value() const& { assert(value_); return *value_; }
  T& value() & { assert(value_); return *value_; }
  T&& value() && { assert(value_); return std::move(*value_); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  /// Why the operation failed; empty on success.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

enum class BlockMode { Ecb, Cbc };
enum class Padding { Pkcs7, None };

inline constexpr std::size_t kTripleDesBlockSize = 8;

/// The bytes of a text, without copying.
inline ByteView as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
/// Bytes as a text of the same bytes.
inline std::string as_text(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The MD5 digest of `data`.
CryptoResult<Md5Digest> md5(ByteView data);

/// Triple DES in EDE form. `key` is 16 bytes (two-key: K1 K2 K1) or 24 bytes (three keys).
/// `iv` must be 8 bytes for `BlockMode::Cbc` and is ignored for `BlockMode::Ecb`.
/// With `Padding::None` the data must be a whole number of 8-byte blocks.
CryptoResult<Bytes> triple_des_encipher(ByteView plaintext, ByteView key, BlockMode mode, Padding padding,
                                        ByteView iv = {});

/// Reverses `triple_des_encipher`. Fails on ciphertext that is not whole blocks and, with
/// `Padding::Pkcs7`, on bad padding (which is what a wrong key usually produces).
CryptoResult<Bytes> triple_des_decipher(ByteView ciphertext, ByteView key, BlockMode mode, Padding padding,
                                        ByteView iv = {});

/// Standard Base64 with '=' padding, on one line.
std::string base64_encode(ByteView data);

/// Decodes standard Base64. Whitespace anywhere (the line breaks the openssl tool writes) is
/// skipped; anything else outside the alphabet, misplaced '=' or a length that is not whole
/// 4-character groups fails. An empty text decodes to no bytes.
CryptoResult<Bytes> base64_decode(std::string_view text);

}  // namespace engine
