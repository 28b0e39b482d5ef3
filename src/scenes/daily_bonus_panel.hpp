#pragma once
// The daily bonus panel of the main menu, on its own canvas over the store: the strip of seven day
// tiles, today's countdown, the claim and watch-video buttons. The daily bonus controller sits on
// its own object, which the menu activates for the timed opening.
namespace engine {
class Engine;
class Entity;
class SoundSource;
}  // namespace engine
namespace frontend {
class MainMenuManager;
}

namespace scenes {

namespace daily_bonus_names {
inline constexpr const char* kCanvas = "DailyBonusCanvas";
inline constexpr const char* kPanel = "DailyRewardPanel";
inline constexpr const char* kManager = "DailyBonusManager";
inline constexpr const char* kClaimButton = "ClaimButton";
inline constexpr const char* kWatchVideoButton = "WatchVideoButton";
inline constexpr const char* kTimeText = "TimeText";
}  // namespace daily_bonus_names

struct DailyBonusParts {
  engine::Entity* panel = nullptr;
  engine::Entity* manager = nullptr;
};

/// Builds the panel (inactive) and the controller's object (inactive) and wires them to the menu.
DailyBonusParts build_daily_bonus_panel(engine::Engine& engine, frontend::MainMenuManager& menu,
                                        engine::SoundSource& effects);

}  // namespace scenes
