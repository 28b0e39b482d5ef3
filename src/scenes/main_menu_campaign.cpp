// The campaign entry of the main menu: the level list on its map and the mission briefing with
// its supply packs. On a landscape window the briefing stands to the right of the map; on a
// portrait one below it, the map drawn smaller. Every count on it follows the saved keys.
#include "campaign/level_selection.hpp"
#include "core/saved_value_text.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "core/level_table.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_scene.hpp"

#include <array>

namespace scenes::menu_parts {
namespace {

namespace names = main_menu_names;
using frontend::MainMenuManager;

// The row length comes from the campaign table, so adding a slot there also adds a card and
// lengthens the strip and the route line. With 20 slots the strip is 20 * 220 = 4400 wide.
constexpr int kLevelButtonCount = core::kCampaignSlotCount;
// Distance between the centres of neighbouring cards. Cards are 150 wide, so 70 stays free between
// two of them, which leaves room for the marker's frame, 14 wider than a card on each side.
constexpr float kLevelSpacing = 220.0f;
constexpr glm::vec2 kLevelCardSize{150.0f, 176.0f};
// Shared by the briefing card, the buy panels and the purchase confirmation. They are all centred
// in the same area, so the equal size is what makes a panel cover the briefing completely.
constexpr glm::vec2 kBriefingSize{600.0f, 600.0f};
// Used twice on a portrait window: as the header's own height and as the height taken off the list
// area below it. The header's second row ends at 80 + 56 = 136, so 14 remains under it.
constexpr float kHeaderHeightTall = 150.0f;
// The briefing's column on a landscape window, and the map's height on a portrait one, where the
// list is drawn at kTallMapScale so the cards' scattered heights still fit.
constexpr float kBriefingColumn = 640.0f;
// Tied to the scale below: the strip is 520 high, and 520 * 0.6 = 312 just fits in 320. Raising
// the scale without raising this height would let the viewport clip the strip.
constexpr float kTallMapHeight = 320.0f;
constexpr float kTallMapScale = 0.6f;

// Builds one card with all of its states on it at once: empty and filled stars, the locked strip
// and the cleared strip. Slots count from 0 but the card's name and number count from 1, so slot 0
// is card "1". Its centre lies at 110 + 220 * slot from the content's left edge, so slot 19 is at
// 4290.
void build_level_card(Menu& m, Entity& content, int slot) {
  const std::string name = std::to_string(slot + 1);
  Entity& card = w::card(m.engine, content, name,
                             {{0.0f, 0.5f}, {kLevelSpacing * 0.5f + kLevelSpacing * static_cast<float>(slot), 0.0f},
                              kLevelCardSize, {0.5f, 0.5f}},
                             style::kPanelSunken);
  // The button is added without an action here. The strips laid over the card are made to let
  // presses through so that it stays pressable across its whole face.
  card.add<engine::Button>();

  // Empty star slots, then the three filled marks the catalogue earns (named as the list expects).
  for (int s = 0; s < 3; ++s) {
    // The three stars stand side by side at -30, 0 and 30 from the card's middle, 22 below its top
    // edge. An empty and a filled star share each place, so showing a filled one covers its slot.
    const Place at{{0.5f, 1.0f}, {-30.0f + 30.0f * static_cast<float>(s), -22.0f}, {24.0f, 24.0f}};
    // Gives "StarSlot", "StarSlot (1)" and "StarSlot (2)", and the same for "FilledStar": the
    // first has no number and the second is 1, not 2.
    const std::string suffix = s == 0 ? "" : " (" + std::to_string(s) + ")";
    w::icon(m.engine, card, "StarSlot" + suffix, at, "icon_star", style::kLine);
    w::icon(m.engine, card, "FilledStar" + suffix, at, "icon_star", style::kAccent).set_active(false);
  }
  m.label(card, "Text", {{0.5f, 0.5f}, {0.0f, 10.0f}, {kLevelCardSize.x, 56.0f}}, name, 48, TextAnchor::MiddleCenter,
          style::kText, engine::FontStyle::Bold);
  // The lookup gives null outside the table, and such a slot would be labelled as a harbour level.
  // Within the table, anything other than "env1" reads as desert; slot 4, for instance, is "env2"
  // and gets DESERT.
  const core::CampaignSlot* row = core::campaign_slot(slot);
  const bool harbour = !row || row->environment == "env1";
  m.label(card, "Theatre", {{0.5f, 0.0f}, {0.0f, 42.0f}, {kLevelCardSize.x, 20.0f}, {0.5f, 0.0f}},
          harbour ? "HARBOUR" : "DESERT", style::kSmallSize - 4, TextAnchor::MiddleCenter, style::kTextMuted,
          engine::FontStyle::Bold);

  // The locked and unlocked strips fill the same 34-high band along the card's bottom and both are
  // built active. This function does not choose between them; a card reads properly once one of
  // the two is switched off.
  Entity& locked = w::panel(m.engine, card, "Locked", {{0.5f, 0.0f}, {0.0f, 0.0f}, {kLevelCardSize.x, 34.0f}, {0.5f, 0.0f}},
                                style::kLocked);
  // The strip's image lies over the card, so if it caught presses, a press on the bottom band
  // would not reach the card's button.
  locked.find<engine::Image>()->catches_presses = false;
  m.label(locked, "Caption", {{0.5f, 0.5f}, {0.0f, 0.0f}, {kLevelCardSize.x, 34.0f}}, "LOCKED", style::kSmallSize - 2,
          TextAnchor::MiddleCenter, style::kTextMuted, engine::FontStyle::Bold);
  // The padlock stands where a locked level's number would be.
  w::icon(m.engine, locked, "Padlock", {{0.5f, 1.0f}, {0.0f, 78.0f}, {44.0f, 44.0f}, {0.5f, 1.0f}}, "icon_lock",
          style::kTextMuted);
  Entity& unlocked = w::panel(m.engine, card, "Unlocked",
                                  {{0.5f, 0.0f}, {0.0f, 0.0f}, {kLevelCardSize.x, 34.0f}, {0.5f, 0.0f}},
                                  {0.110f, 0.278f, 0.153f, 1.0f});
  unlocked.find<engine::Image>()->catches_presses = false;
  w::icon(m.engine, unlocked, "Check", {{0.0f, 0.5f}, {20.0f, 0.0f}, {18.0f, 18.0f}, {0.0f, 0.5f}}, "icon_check",
          style::kSuccess);
  m.label(unlocked, "Caption", {{0.5f, 0.5f}, {8.0f, 0.0f}, {kLevelCardSize.x - 40.0f, 34.0f}}, "CLEARED",
          style::kSmallSize - 2, TextAnchor::MiddleCenter, style::kSuccess, engine::FontStyle::Bold);
}

// The frame that goes round the selected card: 150 + 28 by 176 + 28, so 178 by 204, or 14 clear on
// every side. It is built once, hidden, and is meant to be moved from card to card rather than
// made anew for each.
Entity& build_marker(Menu& m, Entity& parent) {
  const glm::vec2 size = kLevelCardSize + glm::vec2(28.0f);
  Entity& marker = w::rect(m.engine, parent, "AimContainer", centred(0.0f, 0.0f, size.x, size.y));
  constexpr float kEdge = 6.0f;
  const std::array<Place, 4> edges = {{
      {{0.5f, 1.0f}, {0.0f, 0.0f}, {size.x, kEdge}, {0.5f, 1.0f}},
      {{0.5f, 0.0f}, {0.0f, 0.0f}, {size.x, kEdge}, {0.5f, 0.0f}},
      {{0.0f, 0.5f}, {0.0f, 0.0f}, {kEdge, size.y}, {0.0f, 0.5f}},
      {{1.0f, 0.5f}, {0.0f, 0.0f}, {kEdge, size.y}, {1.0f, 0.5f}},
  }};
  // Each edge has its pivot on the side it is anchored to, so it grows inwards and the frame's
  // outer size stays exactly 178 by 204.
  for (std::size_t i = 0; i < edges.size(); ++i) w::line(m.engine, marker, "Edge" + std::to_string(i), edges[i], style::kAccent);
  // The tag's top is 30 above the frame and the tag is 26 high, so it floats with a gap of 4 over
  // the upper edge.
  Entity& tag = w::panel(m.engine, marker, "Tag", {{0.5f, 1.0f}, {0.0f, 30.0f}, {120.0f, 26.0f}, {0.5f, 1.0f}},
                             style::kAccent);
  tag.find<engine::Image>()->catches_presses = false;
  m.label(tag, "Caption", centred(0.0f, 0.0f, 120.0f, 26.0f), "SELECTED", style::kSmallSize - 4,
          TextAnchor::MiddleCenter, style::kOnAccent, engine::FontStyle::Bold);
  marker.set_active(false);
  return marker;
}

/// A weapon picture: a tinted chip with the weapon's kind, shown for the equipped record only.
Entity& weapon_picture(Menu& m, Entity& card, std::string name, std::string kind) {
  // All the pictures of one weapon card are stacked at this same place, so at most one should be
  // active at a time. That is why each starts hidden.
  Entity& chip = w::panel(m.engine, card, std::move(name), top_left(12.0f, 34.0f, 152.0f, 36.0f), style::kPanelRaised);
  chip.find<engine::Image>()->catches_presses = false;
  w::line(m.engine, chip, "Accent", {{0.0f, 0.5f}, {0.0f, 0.0f}, {4.0f, 36.0f}, {0.0f, 0.5f}}, style::kAccent);
  m.label(chip, "Kind", {{0.0f, 0.5f}, {14.0f, 0.0f}, {134.0f, 36.0f}, {0.0f, 0.5f}}, std::move(kind), style::kSmallSize,
          TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  chip.set_active(false);
  return chip;
}

// The parts of a weapon card that the mission controller fills in later. The pointers do not own
// anything: the entities and texts belong to the scene tree.
struct WeaponSlotWidgets {
  Entity* card;
  engine::Text* name;
  engine::Text* power;
};

// Builds an empty weapon card; the name and power stay blank until the controller writes them. The
// chip with the weapon's kind is added afterwards by weapon_picture and takes the band from 34 to
// 70, which is why the name starts at 76.
WeaponSlotWidgets weapon_slot(Menu& m, Entity& briefing, std::string name, float x, std::string caption) {
  Entity& card = w::card(m.engine, briefing, std::move(name), top_left(x, 266.0f, 176.0f, 122.0f), style::kPanelSunken);
  m.label(card, "Slot", top_left(12.0f, 8.0f, 152.0f, 20.0f), std::move(caption), style::kSmallSize - 4,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  engine::Text& weapon = m.label(card, "Name", top_left(12.0f, 76.0f, 152.0f, 22.0f), "", style::kSmallSize + 2,
                                 TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  engine::Text& power = m.label(card, "Power", top_left(12.0f, 98.0f, 152.0f, 18.0f), "", style::kSmallSize - 2,
                                TextAnchor::MiddleLeft, style::kAccent);
  return {&card, &weapon, &power};
}

struct SupplyTile {
  engine::Text* count;
};

// Builds a supply's tile with its count and a plus button. The tiles use the same left edges and
// width as the weapon cards above them: 24, 212 and 400, each 176 wide with 12 between, ending at
// 576, which leaves the same 24 margin on the right.
SupplyTile supply_tile(Menu& m, Entity& briefing, std::string name, float x, std::string caption,
                       std::string_view icon, std::function<void()> on_add) {
  // The name is passed as a copy, not moved like the caption, because the plus button's name is
  // built from it further down: "GrenadeTile" gives "GrenadeTileAddButton".
  Entity& tile = w::card(m.engine, briefing, name, top_left(x, 436.0f, 176.0f, 70.0f), style::kPanelSunken);
  w::icon(m.engine, tile, "Icon", top_left(10.0f, 10.0f, 20.0f, 20.0f), icon, style::kAccent);
  m.label(tile, "Caption", top_left(36.0f, 8.0f, 80.0f, 24.0f), std::move(caption), style::kSmallSize - 5,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  engine::Text& count = m.label(tile, "Count", top_left(12.0f, 34.0f, 104.0f, 28.0f), "0 Owned", style::kSmallSize + 2,
                                TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.button(tile, name + "AddButton", {{1.0f, 0.5f}, {-10.0f, 0.0f}, {48.0f, 48.0f}, {1.0f, 0.5f}}, "+",
           ButtonStyle::Secondary, std::move(on_add), style::kHeadingSize);
  return {&count};
}

// The fixed texts and prices of one buy panel. The strings are plain pointers, so they have to
// stay valid while buy_panel runs; the callers pass literals.
struct BuyPanelContent {
  const char* name;
  const char* title;
  const char* body;
  const char* one;
  const char* six;
  int price_one;
  int price_six;
};

/// A supply's buy panel over the briefing: what it does, how many are owned, the two packs.
Entity& buy_panel(Menu& m, Entity& parent, const BuyPanelContent& content, engine::Text*& owned_label,
                      std::function<void()> buy_one, std::function<void()> buy_six, std::function<void()> close) {
  // An opaque card of the briefing's size, so nothing of the briefing shows through while a supply
  // is being bought. All three panels take this place, and each is built hidden.
  Entity& panel = w::card(m.engine, parent, content.name, centred(0.0f, 0.0f, kBriefingSize.x, kBriefingSize.y),
                          style::kPanelOpaque);
  panel.add<engine::UiFitInside>();
  w::line(m.engine, panel, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kBriefingSize.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(panel, "Eyebrow", top_left(32.0f, 28.0f, 400.0f, 22.0f), "SUPPLIES", style::kSmallSize, TextAnchor::MiddleLeft,
          style::kAccent, engine::FontStyle::Bold);
  m.label(panel, "Title", top_left(32.0f, 54.0f, 440.0f, 44.0f), content.title, style::kTitleSize - 8,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  // The caption is empty because the cross is drawn as an icon on the button's own entity. The
  // panel's name goes in front of the button's, so the three close buttons can be told apart.
  engine::Button& close_button =
      m.button(panel, std::string(content.name) + "CloseButton", {{1.0f, 1.0f}, {-24.0f, -24.0f}, {56.0f, 56.0f}, {1.0f, 1.0f}},
               "", ButtonStyle::Ghost, std::move(close), style::kBodySize);
  w::icon(m.engine, close_button.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);
  m.label(panel, "Body", top_left(32.0f, 116.0f, 536.0f, 80.0f), content.body, style::kBodySize - 2, TextAnchor::UpperLeft,
          style::kTextMuted);
  // The label is handed back through the reference parameter, as the return value is already the
  // panel. Whatever the caller's pointer held before is overwritten.
  owned_label = &m.label(panel, "Owned", top_left(32.0f, 206.0f, 536.0f, 32.0f), "0 Owned", style::kBodySize,
                         TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);

  // Both pack buttons come from this one helper. Their names join the panel's name and the
  // button's, so the grenade panel has "GrenadeBuyBuyMinButton". Capturing by reference is fine
  // because the helper runs only inside this call; the click action itself is moved into the
  // button.
  const auto pack = [&](const char* name, float y, const char* caption, int price, std::function<void()> on_click,
                        ButtonStyle look) {
    engine::Button& b = m.button(panel, std::string(content.name) + name, top_left(32.0f, y, 536.0f, 88.0f), "", look,
                                 std::move(on_click));
    // The button's own caption is left empty so that two labels can sit on it, the pack at the
    // left end and the price at the right. The ink follows the button's look, since the
    // accent-coloured one needs the darker or lighter text made for it.
    Entity& o = b.entity();
    const glm::vec4 ink = look == ButtonStyle::Primary ? style::kOnAccent : style::kText;
    m.label(o, "Pack", {{0.0f, 0.5f}, {24.0f, 0.0f}, {280.0f, 40.0f}, {0.0f, 0.5f}}, caption, style::kHeadingSize - 2,
            TextAnchor::MiddleLeft, ink, engine::FontStyle::Bold);
    m.label(o, "Price", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {200.0f, 40.0f}, {1.0f, 0.5f}}, std::to_string(price) + " GOLD",
            style::kBodySize, TextAnchor::MiddleRight, ink, engine::FontStyle::Bold);
  };
  // The buttons are 88 high, so the first ends at 356 and the second starts 16 below, at 372. The
  // pack of six gets the primary look.
  pack("BuyMinButton", 268.0f, content.one, content.price_one, std::move(buy_one), ButtonStyle::Secondary);
  pack("BuyMaxButton", 372.0f, content.six, content.price_six, std::move(buy_six), ButtonStyle::Primary);
  m.label(panel, "Note", top_left(32.0f, 488.0f, 536.0f, 60.0f), "The pack of six saves gold. Supplies carry over into every mission.",
          style::kSmallSize, TextAnchor::UpperLeft, style::kTextMuted);
  panel.set_active(false);
  return panel;
}


/// The map the level cards lie on: a clipping viewport beside (or above) the briefing, and the
/// list's origin in it, placed so that the card the list glides to rests in its middle.
struct MapParts {
  // The parts nest: the viewport holds the origin, the origin holds the strip, and the strip holds
  // the content and the marker side by side. The content's children are the cards, so the marker
  // moves with the strip without counting as a level.
  Entity* viewport;
  Entity* strip;
  Entity* content;
  Entity* marker;
};

MapParts build_map(Menu& m, Entity& list_object) {
  // On a landscape window the viewport takes the full height and the list area's width less 640
  // for the briefing, kept to the left: 1920 units leave 1280. On a portrait one it takes the full
  // width and the top 320.
  Entity& viewport = m.engine.create_entity(names::kMapViewport, &list_object);
  w::adapt(viewport, Placement{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {-kBriefingColumn, 0.0f}},
           Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, kTallMapHeight}});
  // The strip is far wider than the viewport, so without clipping its cards would be drawn over
  // the briefing.
  viewport.add<engine::ClipArea>();
  // Clear, but it takes the presses that close the briefing.
  w::image(viewport, glm::vec4(0.0f), true);

  // The list rests its chosen card at kSelectedOffset from its origin's left: the origin sits
  // that far left of the viewport's middle.
  Entity& origin = m.engine.create_entity("ListOrigin", &viewport);
  const float rest = campaign::LevelSelection::kSelectedOffset.x;
  // The portrait offset is scaled along with the list. A card at rest from the origin's left is
  // drawn at rest * 0.6 there, so only an offset of -rest * 0.6 puts it back in the viewport's
  // middle.
  auto& fit = w::adapt(origin, Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}, {-rest, 0.0f}, {0.0f, 0.0f}},
                       Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}, {-rest * kTallMapScale, 0.0f}, {0.0f, 0.0f}});
  // The callback is kept and can run long after this function has returned, so it holds a weak
  // reference and does nothing if the origin is gone.
  const engine::WeakRef<Entity> origin_ref = &origin;
  // The placement alone does not resize the cards, so the scale has to switch together with it.
  // Depth keeps a scale of 1.
  fit.on_switch = [origin_ref](bool wide) {
    if (Entity* o = origin_ref.get()) {
      const float s = wide ? 1.0f : kTallMapScale;
      o->transform().local_scale = glm::vec3(s, s, 1.0f);
    }
  };
  for (int i = 0; i < 5; ++i)
    w::line(m.engine, origin, "GridLine" + std::to_string(i),
            {{0.0f, 0.5f}, {-2000.0f, -240.0f + 120.0f * static_cast<float>(i)}, {6000.0f, 1.0f}, {0.0f, 0.5f}},
            style::kBackgroundBand);

  // Starting half a spacing before rest cancels the first card's own offset of 110 inside the
  // content: (rest - 110) + 110 = rest. The first card thus begins in the viewport's middle, and a
  // shift of 220 * n to the left brings slot n there.
  Entity& strip = w::rect(m.engine, origin, "MenuContainer",
                          {{0.0f, 0.5f}, {rest - kLevelSpacing * 0.5f, 0.0f}, {kLevelSpacing * kLevelButtonCount, 520.0f},
                           {0.0f, 0.5f}});
  // The route line sits beside the cards, not among them: the list's children are the level cards only.
  w::line(m.engine, strip, "Route", {{0.0f, 0.5f}, {kLevelSpacing * 0.5f, 0.0f},
                                     {kLevelSpacing * (kLevelButtonCount - 1), 4.0f}, {0.0f, 0.5f}},
          style::kLine);
  // The same size and left edge as the strip, so positions measured in the content and in the
  // strip agree, and a card's position can be used for the marker as it is.
  Entity& content = w::rect(m.engine, strip, names::kLevelContent,
                            {{0.0f, 0.5f}, {0.0f, 0.0f}, {kLevelSpacing * kLevelButtonCount, 520.0f}, {0.0f, 0.5f}});
  // The cards are made in slot order, so a card's index among the content's children equals its
  // slot. Any other child added to the content would break that.
  for (int slot = 0; slot < kLevelButtonCount; ++slot) build_level_card(m, content, slot);
  Entity& marker = build_marker(m, strip);
  return {&viewport, &strip, &content, &marker};
}

/// The briefing card: objectives, cash and gold, the loadout, the supplies, the start button.
engine::Button& build_briefing_card(Menu& m, Entity& area, campaign::MissionController& briefing) {
  // Builds the card and, on the way, fills the mission controller's pointers to the texts, weapon
  // cards and pictures it works on. The start button is returned because the level list needs it
  // too. The card's name matters: build_campaign finds the card again by it.
  Entity& card = w::card(m.engine, area, names::kBriefing, centred(0.0f, 0.0f, kBriefingSize.x, kBriefingSize.y),
                         style::kPanelOpaque);
  card.add<engine::UiFitInside>();
  w::line(m.engine, card, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kBriefingSize.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(card, "Eyebrow", top_left(24.0f, 20.0f, 280.0f, 22.0f), "MISSION BRIEFING", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.label(card, "CashCaption", top_left(320.0f, 18.0f, 50.0f, 26.0f), "CASH", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  // The controller gets the text, and the binding on it then shows the saved value. The "0" is
  // only what stands there until the value is first shown.
  briefing.cashText = &m.label(card, "Cash", top_left(372.0f, 18.0f, 68.0f, 26.0f), "0", style::kSmallSize + 2,
                               TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  core::SavedValueText::bind(*briefing.cashText, core::show_plain(core::keys::kCashLowercase));
  m.label(card, "GoldCaption", top_left(452.0f, 18.0f, 50.0f, 26.0f), "GOLD", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.goldText = &m.label(card, "Gold", top_left(504.0f, 18.0f, 72.0f, 26.0f), "0", style::kSmallSize + 2,
                               TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  core::SavedValueText::bind(*briefing.goldText, core::show_plain(core::keys::kGold));
  m.label(card, "ObjectivesCaption", top_left(24.0f, 60.0f, 300.0f, 20.0f), "OBJECTIVES", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.mission1 = &m.label(card, "Mission1", top_left(24.0f, 84.0f, 552.0f, 58.0f), "", style::kBodySize,
                               TextAnchor::UpperLeft, style::kText, engine::FontStyle::Bold);
  // Fills the second and third objective lines: i = 0 gives "Star2" and "Mission2" at 150, i = 1
  // gives "Star3" and "Mission3" at 186. The star is 20 high in a row of 30, hence the 5 added to
  // centre it.
  for (int i = 0; i < 2; ++i) {
    const float y = 150.0f + 36.0f * static_cast<float>(i);
    w::icon(m.engine, card, "Star" + std::to_string(i + 2), top_left(24.0f, y + 5.0f, 20.0f, 20.0f), "icon_star",
            style::kAccentDim);
    engine::Text& line = m.label(card, "Mission" + std::to_string(i + 2), top_left(52.0f, y, 524.0f, 30.0f), "",
                                 style::kSmallSize + 2, TextAnchor::MiddleLeft, style::kTextMuted);
    (i == 0 ? briefing.mission2 : briefing.mission3) = &line;
  }
  w::line(m.engine, card, "Divider1", top_left(24.0f, 226.0f, 552.0f, 1.0f), style::kLine);
  m.label(card, "LoadoutCaption", top_left(24.0f, 238.0f, 300.0f, 20.0f), "LOADOUT", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);

  const WeaponSlotWidgets primary = weapon_slot(m, card, "PrimaryWeapon", 24.0f, "PRIMARY");
  const WeaponSlotWidgets secondary = weapon_slot(m, card, "SecondaryWeapon", 212.0f, "SECONDARY");
  const WeaponSlotWidgets support = weapon_slot(m, card, "SupportWeapon", 400.0f, "SUPPORT");
  briefing.weapon1Name = primary.name;
  briefing.weapon1Power = primary.power;
  briefing.weapon2Name = secondary.name;
  briefing.weapon2Power = secondary.power;
  briefing.weapon3Name = support.name;
  briefing.weapon3Power = support.power;
  // For the secondary slot the controller also gets the whole card, not just its texts and
  // pictures, so it can act on the card as a unit.
  briefing.secondaryWeapon = secondary.card;
  // The order here becomes the index in primaryWeapons: 0 is "Mini1", 1 "Rifle1", 2 "Rifle2" and 3
  // "Mini2". Inserting or swapping entries changes which picture an index stands for; the two
  // lists below follow the same rule.
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 4>{
           {{"Mini1", "MINIGUN"}, {"Rifle1", "ASSAULT RIFLE"}, {"Rifle2", "BATTLE RIFLE"}, {"Mini2", "HEAVY MINIGUN"}}})
    briefing.primaryWeapons.emplace_back(&weapon_picture(m, *primary.card, name, kind));
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 4>{
           {{"ShotGun1", "SHOTGUN"}, {"ShotGun2", "AUTO SHOTGUN"}, {"Sniper1", "SNIPER RIFLE"}, {"Sniper2", "MARKSMAN"}}})
    briefing.secondaryWeapons.emplace_back(&weapon_picture(m, *secondary.card, name, kind));
  // The support slot has three pictures where the others have four, so an index of 3 is out of
  // range here.
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 3>{
           {{"Pistol1", "PISTOL"}, {"Pistol2", "HEAVY PISTOL"}, {"Melee1", "KNIFE"}}})
    briefing.supportWeapons.emplace_back(&weapon_picture(m, *support.card, name, kind));

  w::line(m.engine, card, "Divider2", top_left(24.0f, 400.0f, 552.0f, 1.0f), style::kLine);
  m.label(card, "SuppliesCaption", top_left(24.0f, 410.0f, 300.0f, 20.0f), "SUPPLIES", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  // The buttons' actions hold a reference to the controller, so it must outlive them. It does as
  // long as it sits on the list object, which is an ancestor of this card.
  briefing.SecondChanceCount =
      supply_tile(m, card, "SecondChanceTile", 24.0f, "2ND CHANCE", "icon_heart", [&briefing] { briefing.OnSecondChance(); }).count;
  briefing.gernadeCount = supply_tile(m, card, "GrenadeTile", 212.0f, "GRENADES", "icon_grenade", [&briefing] { briefing.OnGernade(); }).count;
  briefing.injectionCount =
      supply_tile(m, card, "InjectionTile", 400.0f, "ADRENALINE", "icon_medkit", [&briefing] { briefing.OnInjection(); }).count;
  // One suffix serves the tiles here and the labels in the buy panels, so the same count reads the
  // same in both places. The text is the saved number followed by this suffix.
  const std::string owned = campaign::MissionController::kOwnedSuffix;
  core::SavedValueText::bind(*briefing.SecondChanceCount, core::show_between("", core::keys::kSecondChance, owned));
  core::SavedValueText::bind(*briefing.gernadeCount, core::show_between("", core::keys::kGrenade, owned));
  core::SavedValueText::bind(*briefing.injectionCount, core::show_between("", core::keys::kInjection, owned));

  // The store button comes with the store; until then the start button takes the whole row.
  float start_left = 24.0f;
  // With a store, its button runs from 24 to 200 and the start button from 212, 364 wide. Without
  // one, the start button begins at 24 and is 552 wide. Either way the row ends at 576.
  if (m.screens.store) {
    m.button(card, "BriefingStoreButton", top_left(24.0f, 522.0f, 176.0f, 60.0f), "STORE", ButtonStyle::Secondary,
             [&briefing] { briefing._ShopButton(); });
    start_left = 212.0f;
  }
  return m.button(card, names::kStartMissionButton, top_left(start_left, 522.0f, 576.0f - start_left, 60.0f),
                  "START MISSION", ButtonStyle::Primary, [&briefing] { briefing.OnStartMission(); }, 26);
}

/// The buy panels and the confirmation, in the briefing's place.
void build_supply_panels(Menu& m, Entity& area, campaign::MissionController& briefing) {
  // One price table feeds both the controller's fields and the captions on the pack buttons, so a
  // price changed in the table changes in both. Min is the price of the single pack and Max that
  // of the pack of six.
  const BriefingPrices& prices = kBriefingPrices;
  briefing.secondChancePriceMin = prices.secondChanceMin;
  briefing.secondChancePriceMax = prices.secondChanceMax;
  briefing.gernadePriceMin = prices.grenadeMin;
  briefing.gernadePriceMax = prices.grenadeMax;
  briefing.injectionPriceMin = prices.injectionMin;
  briefing.injectionPriceMax = prices.injectionMax;
  const std::string owned_suffix = campaign::MissionController::kOwnedSuffix;
  // One variable receives the label of each panel in turn. It has to be stored in the controller
  // and bound before the next buy_panel call overwrites it.
  engine::Text* owned = nullptr;
  briefing.secondChanceBuy = &buy_panel(
      m, area,
      {"SecondChanceBuy", "SECOND CHANCE", "Fall in a mission and get straight back up, once per second chance.",
       "1 SECOND CHANCE", "6 SECOND CHANCES", prices.secondChanceMin, prices.secondChanceMax},
      owned, [&briefing] { briefing.OnSecondChanceBuyMin(); }, [&briefing] { briefing.OnSecondChanceBuyMax(); },
      [&briefing] { briefing.OnCrossSecondChance(); });
  briefing.ownedSecondChance = owned;
  core::SavedValueText::bind(*owned, core::show_between("", core::keys::kSecondChance, owned_suffix));
  briefing.gernadeBuy = &buy_panel(
      m, area,
      {"GrenadeBuy", "GRENADES", "Clear a room or flush a soldier out of cover. Blast radius 8 m, three-second fuse.",
       "1 GRENADE", "6 GRENADES", prices.grenadeMin, prices.grenadeMax},
      owned, [&briefing] { briefing.OnGernadeBuyMin(); }, [&briefing] { briefing.OnGernadeBuyMax(); },
      [&briefing] { briefing.OnCrossGernade(); });
  briefing.ownedGernade = owned;
  core::SavedValueText::bind(*owned, core::show_between("", core::keys::kGrenade, owned_suffix));
  briefing.injectionBuy = &buy_panel(
      m, area,
      {"InjectionBuy", "ADRENALINE", "An injection that keeps you in the fight when the health bar runs low.",
       "1 INJECTION", "6 INJECTIONS", prices.injectionMin, prices.injectionMax},
      owned, [&briefing] { briefing.OnInjectionBuyMin(); }, [&briefing] { briefing.OnInjectionBuyMax(); },
      [&briefing] { briefing.OnCrossInjection(); });
  briefing.ownedInjection = owned;
  core::SavedValueText::bind(*owned, core::show_between("", core::keys::kInjection, owned_suffix));

  // One confirmation serves all three supplies. It is the last thing built in the area, after the
  // briefing card and the buy panels it has to lie over, and its scrim covers their full 600 by
  // 600.
  Entity& confirm = w::panel(m.engine, area, "PermissionBuyItem", centred(0.0f, 0.0f, kBriefingSize.x, kBriefingSize.y),
                             style::kScrim);
  confirm.add<engine::UiFitInside>();
  Entity& confirm_card = w::card(m.engine, confirm, "Card", centred(0.0f, 0.0f, 480.0f, 240.0f), style::kPanelOpaque);
  w::line(m.engine, confirm_card, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {460.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(confirm_card, "Title", top_left(32.0f, 28.0f, 416.0f, 40.0f), "BUY THIS PACK?", style::kHeadingSize,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.label(confirm_card, "Body", top_left(32.0f, 76.0f, 416.0f, 60.0f), "The gold is taken at once.", style::kBodySize - 2,
          TextAnchor::UpperLeft, style::kTextMuted);
  // Neither answer says which pack is meant, so the controller has to remember what was asked for
  // when it opened the confirmation.
  m.button(confirm_card, "NoPermissionButton", top_left(32.0f, 152.0f, 196.0f, 60.0f), "CANCEL", ButtonStyle::Secondary,
           [&briefing] { briefing.OnNoPermissionItem(); });
  m.button(confirm_card, "YesPermissionButton", top_left(252.0f, 152.0f, 196.0f, 60.0f), "BUY", ButtonStyle::Primary,
           [&briefing] { briefing.OnYesPermissionItem(); });
  confirm.set_active(false);
  briefing.permissionBuyItem = &confirm;
}

/// The header over the map: back, the title, the counting cash and gold (and the store, when
/// there is one). Two rows on a portrait window.
void build_header(Menu& m, Entity& panel, campaign::LevelManager& levels) {
  MainMenuManager& mm = m.manager;
  // On a landscape window everything stands in one row of the bar's height. On a portrait one the
  // back button and heading take the first row, from 14 to 70, and the boxes and store button the
  // second, from 80 to 136.
  Entity& header = m.engine.create_entity("Header", &panel);
  w::adapt(header, Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, style::kBarHeight}},
           Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, kHeaderHeightTall}});
  w::image(header, style::kPanel);
  // The line has a fixed width of 4000 from the middle rather than stretching with the header, so
  // it reaches both sides of any window up to that width.
  w::line(m.engine, header, "Rule", {{0.5f, 0.0f}, {0.0f, 0.0f}, {4000.0f, 2.0f}, {0.5f, 0.0f}}, style::kLine);
  // Going back tells the menu manager first and the level manager second. Capturing mm by
  // reference refers to the manager itself, not to the local name, so the action stays valid after
  // this function returns.
  engine::Button& back = m.button(header, names::kBackButton, {{0.0f, 0.5f}, {24.0f, 0.0f}, {140.0f, 56.0f}, {0.0f, 0.5f}},
                                  "<  BACK", ButtonStyle::Secondary, [&levels, &mm] {
                                    mm.LevelBack();
                                    levels._BackToMainMenu();
                                  }, style::kSmallSize + 2);
  w::adapt(back.entity(), Place{{0.0f, 0.5f}, {24.0f, 0.0f}, {140.0f, 56.0f}, {0.0f, 0.5f}},
           Place{{0.0f, 1.0f}, {24.0f, -14.0f}, {140.0f, 56.0f}, {0.0f, 1.0f}});

  // With the store's button in the bar the boxes narrow a little, so the heading keeps its line
  // on a 4:3 screen.
  const float box_width = m.screens.store ? 172.0f : 188.0f;
  const float store_button = 120.0f;
  // The width the store button takes from the row, 120 plus a gap of 16. It is 0 without a store,
  // so the sums below need no second case.
  const float store_room = m.screens.store ? store_button + 16.0f : 0.0f;
  Entity& heading = m.engine.create_entity("Heading", &header);
  // The heading starts at 188, past the back button's end at 164. On the landscape window it stops
  // short of the boxes: 24 + 188 + 12 + 188 + 16 = 428 from the right without a store, 532 with
  // one. On the portrait window the boxes are a row lower, so 24 is enough.
  w::adapt(heading, across(188.0f, 24.0f + box_width + 12.0f + box_width + 16.0f + store_room, 14.0f, 60.0f),
           across(188.0f, 24.0f, 12.0f, 60.0f));
  m.label_at(heading, "Title", across(0.0f, 0.0f, 0.0f, 34.0f), "CAMPAIGN", style::kHeadingSize, TextAnchor::MiddleLeft,
             style::kText, engine::FontStyle::Bold);
  m.label_at(heading, "Subtitle", across(0.0f, 0.0f, 34.0f, 24.0f), "Choose your next operation", style::kSmallSize,
             TextAnchor::MiddleLeft, style::kTextMuted);

  // Cash and gold boxes, each a caption and a value that counts up and then follows the key.
  const auto counter = [&](const char* name, float wide_right, float tall_left, const char* caption,
                           glm::vec4 ink) -> engine::Text& {
    Entity& box = w::card(m.engine, header, name, {{1.0f, 0.5f}, {wide_right, 0.0f}, {box_width, 56.0f}, {1.0f, 0.5f}},
                          style::kPanelSunken);
    w::adapt(box, Place{{1.0f, 0.5f}, {wide_right, 0.0f}, {box_width, 56.0f}, {1.0f, 0.5f}},
             Place{{0.0f, 1.0f}, {tall_left, -80.0f}, {box_width, 56.0f}, {0.0f, 1.0f}});
    m.label(box, "Caption", {{0.0f, 0.5f}, {16.0f, 0.0f}, {54.0f, 30.0f}, {0.0f, 0.5f}}, caption, style::kSmallSize - 2,
            TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
    // The value's width is what the box has left after 16 of margin on each side, 54 for the
    // caption and a gap of 8, together 94. Unlike the briefing's cash and gold, it is not bound to
    // a saved key here; the text goes to the level manager.
    return m.label(box, "Value", {{1.0f, 0.5f}, {-16.0f, 0.0f}, {box_width - 94.0f, 30.0f}, {1.0f, 0.5f}}, "0", style::kBodySize,
                   TextAnchor::MiddleRight, ink, engine::FontStyle::Bold);
  };
  // Landscape positions count from the right edge and portrait ones from the left. Without a
  // store, gold ends 24 from the right and cash 224; with one, 160 and 344. On the portrait window
  // cash comes first, at 24, and gold follows one box and a gap of 12 later.
  levels.cashText = &counter("CashBox", -(24.0f + box_width + 12.0f + store_room), 24.0f, "CASH", style::kText);
  levels.goldText = &counter("GoldBox", -(24.0f + store_room), 24.0f + box_width + 12.0f, "GOLD", style::kAccent);
  if (m.screens.store) {
    engine::Button& store = m.button(header, "LevelShopButton", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {store_button, 56.0f}, {1.0f, 0.5f}},
                                     "STORE", ButtonStyle::Secondary, [&levels] { levels._ShopButton(); },
                                     style::kSmallSize + 2);
    w::adapt(store.entity(), Place{{1.0f, 0.5f}, {-24.0f, 0.0f}, {store_button, 56.0f}, {1.0f, 0.5f}},
             Place{{1.0f, 1.0f}, {-24.0f, -80.0f}, {store_button, 56.0f}, {1.0f, 1.0f}});
  }
}

}  // namespace

// Builds the campaign panel and connects its three controllers: the level manager on the panel
// itself, the level selection and the mission controller together on the list object below the
// header. Widgets are built first and handed over afterwards, since most of the connections are
// pointers to them. The home and loading panels are only referred to, so they must exist already.
CampaignPanel build_campaign(Menu& m, Entity& home, Entity& loading_panel) {
  Entity& panel = w::fill(m.engine, *m.canvas, "CampaignPanel", style::kBackground);
  add_popup(panel);
  auto& levels = panel.add<campaign::LevelManager>();

  // The area below the header; the level list and the briefing live on one object.
  Entity& list_object = m.engine.create_entity(names::kLevelSelection, &panel);
  // The area is stretched over the panel, made shorter by the header's height and moved down by
  // half of it, so all of the loss is at the top. On a portrait panel 1000 high it becomes 850
  // high with its centre 75 lower, and its bottom edge stays put.
  w::adapt(list_object,
           Placement{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -style::kBarHeight * 0.5f}, {0.0f, -style::kBarHeight}},
           Placement{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -kHeaderHeightTall * 0.5f}, {0.0f, -kHeaderHeightTall}});
  auto& selection = list_object.add<campaign::LevelSelection>();
  auto& briefing = list_object.add<campaign::MissionController>();
  const MapParts map = build_map(m, list_object);

  // The briefing's column: right of the map, or below it.
  Entity& area = m.engine.create_entity("BriefingArea", &list_object);
  // The area takes exactly what the map leaves: a column of 640 on the right, in which the
  // 600-wide briefing has 20 on each side, or everything below the top 320. Both sizes use the
  // map's constants, so the two cannot drift apart.
  w::adapt(area, Placement{{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {kBriefingColumn, 0.0f}},
           Placement{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, -kTallMapHeight}});
  engine::Button& start = build_briefing_card(m, area, briefing);
  build_supply_panels(m, area, briefing);

  briefing.loadingPanel = &loading_panel;
  briefing.audioPlay = &m.effects;
  briefing.playClip = engine::make_sound_clip("ui/mission_start", 0.9f);
  briefing.otherClip = engine::make_sound_clip("ui/click", 0.12f);
  briefing.backClip = engine::make_sound_clip("ui/back", 0.15f);

  // The selection gets the content, whose children are the cards, apart from the strip that
  // carries content, route and marker together.
  selection.content = map.content;
  selection.menuContainer = map.strip;
  selection.aimContainer = map.marker;
  // The card is looked up by name because build_briefing_card returns the start button instead, so
  // this must come after that call.
  selection.levelDescription = area.find_child(names::kBriefing);
  selection.playButton = &start;
  selection.mapArea = map.viewport;

  build_header(m, panel, levels);
  levels.mainMenu = &home;
  // Despite the field's name, this is the whole campaign panel, not the LevelSelection component.
  // The object that carries the list and the briefing goes into mission.
  levels.levelSelection = &panel;
  levels.mission = &list_object;
  levels.levelUnlocked = {"", style::kPanelRaised};
  // The same entity as the selection's content, so both controllers work on the same cards and
  // depend on the same child order.
  levels.levelPanel = map.content;
  levels.audioPlay = &m.effects;
  levels.clickSound = engine::make_sound_clip("ui/click", 0.12f);
  // Hidden only once everything is built and connected, so the panel is complete when it is first
  // opened.
  panel.set_active(false);
  return {&panel, &briefing, &levels};
}

}  // namespace scenes::menu_parts
