// The room server relays only the calls in its table (content/net/calls.json), each with the
// argument kinds and senders the game declares: every call the arena's objects declare is in the
// table with the same rule, and the table lists nothing the game no longer declares.
#include "arena_fixture.hpp"

#include "arena/arena_player.hpp"
#include "engine/net/call_rules.hpp"

#include <set>

namespace arena_test {
namespace {

class CallTableTest : public MatchFixture {};

TEST_F(CallTableTest, EveryDeclaredCallIsInTheServersTableWithItsRule) {
  std::string error;
  const auto rules = engine::net::CallRules::load(engine::net::CallRules::default_file(), &error);
  ASSERT_TRUE(rules) << error;
  kit::MatchSettings settings;
  settings.BotCount = 4;
  start(settings, true);
  runner->step(3);
  // A copy of another player's body, as another client has it.
  engine.spawn(arena::remote_player_template(false), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  runner->step();

  std::set<std::string> declared;
  std::set<std::string> kinds_of_objects;
  for (engine::net::NetObject* object : engine.find_every<engine::net::NetObject>()) {
    kinds_of_objects.insert(object->entity().name);
    for (const auto& d : object->declarations()) {
      SCOPED_TRACE(d.name);
      declared.insert(d.name);
      const engine::net::CallRule* rule = rules->find(d.name);
      ASSERT_NE(rule, nullptr) << "the server would drop \"" << d.name << "\"";
      EXPECT_EQ(rule->args, d.signature);
      EXPECT_EQ(engine::net::senders_name(rule->senders), engine::net::senders_name(d.senders));
    }
  }
  for (const auto& [name, rule] : rules->rules()) EXPECT_TRUE(declared.count(name)) << name << " is declared by nothing";
  EXPECT_GE(kinds_of_objects.size(), 4u);  // the roster, the kill feed, bots and players
}

TEST(CallRules, ABadTableIsRefusedWithItsReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {"[]", "the call table: not a JSON object with a \"calls\" list"},
      {R"({"calls": [{"args": []}]})", "the call table: a rule without a name"},
      {R"({"calls": [{"name": "A", "args": ["text"]}]})",
       "the call table: A: an argument kind is not one of bool, byte, int, float, string, vec3"},
      {R"({"calls": [{"name": "A", "senders": "everyone"}]})",
       "the call table: A: \"senders\" is not anyone, master or controller"},
      {R"({"calls": [{"name": "A"}, {"name": "A"}]})", "the call table: A is listed twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::net::CallRules::parse(c.json, &error)) << c.json;
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
}  // namespace arena_test
