/*
 * Builds, prints, parses and reads the XML that stored documents share. Writing starts with
 * begin_document, adds fields through the write functions, which all end in write_string, and
 * finishes with to_text, which folds the output to ASCII. Reading starts with parse_document,
 * after which each typed reader joins an element's text with read_string and passes it to the
 * matching parse function. The parse functions report failure as an empty optional, and the
 * readers turn that into a DocumentError naming the source and element.
 */
#include "core/xml_serializer.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace core::xml {
namespace {

constexpr std::string_view kXmlWhitespace = " \t\r\n";

// The result is a view into `text`, and is empty when there is nothing but whitespace.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kXmlWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kXmlWhitespace);
  return text.substr(first, last - first + 1);
}

// A leading "+" is allowed once and only before a digit or a point ("+-1" is not a number).
bool strip_plus(std::string_view& text) {
  // from_chars does not accept a leading plus, so it is removed first: "+5" goes on as "5". Empty
  // text, or a plus on its own, answers false.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  }
  return !text.empty();
}

// Where an element sits, for messages: "<Damage> in <Rifle>".
std::string describe(pugi::xml_node element) {
  std::string where = fmt::format("<{}>", element.name());
  // The root's parent is the document node rather than an element, so a root is described by its
  // own name alone.
  if (pugi::xml_node parent = element.parent(); parent && parent.type() == pugi::node_element)
    where += fmt::format(" in <{}>", parent.name());
  return where;
}

// Reads the element's text again so the message shows it as stored, untrimmed, and folds it so the
// message stays ASCII.
[[noreturn]] void throw_bad_value(pugi::xml_node element, std::string_view source, std::string_view kind) {
  throw DocumentError(fmt::format("{}: element {} holds \"{}\", which is not {}", source, describe(element),
                                  fold_to_ascii(read_string(element)), kind));
}

// Line and column (both one-based) of a byte offset, for parse error messages.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') { ++line; column = 1; } else { ++column; }
  }
  return {line, column};
}

// Collects the output of pugixml's save, which may arrive in several pieces, so each piece is
// appended.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

pugi::xml_node begin_document(pugi::xml_document& doc, const char* root_name) {
  // Discards the previous tree, so node handles taken from `doc` earlier must not be used
  // afterwards.
  doc.reset();
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "us-ascii";
  pugi::xml_node root = doc.append_child(root_name);
  // A string_view need not end in a null character, hence the temporary string. pugixml copies the
  // value, so the temporary may die at the end of the statement.
  root.append_attribute("xmlns:xsi") = std::string(kXsiNamespace).c_str();
  root.append_attribute("xmlns:xsd") = std::string(kXsdNamespace).c_str();
  return root;
}

void write_string(pugi::xml_node parent, const char* name, std::string_view value) {
  pugi::xml_node element = parent.append_child(name);
  // An empty string is an empty element, so the field still reads back as present.
  if (!value.empty()) element.append_child(pugi::node_pcdata).set_value(value.data(), value.size());
}

void write_int(pugi::xml_node parent, const char* name, int value) {
  // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
  // room and `ec` needs no check.
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  write_string(parent, name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void write_float(pugi::xml_node parent, const char* name, float value) {
  write_string(parent, name, format_float(value));
}

void write_bool(pugi::xml_node parent, const char* name, bool value) {
  write_string(parent, name, value ? "true" : "false");
}

std::string format_float(float value) {
  // Infinities and NaN are given the spellings that parse_float looks for, instead of the
  // lower-case words to_chars would produce.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // to_chars never consults the locale and picks the shortest text that round-trips.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string fold_to_ascii(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i++]);
    if (byte < 0x80) { out.push_back(static_cast<char>(byte)); continue; }
    out.push_back('?');
    // One "?" per code point: swallow the continuation bytes that belong to this lead byte.
    std::size_t continuation = byte >= 0xF0 && byte < 0xF8 ? 3 : byte >= 0xE0 && byte < 0xF0 ? 2
                             : byte >= 0xC0 && byte < 0xE0 ? 1 : 0;
    // The bytes C3 A9 become a single "?": C3 asks for one continuation byte and A9 is swallowed.
    // A lone A9 gets its own "?". The scan stops at the first byte that is not a continuation, so
    // an ASCII character after a truncated sequence is kept.
    while (continuation > 0 && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) {
      ++i;
      --continuation;
    }
  }
  return out;
}

std::string to_text(const pugi::xml_document& doc) {
  StringWriter writer;
  // Saved as UTF-8 because fold_to_ascii expects it; only after folding does the text match the
  // "us-ascii" in the declaration.
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return fold_to_ascii(writer.out);
}

// The returned node belongs to `doc`, which must outlive every use of it.
pugi::xml_node parse_document(pugi::xml_document& doc, std::string_view text, const char* root_name,
                              std::string_view source) {
  // Entities are never expanded and DOCTYPEs are skipped, so a hostile file can only fail to parse.
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    const auto [line, column] = line_and_column(text, static_cast<std::size_t>(result.offset));
    throw DocumentError(fmt::format("{}: not well-formed XML at line {}, column {}: {}", source, line, column,
                                    result.description()));
  }
  // Skips the declaration and any comments ahead of the root.
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), root_name) != 0)
    throw DocumentError(fmt::format("{}: root element is <{}>, expected <{}>", source,
                                    fold_to_ascii(root.name()), root_name));
  return root;
}

std::string read_string(pugi::xml_node element) {
  // Text split by comments or CDATA sections still makes one value.
  std::string value;
  // Only direct text children count; text inside nested elements is left out.
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) value += child.value();
  }
  return value;
}

std::optional<int> parse_int(std::string_view text) {
  // from_chars does not skip leading whitespace, so an indented value would fail without the trim.
  text = trim(text);
  if (!strip_plus(text)) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing characters, as in "12x" or "1.5"; the error code catches empty
  // digits and overflow, as in "2147483648".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_float(std::string_view text) {
  text = trim(text);
  // These are matched before the plus is stripped, so "+INF" has to be listed in full.
  if (text == "INF" || text == "+INF") return INFINITY;
  if (text == "-INF") return -INFINITY;
  if (text == "NaN") return NAN;
  if (!strip_plus(text)) return std::nullopt;
  float value = 0.0f;
  // The general format takes both "0.5" and "1e-07", the two shapes format_float can produce. A
  // value too large for a float, such as "1e99", is refused rather than turned into infinity.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Accepts the digits as well as the words write_bool produces; case matters, so "True" is refused.
std::optional<bool> parse_bool(std::string_view text) {
  text = trim(text);
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// An element that is present but empty throws; only a missing element leaves the caller's default.
// throw_bad_value never returns, so no path ends without a value.
int read_int(pugi::xml_node element, std::string_view source) {
  if (auto value = parse_int(read_string(element))) return *value;
  throw_bad_value(element, source, "a 32-bit integer");
}

float read_float(pugi::xml_node element, std::string_view source) {
  if (auto value = parse_float(read_string(element))) return *value;
  throw_bad_value(element, source, "a number");
}

bool read_bool(pugi::xml_node element, std::string_view source) {
  if (auto value = parse_bool(read_string(element))) return *value;
  throw_bad_value(element, source, "\"true\" or \"false\"");
}

}  // namespace core::xml
