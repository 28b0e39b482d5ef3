// The store's gadgets section: the supplies shop (grenades, adrenaline and second chances in packs
// of one and six, at the briefing's prices), the free-supply videos with their wait, the weapon
// promotion, and the shop's popups.
#include "economy/iacp.hpp"
#include "economy/main_menu_reward.hpp"
#include "economy/shop.hpp"
#include "economy/store_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/store_panel_parts.hpp"

#include <string>

namespace scenes::store_parts {
namespace {

using namespace panel_kit;
using economy::Shop;

// Three columns and two gaps make 3 * 380 + 2 * 46 = 1232, the width of the video line and the
// promotion strip below. Change them together.
constexpr float kColumnWidth = 380.0f;
constexpr float kColumnGap = 46.0f;

// The texts and prices of one supply, used for both its column and its buy popup. `name` is the
// stem of the object names, so changing it renames those objects. The two prices here feed only
// the popup's captions; Shop gets its own copies.
struct Supply {
  const char* name;        ///< "Grenade": GrenadeButton, GrenadePacks, FreeGrenadeButton
  const char* title;
  const char* icon;
  const char* body;
  const char* one;
  const char* six;
  int price_one;
  int price_six;
};

// One supply's buy popup over the whole store: what it does, how many are owned, the two packs.
Entity& buy_popup(Context& c, const Supply& s, engine::WeakRef<engine::Text>& count, std::function<void()> one,
                  std::function<void()> six, std::function<void()> close) {
  Kit& k = c.kit;
  // The popup hangs on the store's panel and not on the gadgets section, so it is not a child of
  // the section and does not hide with it. For "Grenade" its name becomes "GrenadePacks".
  Entity& scrim = w::modal(k.engine, c.panel, std::string(s.name) + "Packs", {560.0f, 440.0f});
  Entity& card = w::modal_card(scrim);
  k.bold(card, "Eyebrow", top_left(32.0f, 26.0f, 400.0f, 22.0f), "SUPPLIES", style::kSmallSize, TextAnchor::MiddleLeft,
         style::kAccent);
  k.bold(card, "Title", top_left(32.0f, 52.0f, 420.0f, 44.0f), s.title, style::kTitleSize - 10);
  engine::Button& x = k.button(card, "CloseButton", {{1.0f, 1.0f}, {-20.0f, -20.0f}, {56.0f, 56.0f}, {1.0f, 1.0f}}, "",
                               ButtonStyle::Ghost, std::move(close));
  w::icon(k.engine, x.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);
  k.label(card, "Body", top_left(32.0f, 108.0f, 496.0f, 60.0f), s.body, style::kSmallSize + 1, TextAnchor::UpperLeft,
          style::kTextMuted);
  // Left empty, with the caller's reference pointed at it, so Shop can write the number owned when
  // it changes.
  count = &k.bold(card, "Count", top_left(32.0f, 176.0f, 496.0f, 30.0f), "", style::kBodySize);
  // Makes one pack button, with the caption at its left edge and the price at its right. The
  // handler is moved into the button. Capturing by reference is fine because the lambda is called
  // only inside this function.
  const auto pack = [&](const char* name, float y, const char* caption, int price, std::function<void()> on_click,
                        ButtonStyle look) {
    engine::Button& b = k.button(card, name, top_left(32.0f, y, 496.0f, 84.0f), "", look, std::move(on_click));
    // The text colour follows the button's look, because the primary button's accent background
    // needs its own ink to stay readable.
    const glm::vec4 ink = look == ButtonStyle::Primary ? style::kOnAccent : style::kText;
    k.bold(b.entity(), "Pack", {{0.0f, 0.5f}, {24.0f, 0.0f}, {280.0f, 40.0f}, {0.0f, 0.5f}}, caption,
           style::kHeadingSize - 4, TextAnchor::MiddleLeft, ink);
    k.bold(b.entity(), "Price", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {160.0f, 40.0f}, {1.0f, 0.5f}}, std::to_string(price) + " GOLD",
           style::kBodySize, TextAnchor::MiddleRight, ink);
  };
  // `one` and `six` are moved from here, so they must not be used again below. The buttons span
  // 226 to 310 and 324 to 408, which leaves 32 below them in the 440-high card.
  pack("BuyMinButton", 226.0f, s.one, s.price_one, std::move(one), ButtonStyle::Secondary);
  pack("BuyMaxButton", 324.0f, s.six, s.price_six, std::move(six), ButtonStyle::Primary);
  scrim.set_active(false);
  return scrim;
}

// One supply's column: the item card with its owned count and buy button, and the free video offer.
void supply_column(Context& c, Entity& section, int column, const Supply& s, engine::WeakRef<engine::Text>& owned,
                   engine::WeakRef<engine::Text>& owned_video, std::function<void()> open, std::function<void()> free) {
  Kit& k = c.kit;
  // Columns 0, 1 and 2 start at 24, 450 and 876, and the last one ends at 1256.
  const float x = 24.0f + static_cast<float>(column) * (kColumnWidth + kColumnGap);
  Entity& item = w::card(k.engine, section, std::string(s.name) + "Item", top_left(x, 16.0f, kColumnWidth, 250.0f),
                         style::kPanelRaised);
  // The card is only a background, so it gives up presses; the buy button on it takes its own.
  item.find<engine::Image>()->catches_presses = false;
  w::icon(k.engine, item, "Icon", top_left(24.0f, 22.0f, 44.0f, 44.0f), s.icon, style::kAccent);
  k.bold(item, "Title", top_left(84.0f, 22.0f, 272.0f, 44.0f), s.title, style::kHeadingSize);
  k.label(item, "Body", top_left(24.0f, 80.0f, 332.0f, 64.0f), s.body, style::kSmallSize, TextAnchor::UpperLeft,
          style::kTextMuted);
  owned = &k.bold(item, "Owned", top_left(24.0f, 150.0f, 332.0f, 28.0f), "", style::kSmallSize + 2);
  k.button(item, std::string(s.name) + "Button", top_left(24.0f, 188.0f, 332.0f, 48.0f), "BUY", ButtonStyle::Primary,
           std::move(open), style::kSmallSize + 2);

  // The item card ends at 16 + 250 = 266, so this one starts 14 below it and ends at 420, above
  // the line of text at 432.
  Entity& video = w::card(k.engine, section, std::string(s.name) + "Video", top_left(x, 280.0f, kColumnWidth, 140.0f),
                          style::kPanelSunken);
  video.find<engine::Image>()->catches_presses = false;
  w::icon(k.engine, video, "Icon", top_left(24.0f, 20.0f, 28.0f, 28.0f), "icon_video", style::kAccent);
  // Fixed text. The handler is called without an amount, so if the reward changes, this caption
  // has to be changed by hand.
  k.bold(video, "Title", top_left(64.0f, 18.0f, 292.0f, 32.0f), "2 FREE", style::kBodySize);
  owned_video = &k.label(video, "Owned", top_left(24.0f, 56.0f, 332.0f, 24.0f), "", style::kSmallSize,
                         TextAnchor::MiddleLeft, style::kTextMuted);
  engine::Button& watch = k.button(video, std::string("Free") + s.name + "Button", top_left(24.0f, 86.0f, 332.0f, 42.0f),
                                   "WATCH A VIDEO", ButtonStyle::Secondary, std::move(free), style::kSmallSize);
  // Appended, not assigned by index, so the order of the supply_column calls sets the order in the
  // list: grenade, injection, second chance. Building the section twice would add the buttons
  // twice.
  c.reward.freeButtons.emplace_back(&watch);
}

// Lays four promotion buttons on the same spot, all hidden, and hands them to the IACP on the
// strip, which can then show one. The texts and the guns they lead to are fixed in the table
// inside.
void build_promotion(Context& c, Entity& section) {
  Kit& k = c.kit;
  economy::StoreManager& store = c.store;
  Entity& strip = w::card(k.engine, section, "Promotion", top_left(24.0f, 490.0f, 1232.0f, 120.0f), style::kPanelRaised);
  strip.find<engine::Image>()->catches_presses = false;
  k.bold(strip, "Eyebrow", top_left(24.0f, 18.0f, 300.0f, 22.0f), "FROM THE ARMOURY", style::kSmallSize - 2,
         TextAnchor::MiddleLeft, style::kAccent);
  auto& promotion = strip.add<economy::IACP>();
  // Button 0 the first rifle, 1 the first pistol, 2 and 3 the first sniper rifle.
  struct Promo {
    const char* caption;
    int position;
  };
  // The numbers are store positions, the same index the full view uses for its models and
  // descriptions, so reordering the guns there means updating them here. Two entries lead to
  // position 6 with different captions.
  static constexpr Promo kPromos[] = {{"HALYARD R30: THE STEADY SERVICE RIFLE", 1},
                                      {"KESTREL P12: THE SIDEARM EVERY OPERATIVE CARRIES", 8},
                                      {"LONGREACH L5: ONE SHOT, ANY RANGE", 6},
                                      {"LONGREACH L5: HEADSHOTS FROM ACROSS THE HARBOUR", 6}};
  // The 4 must match both the length of kPromos and the room in promotion.buttons, as neither
  // index is checked.
  for (int i = 0; i < 4; ++i) {
    // Copied into a local so that the handler captures the number by value; the loop counter is
    // gone when the button is pressed.
    const int position = kPromos[i].position;
    Entity& b = k.button(strip, "PromotionButton" + std::to_string(i), top_left(24.0f, 48.0f, 1184.0f, 56.0f),
                         kPromos[i].caption, ButtonStyle::Ghost,
                         [&store, position] {
                           // The store is moved to its weapons first and only then asked for the
                           // gun's full view. The promotion sits in the gadgets section, so the
                           // second call alone would start from the wrong section.
                           store._WeaponsButton();
                           store._OpenFullSpecsButton(position);
                         },
                         style::kSmallSize + 2)
                    .entity();
    b.set_active(false);
    promotion.buttons[static_cast<std::size_t>(i)] = &b;
  }
}

}  // namespace

