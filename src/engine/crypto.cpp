/*
 * Runs MD5, Triple DES and Base64 through OpenSSL's EVP functions and turns failures into
 * CryptoError values. Both cipher directions share one routine that checks sizes, fetches the
 * cipher, sets up a context, feeds the data and finishes the last block, in that order. Fetched
 * objects and contexts are held by unique_ptr with a matching deleter, so an early return releases
 * them too. Base64 decoding strips and checks the text itself before the library sees it.
 */
#include "engine/crypto.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine {
namespace {

struct CipherDeleter {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestDeleter {
  void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
};

// The library's own reason for the last failure, drained so it cannot leak into a later message.
std::string library_reason() {
  std::string reason;
  // ERR_get_error removes the oldest entry and answers 0 once this thread's queue is empty, so the
  // loop goes on after the text has been taken.
  while (unsigned long code = ERR_get_error()) {
    if (!reason.empty()) continue;  // the first entry is the root cause
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    reason = text;
  }
  return reason.empty() ? std::string("no detail from the crypto library") : reason;
}

const char* triple_des_name(std::size_t key_size, BlockMode mode) {
  // Two-key EDE is in the default provider, so 16-byte keys need no expansion to 24.
  if (key_size == 16) return mode == BlockMode::Ecb ? "DES-EDE-ECB" : "DES-EDE-CBC";
  // Only 24-byte keys get here, since triple_des refuses other lengths before it asks for a name.
  return mode == BlockMode::Ecb ? "DES-EDE3-ECB" : "DES-EDE3-CBC";
}

CryptoResult<Bytes> triple_des(bool encipher, ByteView input, ByteView key, BlockMode mode, Padding padding,
                               ByteView iv) {
  const char* verb = encipher ? "encipher" : "decipher";
  // The library receives key and IV as bare pointers and cannot see their lengths, so a short one
  // would be read past its end. Both lengths must be checked before the set-up.
  if (key.size() != 16 && key.size() != 24)
    return CryptoError{"Triple DES key must be 16 or 24 bytes, got " + std::to_string(key.size())};
  if (mode == BlockMode::Cbc && iv.size() != kTripleDesBlockSize)
    return CryptoError{"Triple DES in CBC mode needs an 8-byte IV, got " + std::to_string(iv.size())};
  // The library counts in int. Staying two blocks below INT_MAX keeps the input length, and the
  // output with its extra block, within that range.
  if (input.size() > static_cast<std::size_t>(INT_MAX - 2 * kTripleDesBlockSize))
    return CryptoError{"Triple DES input is too large"};
  // Only enciphering with PKCS#7 takes any length, because padding fills the last block: 13 bytes
  // gain 3, and 16 bytes gain a whole block of 8.
  if ((!encipher || padding == Padding::None) && input.size() % kTripleDesBlockSize != 0)
    return CryptoError{std::string("cannot ") + verb + ": data of " + std::to_string(input.size()) +
                       " bytes is not a whole number of 8-byte blocks"};
  // Zero is a multiple of 8 and passes the check above, but PKCS#7 adds at least one byte, so even
  // an empty plaintext enciphers to one block.
  if (!encipher && padding == Padding::Pkcs7 && input.empty())
    return CryptoError{"cannot decipher: empty ciphertext has no padding block"};

  const char* name = triple_des_name(key.size(), mode);
  std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, name, nullptr));
  if (!cipher) return CryptoError{std::string("crypto library has no ") + name + ": " + library_reason()};
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return CryptoError{"cannot create a cipher context: " + library_reason()};

  if (EVP_CipherInit_ex2(context.get(), cipher.get(), key.data(), mode == BlockMode::Cbc ? iv.data() : nullptr,
                         encipher ? 1 : 0, nullptr) != 1)
    return CryptoError{std::string("cannot set up ") + name + ": " + library_reason()};
  // OpenSSL pads by default, so Padding::None has to switch it off, and this belongs after the
  // set-up and before any data.
  EVP_CIPHER_CTX_set_padding(context.get(), padding == Padding::Pkcs7 ? 1 : 0);

