#pragma once
// The remote calls a room server relays, and the rule each one keeps: the kinds of its arguments,
// who may send it, and how long its texts may be. The server drops every call that is not in the
// table or breaks its rule before anyone else sees it; the game's declarations (NetObject's
// define_call) and this table are kept in step by a test.
#include "engine/net/net_object.hpp"
#include "engine/net/net_value.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

struct CallRule {
  std::string name;
  std::vector<ValueKind> args;
  NetObject::Senders senders = NetObject::Senders::Anyone;
  /// The longest text argument, in bytes.
  std::size_t max_text = 64;
};

class CallRules {
 public:
  /// Reads the table from a JSON file ({"calls": [{"name", "args", "senders", "max_text"}]});
  /// nothing, with `error` set, when the file cannot be read or holds a bad rule.
  static std::optional<CallRules> load(const std::filesystem::path& file, std::string* error);
  /// The same from a JSON text.
  static std::optional<CallRules> parse(std::string_view json, std::string* error);
  /// The table that ships with the game (content/net/calls.json).
  static std::filesystem::path default_file();

  void add(CallRule rule);
  const CallRule* find(std::string_view name) const;
  const std::map<std::string, CallRule, std::less<>>& rules() const { return rules_; }

  /// What is wrong with a call's arguments under its rule (kinds, text lengths), or nothing.
  static std::optional<std::string> problem(const CallRule& rule, const NetArgs& args);

 private:
  std::map<std::string, CallRule, std::less<>> rules_;
};

std::string_view senders_name(NetObject::Senders senders);

}  // namespace engine::net
