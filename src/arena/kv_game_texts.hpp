/*
 * Holds display strings as compile-time constants, so reading one needs no object and no
 * allocation. Each string view points at a literal, which lives as long as the program, so a view
 * may be kept freely. Some texts are complete, while others are templates with numbered
 * placeholders or carry size, colour and bold tags. PlayerProperties::GetName reads the mode
 * titles here and copies the one it picks into a new string.
 */
#pragma once
// The interface texts of the arena modes and the list of bot names ("\n" is a line break; "{0}"
// and the like are filled in by whoever shows the text).
#include <array>
#include <string_view>

namespace arena {

struct kv_GameTexts {
  static constexpr std::string_view Players = "Players";
  // PlayerProperties::GetName answers with TDM, FFA and CTF; it does not read the four titles
  // after them.
  static constexpr std::string_view TDM = "Team Death Match";
  static constexpr std::string_view FFA = "Free For All";
  static constexpr std::string_view CTF = "Capture The Flag";
  static constexpr std::string_view SND = "Search And Destroy";
  static constexpr std::string_view CP = "Cover Point";
  static constexpr std::string_view GR = "Gun Race";
  static constexpr std::string_view LSM = "Last Man Standing";
  static constexpr std::string_view PickUpMedicalKit = "Pick up medical kit";
  static constexpr std::string_view PickUpAmmoKit = "Pick up Ammo";
  // The placeholder sits inside the colour tag, so the filled-in name alone is tinted and the
  // closing tag must stay right behind it.
  static constexpr std::string_view PickUpWeapon = "Press for pick up <color=#70ABFF>{0}</color>";
  static constexpr std::string_view PickUpWeaponEquipped = "<color=#70ABFF>{0}</color> is already equipped.";
  // The inner colour tag closes before the outer size tag; keep that nesting when editing, as the
  // second line takes both.
  static constexpr std::string_view PlayerStart = "PLAYER STAR:\n<size=14><color=black>{0}</color></size>";
  static constexpr std::string_view Killed = "Killed";
  static constexpr std::string_view HeadShot = "HeadShot!";
  static constexpr std::string_view JoinedInMatch = "Joined in the match";
  static constexpr std::string_view LeftOfMatch = "Left of match";
  static constexpr std::string_view CommittedSuicide = "Has committed suicide";
  static constexpr std::string_view DeathByFall = "Death by Fall";
  static constexpr std::string_view KilledEnemy = "Killed Enemy";
  static constexpr std::string_view HeatShotBonus = "HeadShot Bonus";
  // The trailing space is part of the text, so a name can be appended directly.
  static constexpr std::string_view JoinIn = "Join in ";
  // Takes three values in this order: "Ann", 3 and 10 make the second line read "Ann | 3/10".
  static constexpr std::string_view GRPlayerWinning = "PLAYER WINNING:\n<size=10><color=black>{0} | {1}/{2}</color></size>";
  static constexpr std::string_view NoLimit = "No Limit";
  // Shows "Killed By"; pick this constant by its text, not by its name.
  static constexpr std::string_view Spectating = "Killed By";
  static constexpr std::string_view KillingInAction = "KILLED IN ACTION";
  static constexpr std::string_view ServerMesagge = "[Server]";
  static constexpr std::string_view OpenChatStart = "";
  static constexpr std::string_view NoOneWonName = "No One";
  static constexpr std::string_view AFKWarning = "You are AFK, you will be kicked in: {0}";
  // Has no placeholder, unlike RespawnIn, so a number formatted into it would not appear; a
  // countdown has to be appended. The same holds for FinalRounds.
  static constexpr std::string_view FinalOneMatch = "Return to Lobby in";
  static constexpr std::string_view FinalRounds = "Next Round in";
  static constexpr std::string_view FinalWinner = "Won this round!";
  static constexpr std::string_view NoRoomsCreated = "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY.";
  static constexpr std::string_view Spectators = "<b>{0}</b> SPECTATORS";
  // The bold tag spans both values and the word between them: 2 and 8 give "2 OF 8" in bold.
  static constexpr std::string_view WaitingPlayers = "WAITING FOR PLAYERS <b>{0} OF {1}</b>";
  static constexpr std::string_view RespawnIn = "RESPAWN IN: {0}";
  static constexpr std::string_view LoadingLocalContent = "LOADING LOCAL GAME CONTENT...";
  static constexpr std::string_view ConnectingToGameServer = "CONNECTING TO HALDEN SERVER...";
  // Three lines of text, of which the first alone is bold and at size 25; the cause ends the last
  // one.
  static constexpr std::string_view DisconnectCause =
      "<size=25><b>OPPS!</b></size>\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}";
  static constexpr std::string_view CaptureTheFlag = "Has capture Flag";
  static constexpr std::string_view ObtainedFlag = "Obtained at the {0} flag";
  static constexpr std::string_view CoverPointTime = "COVER POINT IN: <b>{0}</b>";
  static constexpr std::string_view FireTypeAuto = "AUTO";
  static constexpr std::string_view FireTypeSemi = "SEMI";
  static constexpr std::string_view FireTypeSingle = "SINGLE";
  // Entries are told apart by position: 0 is "Disable", 1 "Enable", 2 "Force Enable", so a new one
  // belongs at the end. Raise the count with it: too small a count fails to compile, while too
  // large a one leaves empty entries.
  static constexpr std::array<std::string_view, 3> AntiStropicOptions = {"Disable", "Enable", "Force Enable"};
  // Here and in the three counters below, the bold tag closes before the placeholder, so the
  // number itself is drawn in normal weight.
  static constexpr std::string_view RoomsCreated = "<b>ROOMS CREATED:</b> {0}";
  static constexpr std::string_view PlayersOnline = "<b>PLAYERS ONLINE:</b> {0}";
  static constexpr std::string_view PlayersPlaying = "<b>PLAYERS PLAYING:</b> {0}";
  static constexpr std::string_view PlayersInLobby = "<b>PLAYERS IN LOBBY:</b> {0}";
  static constexpr std::string_view KickConfirmation = "{0} HAS BEEN KICKED!";
  static constexpr std::string_view KickFailed = "{0} HAS NOT BEEN KICKED!";
  static constexpr std::string_view VoteBy = "VOTE BY: {0}";
  static constexpr std::string_view KickQuestion = "KICK '{0}'?";
  static constexpr std::string_view YouVote = "YOU VOTE {0}";
  static constexpr std::string_view Kills = "Kills";
  static constexpr std::string_view Deaths = "Deaths";
  static constexpr std::string_view Score = "Score";
  static constexpr std::string_view TimePlayed = "Time Played";
  // The plus sign is fixed text: 500 gives "+500", and a negative value would show both signs.
  static constexpr std::string_view WinMatch = "Win Match: +{0}";
  static constexpr std::string_view TotalScore = "Total Score";