  // One spare block holds the most that padding can add: 16 bytes of plaintext become 24.
  Bytes output(input.size() + kTripleDesBlockSize);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return CryptoError{std::string("cannot ") + verb + ": " + library_reason()};
  int final_written = 0;
  // The last block goes behind what the update wrote. Enciphering 13 bytes with padding, the
  // update writes 8 and this call 8 more, 16 in all.
  if (EVP_CipherFinal_ex(context.get(), output.data() + written, &final_written) != 1) {
    library_reason();  // drained; the likely cause says more than the library's code
    // A wrong key can by chance leave valid padding, so getting past this step does not prove that
    // the key was right.
    if (!encipher && padding == Padding::Pkcs7)
      return CryptoError{"cannot decipher: bad padding (wrong key or damaged data)"};
    return CryptoError{std::string("cannot ") + verb + " the last block"};
  }
  output.resize(static_cast<std::size_t>(written + final_written));
  return output;
}

bool is_base64_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool is_base64_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

CryptoResult<Md5Digest> md5(ByteView data) {
  std::unique_ptr<EVP_MD, DigestDeleter> digest(EVP_MD_fetch(nullptr, "MD5", nullptr));
  if (!digest) return CryptoError{"crypto library has no MD5: " + library_reason()};
  Md5Digest out{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, digest.get(), nullptr) != 1 || size != out.size())
    return CryptoError{"MD5 failed: " + library_reason()};
  return out;
}

CryptoResult<Bytes> triple_des_encipher(ByteView plaintext, ByteView key, BlockMode mode, Padding padding,
                                        ByteView iv) {
  return triple_des(true, plaintext, key, mode, padding, iv);
}

CryptoResult<Bytes> triple_des_decipher(ByteView ciphertext, ByteView key, BlockMode mode, Padding padding,
                                        ByteView iv) {
  return triple_des(false, ciphertext, key, mode, padding, iv);
}

std::string base64_encode(ByteView data) {
  std::string out;
  // Encode in slices so that no single call's length can overflow the library's int.
  constexpr std::size_t kSlice = 3 * 1024 * 1024;
  // The slice length is a multiple of 3, so only the last slice can end in '='. Any other length
  // would put padding in the middle of the text.
  for (std::size_t at = 0; at < data.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, data.size() - at);
    const std::size_t start = out.size();
    // Four characters for each started group of 3 bytes, plus the terminating NUL that
    // EVP_EncodeBlock writes. For 5 bytes that is 4 * 2 + 1 = 9, and the resize after the call
    // cuts it to 8.
    out.resize(start + 4 * ((n + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start), data.data() + at,
                                        static_cast<int>(n));
    out.resize(start + static_cast<std::size_t>(written));
  }
  return out;
}

CryptoResult<Bytes> base64_decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_base64_space(c)) continue;
    // The offset in the message counts from the start of the caller's text, whitespace included.
    if (!is_base64_letter(c) && c != '=')
      return CryptoError{"invalid Base64: unexpected character at offset " + std::to_string(i)};
    compact.push_back(c);
  }
  if (compact.size() % 4 != 0)
    return CryptoError{"invalid Base64: length " + std::to_string(compact.size()) +
                       " is not a whole number of 4-character groups"};
  if (compact.size() > static_cast<std::size_t>(INT_MAX)) return CryptoError{"invalid Base64: text is too large"};

  // '=' may only close the text, one or two of them; the library alone would accept some misplacements.
  std::size_t pad = 0;
  while (pad < compact.size() && compact[compact.size() - 1 - pad] == '=') ++pad;
  if (pad > 2) return CryptoError{"invalid Base64: too much '=' padding"};
  // For "AB=C" pad is 0 and the first '=' is at 2, below 4, so it is refused. For "QQ==" both
  // sides are 2 and it passes. Without any '=' find answers npos, which is never below the length.
  if (compact.find('=') < compact.size() - pad) return CryptoError{"invalid Base64: '=' inside the text"};
  if (compact.empty()) return Bytes{};

  // Sized for full groups first: "QUI=" gives 3 bytes, and dropping one for its single '=' leaves
  // the 2 real ones.
  Bytes out(compact.size() / 4 * 3);
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (written < 0 || static_cast<std::size_t>(written) != out.size()) return CryptoError{"invalid Base64"};
  // The library decodes '=' as zero bytes; drop exactly those, never real trailing zeros.
  out.resize(out.size() - pad);
  return out;
}

}  // namespace engine
