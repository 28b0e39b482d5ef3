// The wire codec: messages come back as they went, and a buffer that is not one (cut short,
// bytes changed, values out of range) is refused with a reason, never read.
#include "engine/net/wire/wire_codec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace engine::net;
using namespace engine::net::wire;

// Sends messages through encode() and back through decode_client() or decode_server(), with no
// server or connection involved. The result holds either a message or an error text, and the tests
// look at the message before they open it. Limits are tried by encoding values that break them, so
// it is the decoding side that has to refuse. The last test spoils a good room snapshot by cutting
// it and by changing single bytes, and accepts any outcome that is a message or a stated reason.
TEST(WireCodec, ACallWithEveryKindOfArgumentComesBackAsItWent) {
  const NetArgs args{true, std::uint8_t{200}, std::int32_t{-7}, 1.5f, std::string("Cody,0,1,0,1,1001|"),
                     glm::vec3(1.0f, -2.0f, 3.5f)};
  const msg::Call sent{42, 11, "SyncAllBotsStats", CallTarget::one(3), args, 12.25};
  const Bytes bytes = encode(ClientMessage{sent});
  const Decoded<ClientMessage> back = decode_client(bytes.data(), bytes.size());
  // Fatal on failure: the message is dereferenced next, and the decoder's own reason is printed if
  // there is none.
  ASSERT_TRUE(back.message) << back.error;
  const auto& got = std::get<msg::Call>(*back.message);
  EXPECT_EQ(got.room, 42u);
  EXPECT_EQ(got.view, 11);
  EXPECT_EQ(got.name, "SyncAllBotsStats");
  EXPECT_EQ(got.target.audience, CallTarget::Audience::One);
  EXPECT_EQ(got.target.player, 3);
  EXPECT_EQ(got.args, args);
  EXPECT_DOUBLE_EQ(got.sent_at, 12.25);
}

TEST(WireCodec, ARoomSnapshotComesBackWithItsPlayersAndObjects) {
  msg::RoomJoined sent;
  sent.room = 3;
  sent.actor = 2;
  sent.name = "Harbour";
  sent.max_players = 8;
  sent.properties = {{"GameMode", std::int32_t{0}}, {"withbots", true}};
  // One player with properties and one without, so an empty set is carried between filled fields
  // as well.
  sent.players = {{1, "Alpha", {{"Team", std::string("Delta")}}}, {2, "Bravo", {}}};
  sent.master = 1;
  // kNoActor in the owner's place makes this an object that no player owns.
  sent.views = {{1001, kNoActor, "BotTeam1", {1, 2, 3}, glm::quat(1, 0, 0, 0)}};
  sent.room_time = 5.0;
  const Bytes bytes = encode(ServerMessage{sent});
  const auto back = decode_server(bytes.data(), bytes.size());
  ASSERT_TRUE(back.message) << back.error;
  const auto& got = std::get<msg::RoomJoined>(*back.message);
  EXPECT_EQ(got.players.size(), 2u);
  EXPECT_EQ(got.players[0].properties, sent.players[0].properties);
  ASSERT_EQ(got.views.size(), 1u);
  EXPECT_EQ(got.views[0].template_name, "BotTeam1");
  EXPECT_EQ(got.properties, sent.properties);
}

TEST(WireCodec, ValuesAndNamesOutsideTheirLimitsAreRefusedWithAReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    ClientMessage message;
    const char* reason;
  };
  // The length and count cases go just one past the limit: 25 bytes against 24, 33 against 32, 257
  // against 256 and 17 arguments against 16. Each message breaks a single rule, so the exact
  // reason can be compared.
  const Case cases[] = {
      {"a nickname of 25 bytes", msg::Hello{kProtocolVersion, std::string(25, 'a')}, "a nickname over 24 bytes"},
      {"an empty nickname", msg::Hello{kProtocolVersion, ""}, "a nickname is empty or has control characters"},
      {"a control character", msg::SetNickname{"bad\nname"}, "a nickname is empty or has control characters"},
      {"a room name of 33 bytes", msg::JoinRoom{std::string(33, 'r')}, "a room name over 32 bytes"},
      {"a room of 0 players", msg::CreateRoom{"r", 0, true, true, {}}, "a room of 0 players"},
      {"a float that is not a number", msg::Call{1, 7, "Note", CallTarget::all(), {nan}, 0.0},
       "a float value is not finite"},
      {"a vector that is not finite", msg::Call{1, 7, "Note", CallTarget::all(), {glm::vec3(0, nan, 0)}, 0.0},
       "a vector value is not a finite vector"},
      {"a rotation of zero", msg::Poses{1, {{1001, glm::vec3(0.0f), glm::quat(0, 0, 0, 0)}}, 0.0},
       "a pose's rotation is not a rotation"},
      {"a property text of 257 bytes", msg::SetRoomProperties{1, {{"Winner", std::string(257, 'w')}}},
       "a text value over 256 bytes"},
      {"17 call arguments", msg::Call{1, 7, "Note", CallTarget::all(), NetArgs(17, std::int32_t{1}), 0.0},
       "more than 16 call arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // encode() writes the bad value as it stands. If it refused or corrected it, the decoder's
    // check would not be reached.
    const Bytes bytes = encode(c.message);
    const auto back = decode_client(bytes.data(), bytes.size());
    EXPECT_FALSE(back.message);
    EXPECT_EQ(back.error, c.reason);
  }
  Properties many;
  // The keys k0 to k32 all differ, which gives 33 entries, one over the limit. Repeated keys would
  // be merged and the limit would not be passed.
  for (int i = 0; i < 33; ++i) many.emplace("k" + std::to_string(i), std::int32_t{i});
  const Bytes bytes = encode(ClientMessage{msg::SetRoomProperties{1, many}});
  EXPECT_EQ(decode_client(bytes.data(), bytes.size()).error, "more than 32 properties in one message");
}

TEST(WireCodec, CutOrChangedBuffersAreRefusedNeverRead) {
  msg::RoomJoined snapshot;
  snapshot.name = "Harbour";
  snapshot.players = {{1, "Alpha", {{"Team", std::string("Delta")}}}};
  snapshot.views = {{1001, kNoActor, "BotTeam1", {1, 2, 3}, glm::quat(1, 0, 0, 0)}};
  const Bytes whole = encode(ServerMessage{snapshot});
  // Starts with an empty buffer and stops short of the full length, so each prefix tried is
  // incomplete.
  for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
    // The pointer still leads to the whole message; only the length says where it ends. A decoder
    // that ignored the length would succeed here.
    const auto back = decode_server(whole.data(), cut);
    EXPECT_FALSE(back.message) << "cut at " << cut;
  }
  // Every byte changed in turn, and then random changes: each answer is a message or a reason,
  // and the sanitizers watch that nothing is read out of bounds on the way.
  std::mt19937 random(7);
  int refused = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes bytes = whole;
    // The first rounds walk through the buffer byte by byte, and the later ones pick a place at
    // random. With 100 bytes, rounds 0 to 99 would go in turn and the other 3900 at random.
    const std::size_t at = round < static_cast<int>(bytes.size()) ? static_cast<std::size_t>(round) : random() % bytes.size();
    // The mask lies between 1 and 255 and is never 0, so the chosen byte really changes.
    bytes[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
    const auto back = decode_server(bytes.data(), bytes.size());
    // A changed byte can still leave a valid message, for instance another letter in a name, so
    // success is not a failure of the test.
    if (!back.message) {
      ++refused;
      EXPECT_FALSE(back.error.empty());
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