  /// The bot names, in this order. None holds "," or "|", which the statistics text relies on.
  static constexpr std::array<std::string_view, 87> RandomNames = {
      "John",     "William", "Michael", "Jason",   "Aaron",   "Angie",   "Benjamin", "Cody",     "Dany",
      "Gao",      "Jacob",   "Jeese",   "Katherin", "Lee",    "Massimo", "Oliver",   "Pride",    "Sarah",
      "Thomas",   "Tuan",    "Johnson", "Ruvi",    "Patick",  "Derek",   "Felix",    "Harry",    "Ian",
      "Jani",     "Petroske", "Kyler",  "Marco",   "Rosa",    "Santos",  "Astrid",   "Elvis",    "Mueller",
      "Ryan",     "Komatsu", "Vladimir", "Yank",   "Albert",  "Maxwell", "Daria",    "Ethan",    "Jake",
      "Holm",     "Tobiass", "Karen",   "David",   "Moly",    "Charlie", "Bruno",    "Dayanara", "Blanca",
      "Juan",     "Jose",    "Sthepen", "Tim",     "Xuan",    "Alex",    "Jenskin",  "Boris",    "Morrison",
      "Blaga",    "Umer",    "Eva",     "Grace",   "Park",    "Jesper",  "Kim",      "Karl",     "Knut",
      "Rusell",   "Elmer",   "Ricardo", "Bertha",  "Ferris",  "Mateo",   "Ronaldo",  "Amy",      "Ariana",
      "Marlene",  "Alfred",  "Andy",    "Calvin",  "Ron",     "Bill"};
};

}  // namespace arena
