#pragma once
// The multiplayer panel's controller: the connection's state in words, the player's name, the
// regions and rooms of the fleet, a form to make a room (mode, level, bots, size, time and score
// limits), and once in a room its players, the team choice, the wait for players and the start of
// the match (the master starts it; the others follow, and a player who comes later joins it).
// It talks to the networking service only; the scene builder binds its widgets and gives it the
// game's texts.
#include "engine/component.hpp"
#include "engine/net/network_service.hpp"
#include "engine/object.hpp"
#include "kit/kv_room_settings.hpp"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Entity;
class Text;
class TextField;
}  // namespace engine

namespace frontend {

class OnlineLobby : public engine::Component {
 public:
  static constexpr int kRoomRows = 4;
  static constexpr int kRegionButtons = 4;
  /// Seconds between two room lists while the lobby shows them.
  static constexpr double kListSeconds = 3.0;
  /// The room property that says the master has started the match.
  static constexpr const char* kInMatchKey = "InMatch";

  enum class View { Rooms, Create, Room };

  // --- Texts the scene gives (the game's own) ---
  std::string ConnectingText = "CONNECTING...";
  std::string DisconnectCauseText = "COULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}";
  std::string NoRoomsText = "NO ROOMS YET";
  std::string WaitingText = "WAITING FOR PLAYERS {0} OF {1}";
  std::string MatchScene = "Arena";

  // --- Widgets ---
  engine::WeakRef<engine::Text> statusText;
  engine::WeakRef<engine::TextField> nameField;
  std::array<engine::WeakRef<engine::Button>, kRegionButtons> regionButtons{};
  std::array<engine::WeakRef<engine::Button>, kRoomRows> roomRows{};
  engine::WeakRef<engine::Text> noRoomsText;
  engine::WeakRef<engine::Entity> roomsView, createView, roomView;
  engine::WeakRef<engine::Text> createSummary;
  engine::WeakRef<engine::Text> roomTitle, playersText, waitingText;
  engine::WeakRef<engine::Entity> teamButtons;
  engine::WeakRef<engine::Button> startButton;

  /// What a new room is made with.
  kit::MatchSettings Choice;
  int MaxPlayers = 8;
  bool WithBots = true;

  View CurrentView() const { return view_; }
  /// The regions on the region buttons (the first is every region).
  const std::vector<std::string>& Regions() const { return regions_; }
  /// The listed rooms of the chosen region, in the order of the rows.
  std::vector<engine::net::RoomListing> ShownRooms() const;
  /// The text the status line shows for the service's state now.
  std::string StatusLine() const;

  /// Runs when the panel opens (and when the menu comes back to it): the name, a fresh room list.
  void SetUp();

  // --- Buttons ---
  void _NameEdited(const std::string& name);
  void _RegionButton(int index);
  void _RefreshButton();
  void _JoinRoomButton(int row);
  void _CreateRoomButton();
  void _CancelCreateButton();
  void _ModeButton();
  void _LevelButton();
  void _BotsButton();
  void _PlayersButton();
  void _TimeButton();
  void _ScoreButton();
  void _ConfirmCreateButton();
  /// 1 Delta, 2 Recon.
  void _TeamButton(int team);
  /// The master starts the match; anyone else joins it once it runs.
  void _StartMatchButton();
  void _LeaveRoomButton();

  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

 private:
  void Show(View view);
  void Refresh();
  void RefreshRooms();
  void RefreshRoom();
  void RefreshCreate();
  bool MatchRunning() const;
  void EnterMatch();
  engine::net::NetworkService& Net() const;

  View view_ = View::Rooms;
  std::vector<std::string> regions_{""};
  std::string message_;
  double next_list_ = 0.0;
  bool saw_match_running_ = false;
  bool entering_ = false;
  engine::net::ListenToken joined_token_ = 0, refused_token_ = 0, left_token_ = 0;
};

}  // namespace frontend
