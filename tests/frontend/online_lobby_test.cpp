// The main menu's Multiplayer through the interface, against a real graylock-server on loopback:
// the connection's state in words (and a clear one when no server answers), the room another
// player made in the list, joining it with a tap, the team choice, the wait for players, the
// master's start that takes the joined player into the match, the form that makes a room; and
// every view of the panel fits every window.
#include "frontend/menu_fixture.hpp"
#include "support/net_processes.hpp"
#include "support/tool_runner.hpp"

#include "engine/camera/screen.hpp"
#include "engine/net/network.hpp"
#include "engine/net/online_network.hpp"
#include "engine/process_clock.hpp"
#include "engine/ui/layout_check.hpp"
#include "frontend/online_lobby.hpp"
#include "frontend/screen_availability.hpp"
#include "scenes/main_menu_scene.hpp"

#include <sstream>
#include <thread>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using engine::net::ConnectionState;

// Fixture for the lobby against a live server process. A test calls start_server first, because it
// fills the address, then install_service, then open_multiplayer. From there play_until drives
// frames until the network has brought the expected change. Where no server is wanted,
// start_server is left out and install_service gets another address.
class OnlineLobbyTest : public MenuFixture {
 protected:
  // Declared before the server because members are destroyed in reverse order: the process object
  // goes first, and the folder it was given still exists then.
  test_support::TempFolder folder{"graylock-lobby"};
  std::unique_ptr<net_test::Process> server;
  std::string address;
  // Not owned: the engine's Network holds the service. Null until install_service, and not to be
  // used after TearDown has destroyed the engine.
  engine::net::OnlineNetwork* net = nullptr;

