#include "autoplay/menu_pilot.hpp"

#include "autoplay/screen_view.hpp"
#include "engine/entity.hpp"
#include "scenes/main_menu_scene.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace autoplay {
namespace {

namespace names = scenes::main_menu_names;

// Buttons that close what stands between the player and the campaign, in the order they are
// dealt with; the first reachable one is tapped.
constexpr std::array<std::string_view, 9> kDismissButtons{
    names::kConfirmNameButton,  names::kClaimWelcome1Button,    names::kClaimWelcome2Button,
    names::kCloseOffersButton,  names::kCloseDailyRewardButton, "CloseStoreButton",
    "QuitNoButton",             "CloseSettingsButton",          "CloseMultiplayerButton",
};
// The briefing's supplies: the tile's add button, the buy panel, and the owned count on the tile.
struct Supply {
  std::string_view tile;
  std::string_view panel;
};
constexpr Supply kInjections{"InjectionTile", "InjectionBuy"};
constexpr Supply kGrenades{"GrenadeTile", "GrenadeBuy"};
constexpr Supply kSecondChances{"SecondChanceTile", "SecondChanceBuy"};
// A briefing visit buys at most this many packs before it starts the mission.
constexpr int kShoppingRounds = 4;
// No pack of the briefing costs less than this (below it the buy panels are not opened).
constexpr int kCheapestPack = std::min(scenes::kBriefingPrices.injectionMin, scenes::kBriefingPrices.grenadeMin);
// The selection marker on the level list and its caption.
constexpr std::string_view kMarker = "AimContainer";
constexpr std::string_view kMarkerCaption = "Caption";
// Seconds the level list needs to glide a newly selected card into place.
constexpr double kGlideWait = 0.7;

/// The level card an object sits on (cards are the children of the list's content, named by their
/// one-based number).
std::optional<int> card_slot_of(const engine::Entity& object) {
  for (const engine::Entity* o = &object; o; o = o->parent()) {
    const engine::Entity* parent = o->parent();
    if (!parent || parent->name != names::kLevelContent) continue;
    const auto number = ScreenView::leading_number(o->name);
    if (number && *number >= 1) return *number - 1;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> MenuPilot::selected_slot(const ScreenView& view) {
  for (const ScreenView::SeenText& t : view.texts()) {
    if (t.name != kMarkerCaption) continue;
    const engine::Entity* o = t.object.get();
    if (!o || !ScreenView::is_under(*o, kMarker)) continue;
    if (auto slot = card_slot_of(*o)) return slot;
  }
  return std::nullopt;
}

std::optional<MenuPilot::Move> MenuPilot::shop(const ScreenView& view) {
  Move move;
  move.wait = 0.4;
  if (const auto* yes = view.usable("YesPermissionButton")) {
    move.tap = yes->object.get();
    ++packs_bought_;
    return move;
  }
  for (const Supply& supply : {kInjections, kGrenades, kSecondChances}) {
    const std::string panel(supply.panel);
    const auto* close = view.usable(panel + "CloseButton");
    if (!close) continue;
    if (!bought_in_panel_) {
      // The big pack when the gold runs to it, the small one otherwise.
      for (const char* pack : {"BuyMaxButton", "BuyMinButton"}) {
        const auto* button = view.usable(panel + pack);
        const auto price = button ? view.number("Price", panel + pack) : std::nullopt;
        if (!button || !price || *price > gold_seen_) continue;
        bought_in_panel_ = true;
        move.tap = button->object.get();
        return move;
      }
    }
    bought_in_panel_ = false;
    move.tap = close->object.get();
    return move;
  }
  return std::nullopt;
}

MenuPilot::Move MenuPilot::decide(const ScreenView& view) {
  Move move;
  for (std::string_view name : kDismissButtons)
    if (const auto* w = view.usable(name)) {
      move.tap = w->object.get();
      move.wait = 0.6;
      return move;
    }
  if (auto shopping_move = shop(view)) return *shopping_move;

  // The level list: is our card selected with the briefing beside it?
  const auto selected = selected_slot(view);
  if (selected && *selected == slot_) {
    if (const auto* start = view.widget(names::kStartMissionButton)) {
      if (!start->interactable) {
        move.locked = true;
        return move;
      }
      // Stock up on supplies first, while the gold lasts.
      const auto gold = view.number("Gold", names::kBriefing);
      if (shopping.enabled && gold && shopping_rounds_ < kShoppingRounds) {
        gold_seen_ = *gold;
        for (const auto& [supply, wanted] : {std::pair{kInjections, shopping.injections}, std::pair{kGrenades, shopping.grenades}}) {
          const auto owned = view.number("Count", supply.tile);
          const auto* add = view.usable(std::string(supply.tile) + "AddButton");
          if (!owned || !add || *owned >= wanted || *gold < kCheapestPack) continue;
          ++shopping_rounds_;
          bought_in_panel_ = false;
          move.tap = add->object.get();
          move.wait = 0.4;
          return move;
        }
      }
      move.tap = start->object.get();
      move.started = true;
      return move;
    }
  }
  // Our card in reach: tap it.
  const ScreenView::SeenWidget* nearest = nullptr;
  int nearest_gap = 0;
  for (const ScreenView::SeenWidget& w : view.widgets()) {
    const engine::Entity* o = w.object.get();
    if (!o || !o->parent() || o->parent()->name != names::kLevelContent) continue;
    const auto slot = card_slot_of(*o);
    if (!slot) continue;
    const int gap = std::abs(*slot - slot_);
    if (!nearest || gap < nearest_gap) {
      nearest = &w;
      nearest_gap = gap;
    }
  }
  if (nearest) {
    // The list glides the tapped card beside the briefing, bringing its neighbours into reach: a
    // far card is reached by tapping the nearest one toward it, over and over.
    if (nearest_gap == 0 || !selected || card_slot_of(*nearest->object.get()) != selected) {
      move.tap = nearest->object.get();
      move.wait = kGlideWait;
      return move;
    }
  }
  if (const auto* campaign = view.usable(names::kCampaignButton)) {
    move.tap = campaign->object.get();
    move.wait = 0.6;
    return move;
  }
  return move;
}

}  // namespace autoplay
