#pragma once
// The "MainMenu" scene: home, the campaign's level list and briefing, the name entry, the quit
// dialog, the mission loading panel, the rewarded-video controller, and -- only where the build
// has those screens (frontend::available_screens) -- the store, settings, multiplayer, offers and
// daily bonus panels. Laid out for windows from 960x720 canvas units up, side by side on a
// landscape window and stacked on a portrait one.
#include <array>

namespace engine {
class Engine;
}

namespace scenes {

/// Names of the objects tests and the autoplay player look for.
namespace main_menu_names {
inline constexpr const char* kCanvas = "MainMenuCanvas";
inline constexpr const char* kCampaignButton = "CampaignButton";
inline constexpr const char* kQuickPlayButton = "QuickPlayButton";
inline constexpr const char* kMultiplayerButton = "MultiplayerButton";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kLevelContent = "Content";
inline constexpr const char* kBriefing = "LevelDescription";
inline constexpr const char* kStartMissionButton = "StartMissionButton";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kLoadingPanel = "LoadingPanel";
inline constexpr const char* kConfirmNameButton = "ConfirmNameButton";
inline constexpr const char* kNameField = "NameField";
inline constexpr const char* kClaimWelcome1Button = "ClaimWelcome1Button";
inline constexpr const char* kClaimWelcome2Button = "ClaimWelcome2Button";
inline constexpr const char* kCloseOffersButton = "CloseOffersButton";
inline constexpr const char* kCloseDailyRewardButton = "CloseDailyRewardButton";
inline constexpr const char* kLinkNotice = "LinkNotice";
inline constexpr const char* kOtherGames = "OtherGames";
inline constexpr const char* kWelcomeGift = "WelcomeGift";
inline constexpr const char* kMapViewport = "MapViewport";
}  // namespace main_menu_names

/// The six supply-pack prices of the briefing (one and six second chances, grenades, injections).
struct BriefingPrices {
  int secondChanceMin = 30;
  int secondChanceMax = 150;
  int grenadeMin = 20;
  int grenadeMax = 100;
  int injectionMin = 15;
  int injectionMax = 75;
};
inline constexpr BriefingPrices kBriefingPrices{};

/// Builds the scene into the engine (the scene being loaded is active).
void build_main_menu_scene(engine::Engine& engine);

}  // namespace scenes
