// The store's weapons section: the featured carousels on the left, the category bar and the four
// lists of weapon tiles on the right, with the rental countdowns and daily-reward badges.
#include "economy/price_table.hpp"
#include "economy/store_manager.hpp"
#include "economy/store_positions.hpp"
#include "economy/weapon_timer.hpp"
#include "frontend/featured_carousel.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/store_panel_parts.hpp"

#include <string>

namespace scenes::store_parts {
namespace {

using namespace panel_kit;
using economy::StoreManager;

// The three widths fill the 1280-unit frame: the featured column covers x 24 to 364, the lists
// start 16 further right at 380, and 380 + 876 = 1256 leaves 24 at the edge. 876 is four tiles and
// three gaps, 4 * 210 + 3 * 12, so a change to the tile size has to be carried over here.
constexpr float kColumnWidth = 340.0f;
constexpr float kListsX = 380.0f;
constexpr float kListsWidth = 876.0f;

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

// One list tile: name, kind, the gun's side view, the rental countdown, the price or "owned",
// and the view and buy / equip / equipped actions.
void weapon_tile(Context& c, Entity& list, int position, int slot) {
  // The callbacks below must not capture `c`: the Context is a local of the panel's builder and is
  // gone by the time a button is pressed. They capture the manager it refers to, and copies of the
  // numbers.
  Kit& k = c.kit;
  StoreManager& store = c.store;
  // A position names a tile, not a weapon: each weapon has one tile in the full list and one in
  // its category. The remainder brings both back to the same weapon, so position 15 is weapon 4,
  // the shotgun, while the store's arrays are filled per position through `p`.
  const int weapon = position % economy::kStoreWeaponCount;
  const auto p = static_cast<std::size_t>(position);
  // Four tiles to a row, filled from the top left. Slot 5 is column 1 of row 1, at x = 222 and y =
  // 186. Eleven tiles take three rows, and 3 * 172 + 2 * 14 = 544 is exactly the height of a list.
  const float x = static_cast<float>(slot % 4) * (kTileWidth + kTileGapX);
  const float y = static_cast<float>(slot / 4) * (kTileHeight + kTileGapY);
  Entity& tile = w::card(k.engine, list, numbered("Tile", position), top_left(x, y, kTileWidth, kTileHeight),
                         style::kPanelRaised);
  tile.find<engine::Image>()->catches_presses = false;
  const bool badged = weapon == 4 || weapon == 5;  // the rented shotguns carry their daily-reward badge
  // The name starts empty; the pointer kept in `nameTexts` lets the store write it later. A badged
  // tile gets a shorter name box, since the badge sits in its top right corner.
  store.nameTexts[p] = &k.bold(tile, "Name", top_left(12.0f, 8.0f, badged ? 124.0f : 186.0f, 24.0f), "", style::kSmallSize + 1);
  k.label(tile, "Kind", top_left(12.0f, 30.0f, 186.0f, 18.0f), kPositionKinds[static_cast<std::size_t>(weapon)],
          style::kSmallSize - 4, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  Entity& picture = w::rect(k.engine, tile, "Picture", top_left(12.0f, 50.0f, 186.0f, 48.0f));
  gun_silhouette(c, picture, kPositionGunIds[static_cast<std::size_t>(weapon)], {186.0f, 48.0f});

  // The status line: the price while for sale, "OWNED" once bought (or lent).
  engine::Text& price = k.bold(tile, "Price", top_left(34.0f, 102.0f, 100.0f, 22.0f), "", style::kSmallSize + 1,
                               TextAnchor::MiddleLeft, style::kAccent);
  // The coin is a child of the price text, so it is shown and hidden together with it. Its offset
  // of -22 from the text's left edge at 34 puts it at x = 12, in line with the rest of the tile.
  w::icon(k.engine, price.entity(), "Coin", {{0.0f, 0.5f}, {-22.0f, 0.0f}, {18.0f, 18.0f}, {0.0f, 0.5f}}, "icon_coin",
          style::kAccent);
  store.priceTexts[p] = &price;
  engine::Text& owned = k.bold(tile, "Owned", top_left(12.0f, 102.0f, 100.0f, 22.0f), "OWNED", style::kSmallSize - 2,
                               TextAnchor::MiddleLeft, style::kSuccess);
  // A tile is built in its for-sale state. "OWNED" covers the same line as the price, so the two
  // are not meant to be visible together.
  owned.entity().set_active(false);
  store.ownedText[p] = &owned;

  // The view is opened by weapon number, not by position, so both tiles of a weapon lead to the
  // same view.
  k.button(tile, numbered("ViewButton", position), top_left(12.0f, 128.0f, 66.0f, 36.0f), "VIEW", ButtonStyle::Ghost,
           [&store, weapon] { store._OpenFullSpecsButton(weapon); }, style::kSmallSize - 2);
  // Buy, equip and equipped share this one rectangle. BUY is left active and the other two are
  // hidden below, so whoever switches a tile's state must turn one off when turning another on.
  const Place action = top_left(86.0f, 128.0f, 112.0f, 36.0f);
  // The first shotgun is sold from the all-weapons list only; in its category its button opens
  // the full view, where it can be bought.
  std::function<void()> buy = position == 15 ? std::function<void()>([&store] { store._OpenFullSpecsButton(4); })
                                             : std::function<void()>([&store, position] { store._BuyButton(position); });
  // The button is registered under its position whatever its press does, so position 15 is shown
  // and hidden like the others although it opens the view instead of buying.
  store.buyButtons[p] = &k.button(tile, numbered("BuyButton", position), action, "BUY", ButtonStyle::Primary, std::move(buy),
                                  style::kSmallSize).entity();
  Entity& equip = k.button(tile, numbered("EquipButton", position), action, "EQUIP", ButtonStyle::Secondary,
                           [&store, position] { store._EquipButton(position); }, style::kSmallSize).entity();
  equip.set_active(false);
  store.equipButtons[p] = &equip;
  Entity& equipped = w::card(k.engine, tile, numbered("Equipped", position), action, style::kPanelSunken);
  equipped.find<engine::Image>()->catches_presses = false;
  k.bold(equipped, "Label", centred(0.0f, 0.0f, 108.0f, 32.0f), "EQUIPPED", style::kSmallSize - 2, TextAnchor::MiddleCenter,
         style::kSuccess);
  equipped.set_active(false);
  store.equippedButtons[p] = &equipped;

  // The rented shotguns: their countdown over the picture and the badge of the daily reward to come.
  const int rental = weapon == 4 ? 0 : weapon == 5 ? 1 : -1;
  // Everything below is for weapons 4 and 5 alone; the other tiles are complete here.
  if (rental < 0) return;
  // The timer keeps four slots, two per rented shotgun: positions 4 and 5 in the full list give
  // slots 0 and 1, and positions 15 and 16 in the category list give slots 2 and 3. Both copies of
  // a countdown have to be updated for the lists to agree.
  const auto slot_of = static_cast<std::size_t>(rental + (position >= economy::kStoreWeaponCount ? 2 : 0));
  c.timer.timeTexts[slot_of] = &k.bold(tile, "Time", top_left(12.0f, 82.0f, 186.0f, 18.0f), "", style::kSmallSize - 4,
                                       TextAnchor::MiddleLeft, style::kAccent);
  // Taken out of the context for the badge's callback, which outlives `c`.
  frontend::MainMenuManager& menu = c.menu;
  Entity& badge = k.button(tile, numbered("DailyRewardButton", position), top_left(132.0f, 6.0f, 66.0f, 26.0f),
                           rental == 0 ? "DAY 3" : "DAY 7", ButtonStyle::Secondary, [&menu] { menu._DailyRewardButton(); },
                           style::kSmallSize - 5)
                      .entity();
  // A badge is small: its caption takes all of it but a hair, or the letters spill over the edge.
  if (engine::Text* caption = w::caption_of(badge)) engine::UiRect::of(caption->entity()).set_size_offset({-4.0f, -2.0f});
  // The badge and the empty countdown text are handed to the timer; until something activates the
  // badge it stays out of sight.
  badge.set_active(false);
  c.timer.dailyRewardButtons[slot_of] = &badge;
}

// Builds the tiles for positions `first` to `first + count - 1`, but lays them out from slot 0, so
// positions 15 to 18 fill the first row of their own list. The lists all cover the same area and
// start hidden, which leaves it to the store to show one at a time.
Entity& weapon_list(Context& c, Entity& area, const char* name, int first, int count) {
  Entity& list = w::rect(c.kit.engine, area, name, top_left(0.0f, 0.0f, kListsWidth, 544.0f));
  for (int i = 0; i < count; ++i) weapon_tile(c, list, first + i, i);
  list.set_active(false);
  return list;
}

// A featured tile: the weapon at `position`, its kind, picture, list price and a button to its view.
Entity& featured_tile(Context& c, Entity& parent, const std::string& name, int position, glm::vec2 size, bool large) {
  // Unlike a list tile, `position` is used here as a direct index into the kind and gun tables,
  // without a remainder, so it must lie between 0 and 10.
  Kit& k = c.kit;
  StoreManager& store = c.store;
  const auto at = static_cast<std::size_t>(position);
  Entity& tile = w::rect(k.engine, parent, name, top_left(0.0f, 0.0f, size.x, size.y));
  k.bold(tile, "Eyebrow", top_left(16.0f, 12.0f, size.x - 32.0f, 18.0f), large ? "FEATURED" : "ON SALE",
         style::kSmallSize - 4, TextAnchor::MiddleLeft, style::kAccent);
  // In a small tile the kind ends where the picture's side begins: at width 340 the text covers x
  // 16 to 166 and the picture starts at 174.
  k.bold(tile, "Kind", top_left(16.0f, 32.0f, large ? size.x - 32.0f : size.x - 190.0f, 26.0f), kPositionKinds[at],
         large ? style::kBodySize : style::kSmallSize);
  // A large tile shows the gun under its kind; a small one beside it.
  const Place place = large ? top_left(16.0f, 62.0f, size.x - 32.0f, 110.0f) : top_left(size.x - 166.0f, 12.0f, 150.0f, 40.0f);
  Entity& picture = w::rect(k.engine, tile, "Picture", place);
  gun_silhouette(c, picture, kPositionGunIds[at], place.size);
  // The price is written once, while building, and no pointer to the text is kept. A price that
  // changes later does not reach this tile.
  k.bold(tile, "Price", top_left(16.0f, size.y - 50.0f, 150.0f, 34.0f),
         std::to_string(economy::list_price(position)) + " GOLD", style::kSmallSize, TextAnchor::MiddleLeft, style::kText);
  k.button(tile, "ViewButton", {{1.0f, 0.0f}, {-16.0f, 16.0f}, {120.0f, 38.0f}, {1.0f, 0.0f}}, "VIEW",
           ButtonStyle::Primary, [&store, position] { store._OpenFullSpecsButton(position); }, style::kSmallSize - 2);
  // Tiles of one carousel lie on top of each other, so each starts hidden and the carousel decides
  // which one is seen.
  tile.set_active(false);
  return tile;
}

// A carousel card: `count` tiles and a row of page markers under them.
frontend::FeaturedCarousel& carousel(Context& c, Entity& column, const char* name, float y, float height, int count) {
  // The card is returned with its markers and empty message but without tiles. The caller must add
  // exactly `count` tiles, in the order of the markers, for tile and marker to match.
  Entity& card = w::card(c.kit.engine, column, name, top_left(0.0f, y, kColumnWidth, height), style::kPanelRaised);
  card.find<engine::Image>()->catches_presses = false;
  auto& strip = card.add<frontend::FeaturedCarousel>();
  strip.currentPageColor = style::kAccent;
  strip.otherPageColor = style::kLine;
  // The row is 16 units per marker and centred on the card's lower edge: for two offers it is 32
  // wide, with dots at x = 2 and x = 18.
  Entity& pages = w::rect(c.kit.engine, card, "Pages",
                          {{0.5f, 0.0f}, {0.0f, 8.0f}, {static_cast<float>(count) * 16.0f, 8.0f}, {0.5f, 0.0f}});
  for (int i = 0; i < count; ++i) {
    Entity& dot = w::rect(c.kit.engine, pages, numbered("Page", i), top_left(static_cast<float>(i) * 16.0f + 2.0f, 0.0f, 8.0f, 8.0f));
    w::image(dot, style::kLine, false).sprite = "circle";
    strip.pages.emplace_back(&dot);
  }
  // Stands in for the tiles once none is left to show; it starts hidden because a new carousel has
  // them all.
  Entity& empty = w::rect(c.kit.engine, card, "Empty", centred(0.0f, 0.0f, kColumnWidth - 32.0f, 60.0f));
  c.kit.label(empty, "Text", centred(0.0f, 0.0f, kColumnWidth - 32.0f, 60.0f), "Every weapon here is yours.",
              style::kSmallSize, TextAnchor::MiddleCenter, style::kTextMuted);
  empty.set_active(false);
  strip.emptyState = &empty;
  return strip;
}

// The three cards stack with gaps of 12: 0 to 290, 302 to 452 and 464 to 604, the full height of
// the column. Each tile is 16 or 20 units shorter than its card, which keeps the page markers
// clear below it.
void build_featured(Context& c, Entity& section) {
  StoreManager& store = c.store;
  Entity& column = w::rect(c.kit.engine, section, "Featured", top_left(24.0f, 16.0f, kColumnWidth, 604.0f));
  // Which weapon each featured tile shows: the tile numbers the store removes when one is owned.
  static constexpr int kLarge[] = {2, 1, 3, 7, 6, 4, 5, 9, 10};
  // Both tables hold the same nine weapons, leaving out 0 and 8, and no index has the same weapon
  // in both. They must have at least `kFeaturedTileCount` entries, as the loop below reads that
  // many.
  static constexpr int kSmall[] = {10, 9, 2, 4, 5, 6, 7, 3, 1};
  frontend::FeaturedCarousel& large = carousel(c, column, "LargeFeatured", 0.0f, 290.0f, economy::kFeaturedTileCount);
  frontend::FeaturedCarousel& small = carousel(c, column, "SmallFeatured", 302.0f, 150.0f, economy::kFeaturedTileCount);
  small.turnSeconds = 3.0;
  for (int i = 0; i < economy::kFeaturedTileCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Entity& big = featured_tile(c, large.entity(), numbered("Large", i), kLarge[i], {kColumnWidth, 270.0f}, true);
    Entity& little = featured_tile(c, small.entity(), numbered("Small", i), kSmall[i], {kColumnWidth, 130.0f}, false);
    large.tiles.emplace_back(&big);
    small.tiles.emplace_back(&little);
    // These arrays go by tile number, not by weapon: tile 0 is weapon 2 in the large carousel and
    // weapon 10 in the small one. Reordering a table therefore changes what each index means to
    // the store.
    store.weaponLargeFeatured[at] = &big;
    store.weaponSmallFeatured[at] = &little;
    store.pageLargeFeatured[at] = large.pages[at];
    store.pageSmallFeatured[at] = small.pages[at];
  }
  // The two weapon offers: the second shotgun and the second sniper rifle.
  frontend::FeaturedCarousel& offers = carousel(c, column, "WeaponOffers", 464.0f, 140.0f, 2);
  offers.turnSeconds = 5.0;
  Entity& first = featured_tile(c, offers.entity(), "WeaponOffer1", 5, {kColumnWidth, 124.0f}, false);
  Entity& second = featured_tile(c, offers.entity(), "WeaponOffer2", 7, {kColumnWidth, 124.0f}, false);
  // The tiles go in the same order as the pages, so `pageSelection1` marks the first offer and
  // `pageSelection2` the second.
  offers.tiles = {&first, &second};
  store.weaponOffer1 = &first;
  store.weaponOffer2 = &second;
  store.pageSelection1 = offers.pages[0];
  store.pageSelection2 = offers.pages[1];
}

void build_category_bar(Context& c, Entity& section) {
  Kit& k = c.kit;
  StoreManager& store = c.store;
  Entity& bar = w::rect(k.engine, section, "WeaponType", top_left(kListsX, 16.0f, kListsWidth, 48.0f));
  store.weaponType = &bar;
  struct Tab {
    const char* name;
    const char* caption;
    engine::WeakRef<Entity>* marker;
    void (StoreManager::*press)();
  };
  // Each row ties a tab to the store's reference for its underline and to the method its press
  // calls, so a new tab needs one new row and no other wiring.
  const Tab tabs[] = {
      {"AllTab", "ALL", &store.allWeaponsButtonPressed, &StoreManager::_AllWeaponsButton},
      {"PrimaryTab", "PRIMARY", &store.primaryWeaponsButtonPressed, &StoreManager::_PrimaryWeaponsButton},
      {"SecondaryTab", "SECONDARY", &store.secondaryWeaponsButtonPressed, &StoreManager::_SecondaryWeaponsButton},
      {"SupportTab", "SUPPORT", &store.supportWeaponsButtonPressed, &StoreManager::_SupportWeaponsButton},
  };
  for (std::size_t i = 0; i < std::size(tabs); ++i) {
    const Tab& t = tabs[i];
    // Copied out of the row because `tabs` is a local array: a callback holding `t` would refer to
    // a table that no longer exists when the tab is pressed.
    auto press = t.press;
    // The step is that of the tiles, so each tab sits above one column of the lists; the third
    // starts at x = 444.
    engine::Button& b = k.button(bar, t.name, top_left(static_cast<float>(i) * (kTileWidth + kTileGapX), 0.0f, kTileWidth, 48.0f),
                                 t.caption, ButtonStyle::Ghost, [&store, press] { (store.*press)(); }, style::kSmallSize);
    Entity& marker = w::line(k.engine, b.entity(), "Pressed", {{0.5f, 0.0f}, {0.0f, 0.0f}, {kTileWidth, 3.0f}, {0.5f, 0.0f}},
                             style::kAccent);
    marker.set_active(false);
    *t.marker = &marker;
  }
}

}  // namespace

// The store's pointers are filled as the pieces are built, so the section is ready for the store
// once this returns. The result is also the parent that the full view is placed in.
Entity& build_weapons_section(Context& c) {
  StoreManager& store = c.store;
  Entity& section = w::rect(c.kit.engine, c.frame, "WeaponsSection",
                            top_left(0.0f, kBarHeight, kFrameWidth, kFrameHeight - kBarHeight));
  store.weapons = &section;
  build_featured(c, section);
  build_category_bar(c, section);
  Entity& area = w::rect(c.kit.engine, section, "Lists", top_left(kListsX, 76.0f, kListsWidth, 544.0f));
  // The ranges follow on from each other and give every position one tile: 0 to 10 for the full
  // list, then 11 to 14, 15 to 18 and 19 to 21. The categories repeat the weapons in order, which
  // the remainder in `weapon_tile` depends on.
  store.allWeapons = &weapon_list(c, area, "AllWeapons", 0, economy::kStoreWeaponCount);
  store.primaryWeapons = &weapon_list(c, area, "PrimaryWeapons", 11, 4);
  store.secondryWeapons = &weapon_list(c, area, "SecondaryWeapons", 15, 4);
  store.supportWeapons = &weapon_list(c, area, "SupportWeapons", 19, 3);
  section.set_active(false);
  return section;
}

}  // namespace scenes::store_parts
