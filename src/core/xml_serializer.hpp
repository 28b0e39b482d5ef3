#pragma once
// The one XML layout every stored document shares: an ASCII declaration, a root carrying the two
// XML Schema namespace declarations, one element per field in field order, two-space indentation.
// Readers match elements by name, skip unknown ones and treat a missing element as zero/false/empty.
#include "core/document_error.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace core::xml {

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

// ---- writing -------------------------------------------------------------------------------

/// Clears `doc`, adds the declaration and the root element `root_name` with the namespace
/// declarations, and answers the root.
pugi::xml_node begin_document(pugi::xml_document& doc, const char* root_name);

void write_string(pugi::xml_node parent, const char* name, std::string_view value);
void write_int(pugi::xml_node parent, const char* name, int value);
void write_float(pugi::xml_node parent, const char* name, float value);
void write_bool(pugi::xml_node parent, const char* name, bool value);

/// The document as ASCII text: every character outside ASCII becomes one "?".
std::string to_text(const pugi::xml_document& doc);

/// Shortest text that reads back to the same float, with a point whatever the locale
/// ("0.5", "1e-07", "INF", "-INF", "NaN").
std::string format_float(float value);

/// Replaces every UTF-8 code point outside ASCII (and every stray non-ASCII byte) by "?".
std::string fold_to_ascii(std::string_view utf8);

// ---- reading -------------------------------------------------------------------------------

/// Parses `text` into `doc` (byte-order marks honoured, UTF-8 otherwise) and answers its root
/// element, which must be named `root_name`. Throws DocumentError naming `source` otherwise.
pugi::xml_node parse_document(pugi::xml_document& doc, std::string_view text, const char* root_name,
                              std::string_view source);

/// Element values; a value that does not parse throws DocumentError naming `source` and the element.
std::string read_string(pugi::xml_node element);
int read_int(pugi::xml_node element, std::string_view source);
float read_float(pugi::xml_node element, std::string_view source);
bool read_bool(pugi::xml_node element, std::string_view source);

/// Text-to-value conversions used by the readers; nothing when the text is not a valid value.
/// Surrounding XML whitespace is ignored.
std::optional<int> parse_int(std::string_view text);
std::optional<float> parse_float(std::string_view text);
std::optional<bool> parse_bool(std::string_view text);

}  // namespace core::xml
