#pragma once
// The pieces of the store panel, each built in its own file; they share this context.
#include "scenes/panel_kit.hpp"

#include <array>

namespace economy {
class MainMenuReward;
class Shop;
class StoreManager;
class WeaponTimer;
}  // namespace economy
namespace frontend {
class MainMenuManager;
}

namespace scenes::store_parts {

using panel_kit::Entity;

/// The canvas units of the store's frame, the layout every piece is placed in.
inline constexpr float kFrameWidth = 1280.0f;
inline constexpr float kFrameHeight = 720.0f;
inline constexpr float kBarHeight = 84.0f;
/// A list tile and the gaps between tiles.
inline constexpr float kTileWidth = 210.0f;
inline constexpr float kTileHeight = 172.0f;
inline constexpr float kTileGapX = 12.0f;
inline constexpr float kTileGapY = 14.0f;

/// The gun each store position shows, as the shipped catalogue has it (for the pictures; the
/// store itself reads the catalogue).
inline constexpr std::array<int, 11> kPositionGunIds = {10, 1, 2, 11, 3, 4, 8, 9, 5, 6, 7};
/// What kind of gun each store position is.
inline constexpr std::array<const char*, 11> kPositionKinds = {
    "MINIGUN", "ASSAULT RIFLE", "BATTLE RIFLE", "HEAVY MINIGUN", "SHOTGUN", "AUTO SHOTGUN",
    "SNIPER RIFLE", "MARKSMAN RIFLE", "PISTOL", "HEAVY PISTOL", "KNIFE"};

struct Context {
  panel_kit::Kit kit;
  frontend::MainMenuManager& menu;
  economy::StoreManager& store;
  economy::Shop& shop;
  economy::WeaponTimer& timer;
  economy::MainMenuReward& reward;
  /// The store panel and its centred frame of kFrameWidth x kFrameHeight.
  Entity& panel;
  Entity& frame;
};

/// A gun's side view drawn with flat shapes, centred in `parent` within `area` canvas units (the
/// list tiles, the carousels).
void gun_silhouette(Context& c, Entity& parent, int gun_id, glm::vec2 area);
/// The weapons section: carousels, category bar, the four lists and the rental widgets.
Entity& build_weapons_section(Context& c);
/// The full view of a weapon over the weapons section.
void build_full_view(Context& c, Entity& section);
/// The gadgets section: the three supplies with their buy popups and free videos, the promotion.
Entity& build_gadgets_section(Context& c);
/// The purchase confirmation, the not-enough-gold and the failure dialogs.
void build_store_dialogs(Context& c);

}  // namespace scenes::store_parts
