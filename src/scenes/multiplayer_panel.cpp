// The main menu's multiplayer panel (panel 7): the lobby of the room servers. One card with the
// connection's state along the top, the player's callsign and the regions under it, and below
// either the room list, the form that makes a room, or the room the player is in.
#include "arena/kv_game_texts.hpp"
#include "engine/net/network.hpp"
#include "engine/ui/text_field.hpp"
#include "frontend/online_lobby.hpp"
#include "scenes/main_menu_parts.hpp"

namespace scenes::menu_parts {
namespace {

using frontend::MainMenuManager;
using frontend::OnlineLobby;

constexpr float kCardWidth = 960.0f;
constexpr float kCardHeight = 600.0f;
// The width left between margins of 32 on both sides: 896.
constexpr float kInner = kCardWidth - 64.0f;

// Both helpers set a button 60 high, 32 above the lower edge. Here x is the gap from the left
// edge.
Place bottom_left(float x, float width) { return {{0.0f, 0.0f}, {x, 32.0f}, {width, 60.0f}, {0.0f, 0.0f}}; }
// Here x is the gap between the card's right edge and the button's. With (32, 252) the button ends
// 284 from the edge, so a neighbour at 300 leaves a gap of 16.
Place bottom_right(float x, float width) { return {{1.0f, 0.0f}, {-x, 32.0f}, {width, 60.0f}, {1.0f, 0.0f}}; }

// Builds the room list. The view is as large as the card, so its positions are card positions. It
// is the one view left active, and so the first to show when the lobby object is switched on.
void build_rooms_view(Menu& m, Entity& card, OnlineLobby& lobby) {
  Entity& view = w::rect(m.engine, card, "RoomsView", top_left(0.0f, 0.0f, kCardWidth, kCardHeight));
  lobby.roomsView = &view;
  m.label(view, "RoomsCaption", top_left(32.0f, 204.0f, 300.0f, 24.0f), "ROOMS", style::kSmallSize - 1,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  // A fixed set of rows is made once, with empty captions for the lobby to fill. Rows are 50 high
  // at steps of 56, so row 1 starts at 288. The index is captured by value because i is gone by
  // the time a row is pressed.
  for (int i = 0; i < OnlineLobby::kRoomRows; ++i)
    lobby.roomRows[static_cast<std::size_t>(i)] =
        &m.button(view, "RoomRow " + std::to_string(i), top_left(32.0f, 232.0f + 56.0f * static_cast<float>(i), kInner, 50.0f),
                  "", ButtonStyle::Secondary, [&lobby, i] { lobby._JoinRoomButton(i); }, style::kSmallSize + 2);
  // Occupies the same place as row 0, so the two must not be shown together.
  lobby.noRoomsText = &m.label(view, "NoRooms", top_left(32.0f, 232.0f, kInner, 50.0f), "", style::kBodySize - 2,
                               TextAnchor::MiddleCenter, style::kTextMuted);
  m.button(view, "RefreshRoomsButton", bottom_right(300.0f, 220.0f), "REFRESH", ButtonStyle::Secondary,
           [&lobby] { lobby._RefreshButton(); });
  m.button(view, "CreateRoomButton", bottom_right(32.0f, 252.0f), "CREATE ROOM", ButtonStyle::Primary,
           [&lobby] { lobby._CreateRoomButton(); });
}

// Builds the form for a new room. Its option buttons call the lobby, which also holds the summary
// line under them; the form keeps no choice of its own.
void build_create_view(Menu& m, Entity& card, OnlineLobby& lobby) {
  Entity& view = w::rect(m.engine, card, "CreateView", top_left(0.0f, 0.0f, kCardWidth, kCardHeight));
  lobby.createView = &view;
  m.label(view, "CreateCaption", top_left(32.0f, 204.0f, 300.0f, 24.0f), "NEW ROOM", style::kSmallSize - 1,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  // Ties a button's object name and caption to the lobby method it calls. Another option also
  // needs the count in the loop below raised.
  struct Option {
    const char* name;
    const char* caption;
    void (OnlineLobby::*press)();
  };
  const Option options[] = {
      {"ModeOption", "MODE", &OnlineLobby::_ModeButton},      {"LevelOption", "LEVEL", &OnlineLobby::_LevelButton},
      {"BotsOption", "BOTS", &OnlineLobby::_BotsButton},      {"PlayersOption", "PLAYERS", &OnlineLobby::_PlayersButton},
      {"TimeOption", "TIME LIMIT", &OnlineLobby::_TimeButton}, {"ScoreOption", "KILL LIMIT", &OnlineLobby::_ScoreButton},
  };
  // Fills three columns and two rows, left to right. TimeOption, at index 4, has column 1 and row
  // 1, which gives x = 336 and y = 296.
  for (int i = 0; i < 6; ++i) {
    const float x = 32.0f + 304.0f * static_cast<float>(i % 3);
    const float y = 236.0f + 60.0f * static_cast<float>(i / 3);
    // Copied out of the table because options is local to this function, while the callback lives
    // on with the button.
    auto press = options[i].press;
    m.button(view, options[i].name, top_left(x, y, 288.0f, 52.0f), options[i].caption, ButtonStyle::Secondary,
             [&lobby, press] { (lobby.*press)(); }, style::kSmallSize + 2);
  }
  lobby.createSummary = &m.label(view, "CreateSummary", top_left(32.0f, 372.0f, kInner, 40.0f), "", style::kBodySize - 2,
                                 TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.button(view, "CancelCreateButton", bottom_right(300.0f, 220.0f), "CANCEL", ButtonStyle::Ghost,
           [&lobby] { lobby._CancelCreateButton(); });
  m.button(view, "ConfirmCreateButton", bottom_right(32.0f, 252.0f), "MAKE ROOM", ButtonStyle::Primary,
           [&lobby] { lobby._ConfirmCreateButton(); });
  // Starts hidden, since it covers the same area as the room list.
  view.set_active(false);
}

// Builds the view of the room the player is in: title, player list, team buttons, waiting line,
// and the leave and start buttons. The lobby gets references to the parts that change.
void build_room_view(Menu& m, Entity& card, OnlineLobby& lobby) {
  Entity& view = w::rect(m.engine, card, "RoomView", top_left(0.0f, 0.0f, kCardWidth, kCardHeight));
  lobby.roomView = &view;
  lobby.roomTitle = &m.label(view, "RoomTitle", top_left(32.0f, 204.0f, kInner, 32.0f), "", style::kBodySize,
                             TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  lobby.playersText = &m.label(view, "RoomPlayers", top_left(32.0f, 244.0f, 560.0f, 200.0f), "", style::kSmallSize,
                               TextAnchor::UpperLeft, style::kText);
  // Both team buttons share a parent, so the lobby can show or hide them as one through
  // teamButtons. Their positions are relative to this rectangle, whose right edge falls on the
  // inner margin at 624 + 304 = 928.
  Entity& teams = w::rect(m.engine, view, "TeamButtons", top_left(624.0f, 244.0f, 304.0f, 116.0f));
  lobby.teamButtons = &teams;
  // Delta is team 1 and Recon team 2 in the calls to _TeamButton.
  m.button(teams, "DeltaTeamButton", top_left(0.0f, 0.0f, 304.0f, 52.0f), "JOIN DELTA", ButtonStyle::Secondary,
           [&lobby] { lobby._TeamButton(1); });
  m.button(teams, "ReconTeamButton", top_left(0.0f, 64.0f, 304.0f, 52.0f), "JOIN RECON", ButtonStyle::Secondary,
           [&lobby] { lobby._TeamButton(2); });
  lobby.waitingText = &m.label(view, "WaitingText", top_left(32.0f, 452.0f, kInner, 32.0f), "", style::kBodySize - 2,
                               TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.button(view, "LeaveRoomButton", bottom_right(300.0f, 220.0f), "LEAVE ROOM", ButtonStyle::Ghost,
           [&lobby] { lobby._LeaveRoomButton(); });
  // The lobby keeps a reference to this button, unlike the leave button, so it can change it with
  // the state of the room.
  lobby.startButton = &m.button(view, "StartRoomMatchButton", bottom_right(32.0f, 252.0f), "START MATCH", ButtonStyle::Primary,
                                [&lobby] { lobby._StartMatchButton(); });
  view.set_active(false);
}

}  // namespace

// Builds the modal card, then the lobby object with its status line, name field and regions, and
// last the three views that share the space below. The title and the back button belong to the
// card itself, outside the lobby object.
Entity& build_multiplayer_panel(Menu& m) {
  // Callbacks capture the manager or the lobby rather than m, which is a local of the scene
  // builder and is gone when they run.
  MainMenuManager& mm = m.manager;
  Entity& panel = w::modal(m.engine, *m.canvas, "MultiplayerPanel", {kCardWidth, kCardHeight});
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  m.label(card, "Title", top_left(32.0f, 24.0f, 400.0f, 40.0f), "MULTIPLAYER", style::kHeadingSize, TextAnchor::MiddleLeft,
          style::kText, engine::FontStyle::Bold);

  Entity& lobby_object = w::rect(m.engine, card, "LobbyObject", top_left(0.0f, 0.0f, kCardWidth, kCardHeight));
  // Switched off before the lobby component is added, while its references are still empty.
  // Nothing here switches it on again; the manager receives the object for that.
  lobby_object.set_active(false);
  auto& lobby = lobby_object.add<OnlineLobby>();
  lobby.ConnectingText = std::string(arena::kv_GameTexts::ConnectingToGameServer);
  lobby.DisconnectCauseText = std::string(arena::kv_GameTexts::DisconnectCause);
  lobby.NoRoomsText = std::string(arena::kv_GameTexts::NoRoomsCreated);
  lobby.WaitingText = std::string(arena::kv_GameTexts::WaitingPlayers);
  // The manager needs both: the object to switch the lobby on and off, and the component to talk
  // to it.
  mm.lobbyObject = &lobby_object;
  mm.lobby = &lobby;

  lobby.statusText = &m.label(lobby_object, "ConnectionStatus", top_left(32.0f, 68.0f, kInner, 48.0f), "",
                              style::kSmallSize, TextAnchor::UpperLeft, style::kTextMuted);
  m.label(lobby_object, "CallsignCaption", top_left(32.0f, 120.0f, 300.0f, 22.0f), "CALLSIGN", style::kSmallSize - 1,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  Entity& field_object =
      w::panel(m.engine, lobby_object, "LobbyNameField", top_left(32.0f, 144.0f, 300.0f, 52.0f), style::kPanelSunken);
  auto& field = field_object.add<engine::TextField>();
  field.content_type = engine::TextFieldContent::Alphanumeric;
  // Together with the content type, this limits a callsign to 24 letters and digits.
  field.max_characters = 24;
  // Text and placeholder share one place, 16 in from each side of the 300-wide field, so typed
  // text appears exactly where the hint was.
  field.shown_text = &m.label(field_object, "Text", {{0.0f, 0.5f}, {16.0f, 0.0f}, {268.0f, 40.0f}, {0.0f, 0.5f}}, "",
                              style::kBodySize, TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  field.placeholder = &m.label(field_object, "Placeholder", {{0.0f, 0.5f}, {16.0f, 0.0f}, {268.0f, 40.0f}, {0.0f, 0.5f}},
                               "Type a callsign", style::kBodySize, TextAnchor::MiddleLeft, style::kTextMuted);
  // The lobby hears of a new name when editing ends, not at each key.
  field.on_edit_ended.add_listener([&lobby](const std::string& name) { lobby._NameEdited(name); });
  lobby.nameField = &field;
  m.label(lobby_object, "RegionCaption", top_left(352.0f, 120.0f, 300.0f, 22.0f), "REGION", style::kSmallSize - 1,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  // Buttons are 138 wide at steps of 146, starting at 352, which is 20 to the right of the name
  // field.
  for (int i = 0; i < OnlineLobby::kRegionButtons; ++i)
    lobby.regionButtons[static_cast<std::size_t>(i)] =
        &m.button(lobby_object, "RegionButton " + std::to_string(i), top_left(352.0f + 146.0f * static_cast<float>(i), 144.0f, 138.0f, 52.0f),
                  "", ButtonStyle::Ghost, [&lobby, i] { lobby._RegionButton(i); }, style::kSmallSize);

  // The views are children of the lobby object rather than the card, so switching that object off
  // hides whichever of them is active.
  build_rooms_view(m, lobby_object, lobby);
  build_create_view(m, lobby_object, lobby);
  build_room_view(m, lobby_object, lobby);
  // Placed on the card so that it can still be pressed while the lobby object is off. It leaves
  // the room before showing the home panel, so the player doesn't remain in a room whose view is
  // closed.
  m.button(card, "CloseMultiplayerButton", bottom_left(32.0f, 220.0f), "BACK", ButtonStyle::Ghost, [&mm] {
    engine::net::service(mm.engine()).leave_room();
    mm.EnablePanel(MainMenuManager::kHomePanel);
  });
  // Hidden once everything is built; the manager opens it later as one of its panels.
  panel.set_active(false);
  return panel;
}

}  // namespace scenes::menu_parts
