/*
 * Names, reads, checks and prints the values that travel through the networking service. A typed
 * read answers nothing for a value of another kind, and the float and vector reads also refuse
 * infinities and NaN. matches relies on those two reads, so arguments with such numbers fail their
 * signature. describe prints them all the same.
 */
#include "engine/net/net_value.hpp"

#include <cmath>
#include <fmt/format.h>

namespace engine::net {

// The call table's parser compares against these names, so changing one also changes what the JSON
// file may say.
std::string_view kind_name(ValueKind kind) {
  switch (kind) {
    case ValueKind::Empty: return "empty";
    case ValueKind::Bool: return "bool";
    case ValueKind::Byte: return "byte";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Vec3: return "vec3";
  }
  return "?";
}

std::optional<bool> as_bool(const NetValue& value) {
  if (const bool* v = std::get_if<bool>(&value)) return *v;
  return std::nullopt;
}

std::optional<std::uint8_t> as_byte(const NetValue& value) {
  if (const std::uint8_t* v = std::get_if<std::uint8_t>(&value)) return *v;
  return std::nullopt;
}

// get_if wants the exact type: a byte holding 3 gives nothing here, as there is no widening.
std::optional<std::int32_t> as_int(const NetValue& value) {
  if (const std::int32_t* v = std::get_if<std::int32_t>(&value)) return *v;
  return std::nullopt;
}

std::optional<float> as_float(const NetValue& value) {
  if (const float* v = std::get_if<float>(&value); v && std::isfinite(*v)) return *v;
  return std::nullopt;
}

std::optional<std::string> as_string(const NetValue& value) {
  if (const std::string* v = std::get_if<std::string>(&value)) return *v;
  return std::nullopt;
}

std::optional<glm::vec3> as_vec3(const NetValue& value) {
  if (const glm::vec3* v = std::get_if<glm::vec3>(&value);
      v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z))
    return *v;
  return std::nullopt;
}

// The map's transparent comparison takes the string_view directly, without building a string. The
// pointer is good only while the entry stays in the map.
const NetValue* find_property(const Properties& properties, std::string_view key) {
  auto it = properties.find(key);
  return it == properties.end() ? nullptr : &it->second;
}

bool matches(const NetArgs& args, const std::vector<ValueKind>& signature) {
  // Equal sizes keep signature[i] in range below; two empty lists match.
  if (args.size() != signature.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (kind_of(args[i]) != signature[i]) return false;
    // A float or vector that is not finite is no value at all.
    if (signature[i] == ValueKind::Float && !as_float(args[i])) return false;
    if (signature[i] == ValueKind::Vec3 && !as_vec3(args[i])) return false;
  }
  return true;
}

std::string describe(const NetValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "empty"; }
    std::string operator()(bool v) const { return v ? "bool true" : "bool false"; }
    std::string operator()(std::uint8_t v) const { return fmt::format("byte {}", static_cast<int>(v)); }
    std::string operator()(std::int32_t v) const { return fmt::format("int {}", v); }
    std::string operator()(float v) const { return fmt::format("float {}", v); }
    // The cut counts bytes: 40 are shown whole, while 41 become the first 40 and three dots.
    std::string operator()(const std::string& v) const {
      // Long or odd texts are cut so that a hostile value cannot flood the log.
      std::string shown = v.size() > 40 ? v.substr(0, 40) + "..." : v;
      // Control characters become question marks, so a line break cannot split a log line. Without
      // the cast, bytes from 0x80 up would be negative where char is signed and would be replaced
      // too.
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
      return fmt::format("string \"{}\"", shown);
    }
    std::string operator()(const glm::vec3& v) const { return fmt::format("vec3 ({}, {}, {})", v.x, v.y, v.z); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace engine::net
