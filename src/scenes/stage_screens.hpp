#pragma once
// The title screen set: the title ("01_Title"), the stage map, the elements screen and the
// completion screen ("05_Complete"), a small flow of its own reached by loading its scenes by
// name. The names below are the objects the tests and support scripts look for.
#include "frontend/global_defines.hpp"

#include <string>

namespace engine {
class Engine;
class Entity;
class Template;
}  // namespace engine

namespace scenes {

namespace stage_names {
inline constexpr const char* kTitleCanvas = "TitleCanvas";
inline constexpr const char* kImageTitle = "ImageTitle";
inline constexpr const char* kImgButtom = "ImgButtom";
inline constexpr const char* kStartButton = "StartButton";
inline constexpr const char* kElementsButton = "ElementsButton";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kTopButtonGroup = "TopButtonGroup";
inline constexpr const char* kMessageButton = "MessageButton";
inline constexpr const char* kQuestsButton = "QuestsButton";
inline constexpr const char* kLoginButton = "LoginButton";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kPanelTransform = "PanelTransform";
// The panel templates of the title screen.
inline constexpr const char* kPanelMessage = "Panel_Message";
inline constexpr const char* kPanelShop = "Panel_Shop";
inline constexpr const char* kPanelQuests = "Panel_Quests";
inline constexpr const char* kPanelSettings = "Panel_Settings";
inline constexpr const char* kPanelLogin = "Panel_Login";

inline constexpr const char* kStageCanvas = "StageCanvas";
inline constexpr const char* kStageScreen = "StageScreen";
inline constexpr const char* kTopBar = "TopBar";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kLifeButton = "LifeButton";
inline constexpr const char* kCoinButton = "CoinButton";
inline constexpr const char* kGemButton = "GemButton";
inline constexpr const char* kStageGrid = "StageGrid";
inline constexpr const char* kLeftArrow = "LeftArrow";
inline constexpr const char* kRightArrow = "RightArrow";
inline constexpr const char* kNaviIcons = "NaviIcons";
/// "Stage1" ... "Stage8".
std::string stage_button(int number);
inline constexpr int kStageCount = 8;
// The stage pop-ups and the stage map's shop.
inline constexpr const char* kStagePopupFirst = "StagePopup_First";
inline constexpr const char* kStagePopupReplay = "StagePopup_Replay";
inline constexpr const char* kStagePopupComplete = "StagePopup_Complete";
inline constexpr const char* kStageShop = "Panel_StageShop";
// Inside every pop-up.
inline constexpr const char* kBackFade = "BackFade";
inline constexpr const char* kPopupCard = "PopupPanel";
inline constexpr const char* kPopupStartButton = "PlayButton";
inline constexpr const char* kPopupCloseButton = "CloseButton";
inline constexpr const char* kShopTabLabel = "TabContent";

inline constexpr const char* kElementsCanvas = "ElementsCanvas";
inline constexpr const char* kCompleteCanvas = "CompleteCanvas";
inline constexpr const char* kToTitleButton = "TitleButton";
inline constexpr const char* kToStagesButton = "StagesButton";
}  // namespace stage_names

void build_title_scene(engine::Engine& engine);
void build_stage_map_scene(engine::Engine& engine);
void build_elements_scene(engine::Engine& engine);
void build_complete_scene(engine::Engine& engine);

namespace stage_parts {
/// A pop-up template in the screen set's look: a dimming picture over the whole screen and a
/// card that unfolds (or slides in), with a title, a line of text and a close button, run by a
/// DefultPopup. `fill` adds the rest of the card.
engine::Template popup_template(std::string name, std::string title, std::string body, bool slide,
                                void (*fill)(engine::Entity& card) = nullptr);
/// A button that loads `scene` through the scene loader when pressed, only once.
void scene_button(engine::Engine& engine, engine::Entity& parent, const char* name, const char* caption,
                  const char* scene, float x, float y, bool primary);
/// The scene loader of the screen set's scenes.
void add_play_manager(engine::Engine& engine);
}  // namespace stage_parts

}  // namespace scenes
