#pragma once
// The weapon store panel of the main menu, on its own canvas that always fits the screen: the
// weapons section (featured carousels, the all-weapons and category lists, the full view of a
// weapon with its turning preview), the gadgets section (the supplies shop and the free-supply
// videos) and their dialogs.
namespace engine {
class Engine;
class Entity;
class SoundSource;
class Text;
}  // namespace engine
namespace frontend {
class MainMenuManager;
}
namespace economy {
class StoreManager;
}

namespace scenes {

/// Names of the objects tests, scripts and the autoplay player look for.
namespace store_names {
inline constexpr const char* kCanvas = "StoreCanvas";
inline constexpr const char* kPanel = "StorePanel";
inline constexpr const char* kCloseButton = "CloseStoreButton";
inline constexpr const char* kGold = "StoreGold";
inline constexpr const char* kWeaponsTab = "WeaponsTab";
inline constexpr const char* kGadgetsTab = "GadgetsTab";
inline constexpr const char* kFullView = "FullSpecification";
inline constexpr const char* kPermission = "PermissionPanel";
inline constexpr const char* kNotEnoughGold = "NotEnoughGold";
}  // namespace store_names

struct StorePanelParts {
  engine::Entity* panel = nullptr;
  economy::StoreManager* store = nullptr;
  /// The store's gold text (for the currency display).
  engine::Text* gold = nullptr;
};

/// Builds the store panel (inactive) and wires it to the menu.
StorePanelParts build_store_panel(engine::Engine& engine, frontend::MainMenuManager& menu, engine::SoundSource& effects);

}  // namespace scenes