  void start_server() {
    address = "127.0.0.1:" + std::to_string(net_test::free_udp_port());
    server = std::make_unique<net_test::Process>(
        std::vector<std::string>{net_test::server_binary(), "--listen", address, "--seconds", "90"}, folder.path(), "server");
    // Waiting for the server's own message keeps a client from trying to connect before the port
    // is open. On failure the server's error output goes into the test's message.
    ASSERT_TRUE(server->wait_for_text("listening on", 10.0)) << server->err();
  }
  /// The game's online service, as the client installs it, pointed at `to`.
  void install_service(const std::string& to, double connect_seconds = 4.0) {
    engine::net::OnlineNetwork::Options o;
    o.server = to;
    o.connect_seconds = connect_seconds;
    auto service = std::make_unique<engine::net::OnlineNetwork>(engine(), o);
    // Taken before the move, since the unique_ptr is null afterwards.
    net = service.get();
    engine::net::Network::of(engine()).install(std::move(service));
  }
  void open_multiplayer() {
    frontend::available_screens = frontend::ScreenAvailability::all();
    // Must come before the menu loads: a welcome or bonus panel on top would make the tap on
    // Multiplayer return false. It also saves the name Ghost12, which the room texts below expect.
    write_returning_player();
    open_main_menu();
    run_seconds(0.6);
    ASSERT_TRUE(tap(names::kMultiplayerButton));
    run_seconds(0.6);  // the panel's opening motion
  }
  frontend::OnlineLobby& lobby() { return *engine().find_first<frontend::OnlineLobby>(true); }
  std::string status() { return text_of(object("ConnectionStatus")); }
  /// Frames with a little wall time between them, until `done`.
  bool play_until(const std::function<bool()>& done, double seconds, engine::HeadlessRunner* other = nullptr) {
    // The limit is wall time because the server is a separate process; headless frames can run far
    // faster than it answers.
    const double end = engine::process_clock::wall_seconds() + seconds;
    while (engine::process_clock::wall_seconds() < end) {
      step();
      // Both clients live on this one thread, so the second one moves forward only when it is
      // stepped here.
      if (other) other->step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look after the deadline. With zero seconds no frame is run and this check alone
    // decides.
    return done();
  }
  // Lays the current view out at four window sizes, one of them portrait, without running a frame.
  // The earlier size is not put back, so the function leaves 720x1280 set. EXPECT rather than
  // ASSERT lets the remaining sizes be checked after a failure.
  void expect_fits(const std::string& what) {
    for (const glm::ivec2 size : {glm::ivec2(800, 600), glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(720, 1280)}) {
      engine::Screen::of(engine()).report_window_size(size.x, size.y);
      ui().set_screen_size(glm::vec2(size));
      ui().layout();
      const auto problems = engine::check_layout(ui());
      std::ostringstream list;
      for (const auto& p : problems) list << "\n  " << p.describe();
      EXPECT_TRUE(problems.empty()) << what << " at " << size.x << "x" << size.y << ":" << list.str();
    }
  }
};

TEST_F(OnlineLobbyTest, WhenNoServerAnswersThePanelSaysSoAndKeepsTrying) {
  const std::string nowhere = "127.0.0.1:" + std::to_string(net_test::free_udp_port());
  // The half-second connect limit lets the first attempt give up well inside the ten seconds
  // allowed below.
  install_service(nowhere, 0.5);
  open_multiplayer();
  ASSERT_EQ(net->connection_state(), ConnectionState::Connecting);
  EXPECT_EQ(status(), "CONNECTING TO HALDEN SERVER... " + nowhere);
  ASSERT_TRUE(play_until([&] { return net->connection_state() == ConnectionState::Retrying; }, 10.0));
  const std::string expected = "OPPS!\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: no server answered at " + nowhere + " Retrying in ";
  // Compares just the beginning, so whatever follows "Retrying in " is free to vary.
  EXPECT_EQ(status().substr(0, expected.size()), expected);
  EXPECT_FALSE(active("RoomRow 0"));
  EXPECT_FALSE(active("NoRooms")) << "an empty list is not shown while there is no list";
}

TEST_F(OnlineLobbyTest, APlayerJoinsAListedRoomChoosesATeamAndFollowsTheMasterIntoTheMatch) {
  start_server();
  // The other player, who makes the room and is its master.
  engine::Engine other;
  engine::HeadlessRunner other_runner(other, 3, 1.0f / 60.0f);
  engine::net::OnlineNetwork::Options o;
  o.server = address;
  auto other_service = std::make_unique<engine::net::OnlineNetwork>(other, o);
  // The reference stays good after the move: ownership changes hands, but the object stays where
  // it is on the heap.
  engine::net::OnlineNetwork& master = *other_service;
  engine::net::Network::of(other).install(std::move(other_service));
  master.set_nickname("Marta");
  master.set_offline_mode(false);

  install_service(address);
  open_multiplayer();
  ASSERT_TRUE(play_until([&] { return net->connected() && master.connected(); }, 10.0, &other_runner));
  EXPECT_EQ(status(), "Connected to " + address);
  ASSERT_TRUE(play_until([&] { return active("NoRooms"); }, 5.0, &other_runner));
  EXPECT_EQ(text_of(object("NoRooms")), "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY.");
  expect_fits("the room list, empty");

  // The row's label is built from these values: GameMode 0 reads "TDM", Level 2 reads "Desert
  // outpost", and the master alone in a room for 4 gives "1/4".
  engine::net::RoomOptions room{"Marta's room", 4, true, true, {{"GameMode", std::int32_t{0}}, {"Level", std::int32_t{2}}}};
  ASSERT_TRUE(master.create_room(room));
  ASSERT_TRUE(play_until([&] { return active("RoomRow 0"); }, 10.0, &other_runner));
  EXPECT_EQ(text_of(child("RoomRow 0", "Label")), "Marta's room   TDM  Desert outpost   1/4");
  expect_fits("the room list");

  ASSERT_TRUE(tap("RoomRow 0"));
  ASSERT_TRUE(play_until([&] { return lobby().CurrentView() == frontend::OnlineLobby::View::Room; }, 10.0, &other_runner));
  // Two of four: the master and the player who has just joined.
  EXPECT_EQ(text_of(object("WaitingText")), "WAITING FOR PLAYERS 2 OF 4");
  EXPECT_EQ(text_of(child("StartRoomMatchButton", "Label")), "WAITING...");
  ASSERT_TRUE(tap("ReconTeamButton"));
  ASSERT_TRUE(play_until([&] {
    // Looks at the joined player, number 2, in the master's copy of the room, which proves that
    // the team choice travelled through the server. The null checks cover frames in which the
    // room, the player or the property has not arrived.
    const auto* me = master.room() ? master.player(2) : nullptr;
    const auto* team = me ? engine::net::find_property(me->properties, "Team") : nullptr;
    return team && engine::net::as_string(*team) == "Recon";
  }, 10.0, &other_runner));
  EXPECT_NE(text_of(object("RoomPlayers")).find("Ghost12  Recon  (you)"), std::string::npos);
  expect_fits("the room");

  // The master starts; the player waiting in the room goes with it.
  master.set_room_properties({{frontend::OnlineLobby::kInMatchKey, true}});
  ASSERT_TRUE(play_until([&] { return scene() == "Arena"; }, 10.0, &other_runner));
  EXPECT_EQ(frontend::MainMenuManager::modeNumber, 1);
}

TEST_F(OnlineLobbyTest, TheFormMakesARoomOfTheChosenKindAndThePlayerIsItsMaster) {
  start_server();
  install_service(address);
  open_multiplayer();
  ASSERT_TRUE(play_until([&] { return net->connected(); }, 10.0));
  ASSERT_TRUE(tap("CreateRoomButton"));
  expect_fits("the new room's form");
  // One tap moves an option on by one choice, so these three taps rely on the form's starting
  // values. The summary checks the result before the room is made.
  ASSERT_TRUE(tap("ModeOption"));     // free-for-all
  ASSERT_TRUE(tap("LevelOption"));    // the desert outpost
  ASSERT_TRUE(tap("PlayersOption"));  // 12
  EXPECT_EQ(text_of(object("CreateSummary")), "FFA on the Desert outpost, 12 players with bots, 5 min, 25 kills win");
  ASSERT_TRUE(tap("ConfirmCreateButton"));
  ASSERT_TRUE(play_until([&] { return net->in_room(); }, 10.0));
  EXPECT_TRUE(net->is_master());
  // The room's name comes from the saved player name, Ghost12.
  EXPECT_EQ(net->room()->name, "Ghost12's room");
  EXPECT_EQ(net->room()->max_players, 12);
  // Free-for-all is stored as 1, where the team room in the test above used 0.
  EXPECT_EQ(engine::net::as_int(*engine::net::find_property(net->room()->properties, "GameMode")), 1);
  EXPECT_EQ(engine::net::as_bool(*engine::net::find_property(net->room()->properties, "withbots")), true);
  // The room exists already, but the panel needs a frame to show it before its texts are read.
  step();
  EXPECT_FALSE(active("TeamButtons")) << "free-for-all has no teams";
  EXPECT_EQ(text_of(child("StartRoomMatchButton", "Label")), "START MATCH");
  tap("StartRoomMatchButton");  // the press starts loading the match at once
  ASSERT_TRUE(play_until([&] { return scene() == "Arena"; }, 10.0));
  // The master's button sets the same key that the test above wrote by hand. The room is still
  // there after the scene change.
  EXPECT_EQ(engine::net::as_bool(*engine::net::find_property(net->room()->properties, frontend::OnlineLobby::kInMatchKey)), true);
}

}  // namespace
}  // namespace menu_test
