/*
 * Turns a JSON text into a table of call rules and checks a call's arguments against one rule.
 * load reads a file whole and hands its text to parse, which checks an entry before adding it and
 * gives up at the first bad one, so a caller gets a complete table or nothing. problem is static
 * and looks up no rule itself: the caller gets one from find, which answers null for an unknown
 * name. It judges kinds and text lengths, not who sent the call.
 */
#include "engine/net/call_rules.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine::net {
namespace {

std::optional<ValueKind> kind_from_name(std::string_view name) {
  // Vec3 is the last kind, so it bounds the search; a kind added after it would not be found by
  // name until this bound moves.
  for (int k = 0; k <= static_cast<int>(ValueKind::Vec3); ++k)
    if (kind_name(static_cast<ValueKind>(k)) == name) return static_cast<ValueKind>(k);
  return std::nullopt;
}

}  // namespace

std::string_view senders_name(NetObject::Senders senders) {
  switch (senders) {
    case NetObject::Senders::Anyone: return "anyone";
    case NetObject::Senders::Master: return "master";
    case NetObject::Senders::Controller: return "controller";
  }
  return "?";
}

std::filesystem::path CallRules::default_file() { return std::filesystem::path(GRAYLOCK_CONTENT_DIR) / "net" / "calls.json"; }

std::optional<CallRules> CallRules::load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = fmt::format("the call table {} cannot be read", file.string());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

std::optional<CallRules> CallRules::parse(std::string_view json, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<CallRules> {
    if (error) *error = "the call table: " + why;
    return std::nullopt;
  };
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // check catches.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("calls") || !doc["calls"].is_array())
    return fail("not a JSON object with a \"calls\" list");
  CallRules rules;
  for (const nlohmann::json& entry : doc["calls"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return fail("a rule without a name");
    CallRule rule;
    rule.name = entry["name"].get<std::string>();
    if (rule.name.empty() || rule.name.size() > 48) return fail("the name \"" + rule.name + "\" is empty or too long");
    if (entry.contains("args")) {
      if (!entry["args"].is_array()) return fail(rule.name + ": \"args\" is not a list");
      for (const nlohmann::json& a : entry["args"]) {
        const auto kind = a.is_string() ? kind_from_name(a.get<std::string>()) : std::nullopt;
        // "empty" is a name kind_from_name knows, so it has to be refused separately.
        if (!kind || *kind == ValueKind::Empty) return fail(rule.name + ": an argument kind is not one of bool, byte, int, float, string, vec3");
        rule.args.push_back(*kind);
      }
    }
    const std::string senders = entry.value("senders", std::string("anyone"));
    if (senders == "anyone") rule.senders = NetObject::Senders::Anyone;
    else if (senders == "master") rule.senders = NetObject::Senders::Master;
    else if (senders == "controller") rule.senders = NetObject::Senders::Controller;
    else return fail(rule.name + ": \"senders\" is not anyone, master or controller");
    if (entry.contains("max_text")) {
      // The unsigned test comes first, so -1 or 64.5 is refused before it is read as a size. 4096
      // passes and 4097 does not; 0 allows only empty texts.
      if (!entry["max_text"].is_number_unsigned() || entry["max_text"].get<std::size_t>() > 4096)
        return fail(rule.name + ": \"max_text\" is not 0 to 4096");
      rule.max_text = entry["max_text"].get<std::size_t>();
    }
    // This has to come before add, which would silently replace the earlier rule.
    if (rules.find(rule.name)) return fail(rule.name + " is listed twice");
    rules.add(std::move(rule));
  }
  return rules;
}

void CallRules::add(CallRule rule) {
  // The key is a copy, because moving rule.name into it could leave the stored rule without its
  // name.
  std::string name = rule.name;
  rules_.insert_or_assign(std::move(name), std::move(rule));
}

const CallRule* CallRules::find(std::string_view name) const {
  auto it = rules_.find(name);
  return it == rules_.end() ? nullptr : &it->second;
}

// Kinds are checked before lengths. Lengths count bytes, not characters: with max_text at 64, a
// text of 64 bytes passes and one of 65 is reported.
std::optional<std::string> CallRules::problem(const CallRule& rule, const NetArgs& args) {
  if (!matches(args, rule.args)) return fmt::format("arguments that do not fit \"{}\"", rule.name);
  for (const NetValue& a : args)
    if (const auto* s = std::get_if<std::string>(&a); s && s->size() > rule.max_text)
      return fmt::format("a text of {} bytes for \"{}\", which takes {} at most", s->size(), rule.name, rule.max_text);
  return std::nullopt;
}

}  // namespace engine::net
