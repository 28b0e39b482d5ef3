#pragma once
// The mode selection panel of the main menu (offline practice): the ten cards of the choice (two
// modes, two levels, five skills and quick play), the bot count, and the start and back buttons.
namespace engine {
class Engine;
class Entity;
class SoundSource;
}  // namespace engine

namespace scenes {

namespace mode_selection_names {
inline constexpr const char* kPanel = "ModeSelectionPanel";
inline constexpr const char* kFreeForAllCard = "FreeForAllCard";
inline constexpr const char* kTeamDeathMatchCard = "TeamDeathMatchCard";
inline constexpr const char* kHarbourCard = "HarbourDepotCard";
inline constexpr const char* kDesertCard = "DesertOutpostCard";
/// The skill cards are "SkillCard 0" (recruit) to "SkillCard 4" (elite).
inline constexpr const char* kSkillCard = "SkillCard";
inline constexpr const char* kQuickPlayCard = "QuickPlayCard";
inline constexpr const char* kMoreBotsButton = "MoreBotsButton";
inline constexpr const char* kFewerBotsButton = "FewerBotsButton";
inline constexpr const char* kStartMatchButton = "StartMatchButton";
inline constexpr const char* kBackButton = "ModeSelectionBackButton";
}  // namespace mode_selection_names

/// Builds the panel (hidden until opened) under `canvas`; `music` dips while the cards appear and
/// `effects` plays their sound.
engine::Entity& build_mode_selection_panel(engine::Engine& engine, engine::Entity& canvas, engine::SoundSource& music,
                                           engine::SoundSource& effects);

}  // namespace scenes
