#include "frontend/autoplay/menu_pilot.hpp"

#include "frontend/autoplay/screen_view.hpp"
#include "engine/game_object.hpp"
#include "scenes/main_menu_scene.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

namespace frontend::autoplay {
namespace {

namespace names = scenes::main_menu_names;

// Buttons that close what stands between the player and the campaign, in the order they are
// dealt with; the first reachable one is tapped.
constexpr std::array<std::string_view, 13> kDismissButtons{
    names::kConfirmNameButton,     names::kClaimWelcome1Button, names::kClaimWelcome2Button,
    names::kCloseOffersButton,     names::kCloseDailyRewardButton, "CloseStoreButton",
    "QuitNoButton",                "CloseSettingsButton",       "CloseMultiplayerButton",
    "NoPermissionButton",          "SecondChanceBuyCloseButton", "GrenadeBuyCloseButton",
    "InjectionBuyCloseButton",
};
// The selection marker on the level list and its caption.
constexpr std::string_view kMarker = "AimContainer";
constexpr std::string_view kMarkerCaption = "Caption";
// Seconds the level list needs to glide a newly selected card into place.
constexpr double kGlideWait = 0.7;

/// The level card an object sits on (cards are the children of the list's content, named by their
/// one-based number).
std::optional<int> card_slot_of(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    const engine::GameObject* parent = o->parent();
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
    const engine::GameObject* o = t.object.get();
    if (!o || !ScreenView::is_under(*o, kMarker)) continue;
    if (auto slot = card_slot_of(*o)) return slot;
  }
  return std::nullopt;
}

MenuPilot::Move MenuPilot::decide(const ScreenView& view) const {
  Move move;
  for (std::string_view name : kDismissButtons)
    if (const auto* w = view.usable(name)) {
      move.tap = w->object.get();
      move.wait = 0.6;
      return move;
    }

  // The level list: is our card selected with the briefing beside it?
  const auto selected = selected_slot(view);
  if (selected && *selected == slot_) {
    if (const auto* start = view.widget(names::kStartMissionButton)) {
      if (start->interactable) {
        move.tap = start->object.get();
        move.started = true;
      } else {
        move.locked = true;
      }
      return move;
    }
  }
  // Our card in reach: tap it.
  const ScreenView::SeenWidget* nearest = nullptr;
  int nearest_gap = 0;
  for (const ScreenView::SeenWidget& w : view.widgets()) {
    const engine::GameObject* o = w.object.get();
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

}  // namespace frontend::autoplay
