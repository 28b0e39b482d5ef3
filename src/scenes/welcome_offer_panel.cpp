// The main menu's welcome offer: a first gift of gold and the way into the first mission.
#include "scenes/main_menu_parts.hpp"
#include "scenes/widget_names.hpp"

#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/prefs.hpp"

#include <string>

namespace scenes::menu_parts {

namespace names = main_menu_names;
using frontend::MainMenuManager;

// Both pages fill the same modal card and start hidden, as does the scrim around them. Showing
// `welcomeOffer` alone would therefore give an empty card: one of the pages has to be made active
// as well.
void build_welcome_offer(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& scrim = w::modal(m.engine, *m.canvas, "WelcomeOffer", {680.0f, 360.0f});
  Entity& card = w::modal_card(scrim);
  // Builds one page and leaves it inactive for the caller to store. Capturing by reference is
  // enough, since the lambda is called only while this function runs; `on_click` is moved on to
  // the button.
  const auto page = [&](const char* name, const char* title, const char* body, const char* button_name,
                        const char* caption, std::function<void()> on_click) -> Entity& {
    Entity& p = w::stretch(m.engine, card, name);
    m.label(p, "Eyebrow", top_left(32.0f, 28.0f, 616.0f, 22.0f), "WELCOME ABOARD", style::kSmallSize,
            TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
    m.label(p, "Title", top_left(32.0f, 56.0f, 616.0f, 44.0f), title, style::kTitleSize - 10, TextAnchor::MiddleLeft,
            style::kText, engine::FontStyle::Bold);
    m.label(p, "Body", top_left(32.0f, 116.0f, 616.0f, 100.0f), body, style::kBodySize - 2, TextAnchor::UpperLeft,
            style::kTextMuted);
    m.button(p, button_name, {{1.0f, 0.0f}, {-32.0f, 32.0f}, {240.0f, 60.0f}, {1.0f, 0.0f}}, caption,
             ButtonStyle::Primary, std::move(on_click));
    p.set_active(false);
    return p;
  };
  // One string feeds both the page's sentence and the gift's readout, so the two amounts cannot
  // drift apart.
  const std::string gold = std::to_string(MainMenuManager::kWelcomeGiftGold);
  // The joined text is a temporary that lives until the whole `page` call has returned, so `body`
  // is valid inside it but must not be kept as a pointer afterwards.
  Entity& first = page("WelcomeOffer_1", "A welcome gift",
                       ("Twenty missions wait in the campaign. Take " + gold +
                        " gold to stock up on grenades, adrenaline and second chances before the first one.")
                           .c_str(),
                       names::kClaimWelcome1Button, "CLAIM", [&mm] { mm._ClaimWelcomeOffer_1(); });
  // What the claim gives, as the saved flag says: the gift, or that it was already given.
  Entity& gift = w::card(m.engine, first, names::kWelcomeGift, {{0.0f, 0.0f}, {32.0f, 32.0f}, {320.0f, 60.0f}, {0.0f, 0.0f}},
                         style::kPanelSunken);
  w::icon(m.engine, gift, "Coin", {{0.0f, 0.5f}, {16.0f, 0.0f}, {28.0f, 28.0f}, {0.0f, 0.5f}}, "icon_coin", style::kAccent);
  engine::Text& gift_text = m.label(gift, "Text", {{0.0f, 0.5f}, {56.0f, 0.0f}, {250.0f, 40.0f}, {0.0f, 0.5f}}, "",
                                    style::kBodySize, TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  // The label is created empty and takes its text from this callback. `gold` is captured by value
  // because the local string ends with this function.
  core::SavedValueText::bind(gift_text, [gold](const engine::Prefs& prefs) {
    return core::keys::kWelcomeGift.is_set(prefs) ? std::string("GIFT RECEIVED") : "+" + gold + " GOLD";
  });
  mm.welcomeOffer_1 = &first;
  mm.welcomeOffer_2 = &page("WelcomeOffer_2", "Equip and deploy",
                            "Before a mission, stock up on grenades, adrenaline and second chances from the briefing.",
                            names::kClaimWelcome2Button, "LET'S GO", [&mm] { mm._ClaimWelcomeOffer_2(); });
  scrim.set_active(false);
  mm.welcomeOffer = &scrim;
}

}  // namespace scenes::menu_parts
