/*
 * Checks and builds the addresses the game wants opened, and keeps the auto-rotation permissions.
 * A mail draft is first turned into a mailto address and then takes the same way as any other:
 * open_url asks url_refusal, and only an address without a refusal goes on to the platform's
 * launch_url.
 */
#include "engine/device.hpp"

#include "engine/log.hpp"

#include <cassert>

namespace engine {
namespace {

// The numbers index auto_rotation_allowed_, so they must keep the order of its defaults in the
// header. AutoRotation is no real orientation and gives -1, which callers must test before
// indexing.
int orientation_slot(ScreenOrientation which) {
  switch (which) {
    case ScreenOrientation::Portrait: return 0;
    case ScreenOrientation::PortraitUpsideDown: return 1;
    case ScreenOrientation::LandscapeLeft: return 2;
    case ScreenOrientation::LandscapeRight: return 3;
    case ScreenOrientation::AutoRotation: break;
  }
  return -1;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Takes an unsigned char because a negative value would index outside kHex. The byte 0xE9 becomes
// %E9.
void append_encoded(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0x0F]);
}

// Mail wants CRLF line breaks; a lone CR or LF becomes one too.
std::string encode_text(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      out += "%0D%0A";
      // Skips the LF of a CRLF pair, which would otherwise count as a second line break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (is_unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      append_encoded(out, c);
    }
  }
  return out;
}

}  // namespace

bool Device::open_url(std::string_view url) {
  if (auto refusal = url_refusal(url)) {
    log::error("refused to open an address: {}", *refusal);
    return false;
  }
  return launch_url(std::string(url));
}

bool Device::open_mail_draft(std::string_view to, std::string_view subject, std::string_view body) {
  return open_url(mailto_url(to, subject, body));
}

void Device::set_auto_rotation_allowed(ScreenOrientation which, bool allowed) {
  const int slot = orientation_slot(which);
  assert(slot >= 0 && "auto-rotation is allowed per real orientation");
  // Where assert is compiled out, AutoRotation is simply ignored.
  if (slot >= 0) auto_rotation_allowed_[slot] = allowed;
}

bool Device::auto_rotation_allowed(ScreenOrientation which) const {
  const int slot = orientation_slot(which);
  return slot >= 0 && auto_rotation_allowed_[slot];
}

std::optional<std::string> url_refusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Without the cast, bytes from 0x80 up could be negative where char is signed and be taken for
    // control characters.
    if (u <= 0x20 || u == 0x7F) return "the address contains a space or a control character";
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  std::string scheme;
  // Lowered only for the comparison; the address that gets launched keeps its spelling.
  for (char c : url.substr(0, colon)) scheme.push_back(lower(c));
  if (scheme == "http" || scheme == "https") {
    const std::string_view rest = url.substr(colon + 1);
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "the web address has no host";
    return std::nullopt;
  }
  if (scheme == "mailto") return std::nullopt;
  return "the scheme \"" + scheme + "\" is not one of http, https, mailto";
}

std::string mailto_url(std::string_view to, std::string_view subject, std::string_view body) {
  std::string url = "mailto:";
  for (char c : to) {
    const auto u = static_cast<unsigned char>(c);
    // A '?' or '&' in the recipient is encoded, so it cannot start or split the query part.
    if (is_unreserved(u) || c == '@' || c == ',') url.push_back(c);
    else append_encoded(url, u);
  }
  // The first field present takes '?' and the next '&'. With an empty subject the body comes
  // first, as in "mailto:a@b?body=Hi".
  char separator = '?';
  if (!subject.empty()) {
    url += separator;
    url += "subject=" + encode_text(subject);
    separator = '&';
  }
  if (!body.empty()) {
    url += separator;
    url += "body=" + encode_text(body);
  }
  return url;
}

}  // namespace engine
