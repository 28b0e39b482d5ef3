#pragma once
// The names of the custom properties an arena room and its players carry. The player keys and the
// two team scores are the game's own; the match settings are the room settings' keys.
namespace kit::room_keys {

// --- Player properties ---
inline constexpr const char* kTeam = "Team";          ///< string: the team's name
inline constexpr const char* kScore = "Score";        ///< 32-bit integer
inline constexpr const char* kKills = "Kills";        ///< 32-bit integer
inline constexpr const char* kDeaths = "Deaths";      ///< 32-bit integer
inline constexpr const char* kUserRole = "UserRole";  ///< any: a role label shown before the name

// --- Room properties ---
inline constexpr const char* kTeam1Score = "Team1Score";  ///< 32-bit integer: Delta's score
inline constexpr const char* kTeam2Score = "Team2Score";  ///< 32-bit integer: Recon's score
inline constexpr const char* kWithBots = "withbots";      ///< boolean: the room has bots

// --- Match settings (room properties written by the lobby) ---
inline constexpr const char* kGameMode = "GameMode";      ///< 32-bit integer: a GameMode value
inline constexpr const char* kLevel = "Level";            ///< 32-bit integer: 1 (env1) or 2 (env2)
inline constexpr const char* kScoreLimit = "ScoreLimit";  ///< 32-bit integer: kills that win (0: none)
inline constexpr const char* kTimeLimit = "TimeLimit";    ///< 32-bit integer: seconds (0: none)
inline constexpr const char* kBotCount = "BotCount";      ///< 32-bit integer: bots of an offline match
inline constexpr const char* kBotSkill = "BotSkill";      ///< 32-bit integer: 0 recruit to 4 elite
/// Match state, written by the master: the game time the match started and that it ended.
inline constexpr const char* kMatchStart = "MatchStart";  ///< float: seconds of the master's clock
inline constexpr const char* kMatchEnded = "MatchEnded";  ///< boolean
inline constexpr const char* kWinner = "Winner";          ///< string: a name, or a team's name

}  // namespace kit::room_keys