// Builds the section and its popups and fills in the fields of Shop, MainMenuReward and
// StoreManager that point at them. The handlers keep references to the shop, the reward and the
// store, so these must outlive the panel. The section is returned hidden.
Entity& build_gadgets_section(Context& c) {
  Kit& k = c.kit;
  Shop& shop = c.shop;
  economy::MainMenuReward& reward = c.reward;
  Entity& section = w::rect(k.engine, c.frame, "GadgetsSection",
                            top_left(0.0f, kBarHeight, kFrameWidth, kFrameHeight - kBarHeight));
  // The same section is registered with both the store and the shop, so either can show or hide
  // it; a replacement has to be set in both.
  c.store.gadgets = &section;
  shop.gadgets = &section;

  // The same items as the briefing sells, at the same prices.
  const BriefingPrices& p = kBriefingPrices;
  // Shop's prices and the captions below are read from the same table, so the price shown and the
  // price Shop holds agree. Change the table and not one side.
  shop.gernadePriceMin = p.grenadeMin;
  shop.gernadePriceMax = p.grenadeMax;
  shop.injectionPriceMin = p.injectionMin;
  shop.injectionPriceMax = p.injectionMax;
  shop.chancePriceMin = p.secondChanceMin;
  shop.chancePriceMax = p.secondChanceMax;
  // These descriptions live only until the function returns. The handlers capture the shop and the
  // reward instead of them, so nothing is left pointing at a dead local.
  const Supply grenades{"Grenade", "GRENADES", "icon_grenade",
                        "Clear a room or flush a soldier out of cover. Blast radius 8 m, three-second fuse.",
                        "1 GRENADE", "6 GRENADES", p.grenadeMin, p.grenadeMax};
  const Supply adrenaline{"Injection", "ADRENALINE", "icon_medkit",
                          "An injection that keeps you in the fight when the health bar runs low.", "1 INJECTION",
                          "6 INJECTIONS", p.injectionMin, p.injectionMax};
  const Supply chances{"SecondChance", "SECOND CHANCES", "icon_heart",
                       "Fall in a mission and get straight back up, once per second chance.", "1 SECOND CHANCE",
                       "6 SECOND CHANCES", p.secondChanceMin, p.secondChanceMax};
  // The column number sets the position, and the references after it decide which of Shop's
  // counters the two labels become: one for the item card, one for the video card.
  supply_column(c, section, 0, grenades, shop.ownedGrenade, shop.ownedGrenade_Video, [&shop] { shop._GernadeButton(); },
                [&reward] { reward.FreeGrenadeButton(); });
  supply_column(c, section, 1, adrenaline, shop.ownedInjection, shop.ownedInjection_Video,
                [&shop] { shop._InjectionButton(); }, [&reward] { reward.FreeAdrenalineButton(); });
  supply_column(c, section, 2, chances, shop.ownedChance, shop.ownedChance_Video, [&shop] { shop._SecondChanceButton(); },
                [&reward] { reward.FreeSecondChanceButton(); });

  Entity& videos = w::rect(k.engine, section, "FreeVideos", top_left(24.0f, 432.0f, 1232.0f, 40.0f));
  k.label(videos, "Caption", top_left(0.0f, 0.0f, 900.0f, 40.0f),
          "Free supplies come once every five minutes; a video you skip still starts the wait.", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted);
  // Starts empty, and unlike the other changing labels no reference to it is stored here. Its name
  // under "FreeVideos" is the only handle this function leaves, so keep both names.
  k.bold(videos, "Wait", top_left(1032.0f, 0.0f, 200.0f, 40.0f), "", style::kBodySize, TextAnchor::MiddleRight,
         style::kAccent);
  build_promotion(c, section);

  // The three popups differ in their supply, their count label and their three handlers. The order
  // of the handlers is one pack, six pack, close; they have the same type, so a swap would still
  // compile.
  shop.gernadeBuy = &buy_popup(c, grenades, shop.grenadeCount, [&shop] { shop._GernadeBuyMinButton(); },
                               [&shop] { shop._GernadeBuyMaxButton(); }, [&shop] { shop._CrossGernadeButton(); });
  shop.injectionBuy = &buy_popup(c, adrenaline, shop.injectionCount, [&shop] { shop._InjectionBuyMinButton(); },
                                 [&shop] { shop._InjectionBuyMaxButton(); }, [&shop] { shop._CrossInjectionButton(); });
  shop.secondChanceBuy = &buy_popup(c, chances, shop.secondChanceCount, [&shop] { shop._ChanceBuyMinButton(); },
                                    [&shop] { shop._ChanceBuyMaxButton(); }, [&shop] { shop._CrossSecondChanceButton(); });

  engine::Text* question = nullptr;
  // One confirmation serves all six packs. Its text starts empty, and the dialog returns the label
  // through `question` so that Shop can word it for each purchase.
  Entity& confirm = k.dialog(c.panel, "PermissionBuyItem", {520.0f, 300.0f}, "BUY THIS PACK?", "", &question);
  shop.permissionText = question;
  Entity& card = w::modal_card(confirm);
  // Both buttons are anchored to the card's bottom corners, 32 in from the edges. Two widths of
  // 210 in a card of 520 leave 36 between them.
  k.button(card, "NoItemButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {210.0f, 60.0f}, {0.0f, 0.0f}}, "CANCEL",
           ButtonStyle::Secondary, [&shop] { shop._NoPermissionItemButton(); });
  // The handler passes no pack or price, so Shop has to remember which purchase is waiting between
  // opening this dialog and the answer.
  k.button(card, "YesItemButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {210.0f, 60.0f}, {1.0f, 0.0f}}, "BUY",
           ButtonStyle::Primary, [&shop] { shop._YesPermissionItemButton(); });
  shop.permissionBuyItem = &confirm;

  Entity& no_video = k.dialog(c.panel, "NoVideoPanel", {520.0f, 280.0f}, "NO VIDEO RIGHT NOW",
                              "There is no video to watch at the moment. Try again in a little while.");
  // This panel closes itself without going through a controller. The handler holds it weakly, so a
  // press after it has been destroyed is ignored.
  const engine::WeakRef<Entity> no_video_ref = &no_video;
  k.button(w::modal_card(no_video), "CloseNoVideoButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {200.0f, 60.0f}, {1.0f, 0.0f}},
           "OK", ButtonStyle::Primary, [no_video_ref] {
             if (Entity* panel = no_video_ref.get()) panel->set_active(false);
           });
  reward.noVideoPanel = &no_video;
  // This hides the columns, the video line and the promotion together. The popups and dialogs hang
  // on the store's panel, so their visibility is separate from the section's.
  section.set_active(false);
  return section;
}

}  // namespace scenes::store_parts
