/*
 * Builds two modal dialogs on a canvas of their own, one offering weapons and one asking for a
 * rating, and hands both to the main menu. Each dialog carries a component on its scrim,
 * PopupOffer or RateUs; the builders fill that component's fields with the entities it works on,
 * and the buttons call back into it. An opened offer travels from the component through openPack
 * to the menu, which is held weakly. Both dialogs are left inactive, so nothing shows until
 * something activates them.
 */
#include "scenes/offers_panel.hpp"

#include "economy/popup_offer.hpp"
#include "economy/rate_us.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/panel_kit.hpp"

#include <string>

namespace scenes {
namespace {

namespace names = offers_names;
using namespace panel_kit;

// Over the store, under the daily bonus.
constexpr int kCanvasOrder = 25;

// The eight offers, in the order the menu maps them to store positions (4, 5, 3, 6, 7, 1, 2, 9).
const std::vector<std::string>& offer_pictures() {
  // Built on the first call and kept for the rest of the run. The position in this list carries
  // meaning, so inserting or reordering an entry shifts which store position it stands for.
  static const std::vector<std::string> kOffers = {
      "BREAKER S6 SHOTGUN\nTen pellets that end a fight at five metres.",
      "WARDEN S8 SHOTGUN\nEight shells and a quicker pump.",
      "TEMPEST M100 MINIGUN\nSpins faster, carries further.",
      "LONGREACH L5 SNIPER RIFLE\nOne shot, any range.",
      "MERIDIAN L5 SNIPER RIFLE\nThe hardest-hitting gun in the armoury.",
      "HALYARD R30 RIFLE\nThe steady service rifle.",
      "BASTION R30 RIFLE\nHits harder, drifts less.",
      "KESTREL P15 PISTOL\nThree-round bursts when the rifle runs dry.",
  };
  return kOffers;
}

// `text` is an output: the page creates its text empty and stores a reference to it in the
// caller's field, so the wording can be filled in later without searching for the entity.
Entity& offer_page(Kit& k, Entity& card, const char* name, engine::WeakRef<engine::Text>& text, const char* button,
                   std::function<void()> on_click) {
  Entity& page = w::stretch(k.engine, card, name);
  k.bold(page, "Eyebrow", top_left(32.0f, 26.0f, 500.0f, 22.0f), "WEAPON OFFER", style::kSmallSize, TextAnchor::MiddleLeft,
         style::kAccent);
  text = &k.label(page, "Offer", top_left(32.0f, 64.0f, 596.0f, 120.0f), "", style::kHeadingSize - 2, TextAnchor::UpperLeft,
                  style::kText, engine::FontStyle::Bold);
  k.button(page, button, {{0.0f, 0.0f}, {32.0f, 32.0f}, {280.0f, 64.0f}, {0.0f, 0.0f}}, "SEE IN THE STORE",
           ButtonStyle::Primary, std::move(on_click), style::kSmallSize + 2);
  // Both pages stretch over the same card, so they start hidden and would overlap if shown
  // together.
  page.set_active(false);
  return page;
}

Entity& build_popup(Kit& k, Entity& canvas, frontend::MainMenuManager& menu) {
  Entity& scrim = w::modal(k.engine, canvas, names::kPopup, {660.0f, 330.0f});
  auto& offers = scrim.add<economy::PopupOffer>();
  // openPack is stored in the component and could be called after the menu is gone; the weak
  // reference makes that call do nothing.
  engine::WeakRef<frontend::MainMenuManager> menu_ref;
  menu_ref = &menu;
  offers.openPack = [menu_ref](int index) {
    if (frontend::MainMenuManager* m = menu_ref.get()) m->_OpenPack(index);
  };
  offers.offers = offer_pictures();
  Entity& card = w::modal_card(scrim);
  // Capturing `offers` by reference is sound after this function returns because it names the
  // component on the scrim, not a local. The component must stay there as long as these buttons
  // can be pressed.
  offers.offerImage_1 = &offer_page(k, card, "Offer1", offers.offerText_1, "OfferButton1", [&offers] { offers._OfferButton_1(); });
  offers.offerImage_2 = &offer_page(k, card, "Offer2", offers.offerText_2, "OfferButton2", [&offers] { offers._OfferButton_2(); });
  // This button belongs to the card rather than to a page, so one button serves whichever offer is
  // showing.
  k.button(card, main_menu_names::kCloseOffersButton, {{1.0f, 0.0f}, {-32.0f, 32.0f}, {200.0f, 64.0f}, {1.0f, 0.0f}},
           "NO THANKS", ButtonStyle::Ghost, [&offers] { offers._CloseOffer(); }, style::kSmallSize + 2);
  scrim.set_active(false);
  return scrim;
}

Entity& build_rate_prompt(Kit& k, Entity& canvas) {
  Entity& scrim = w::modal(k.engine, canvas, names::kRatePrompt, {640.0f, 400.0f});
  auto& rate = scrim.add<economy::RateUs>();
  Entity& card = w::modal_card(scrim);
  Entity& ask = w::stretch(k.engine, card, "RateUsPanel");
  rate.rateUsPanel = &ask;
  k.bold(ask, "Title", top_left(32.0f, 28.0f, 576.0f, 40.0f), "HOW ARE WE DOING?", style::kHeadingSize);
  k.label(ask, "Body", top_left(32.0f, 76.0f, 576.0f, 30.0f), "Tap the stars to rate Graylock Operative.",
          style::kBodySize - 2, TextAnchor::MiddleLeft, style::kTextMuted);
  for (int i = 0; i < 5; ++i) {
    // Five stars 80 wide in steps of 100 start at 80, 180, 280, 380 and 480; the last ends at 560,
    // leaving 80 free on both sides of the 640-wide card.
    const float x = 80.0f + 100.0f * static_cast<float>(i);
    // `i` is captured by value, since the loop variable is gone when the star is pressed. Names
    // and ratings count from 1 while filledStars counts from 0: the third star is StarButton3,
    // rates 3 and sits in slot 2.
    engine::Button& star = k.button(ask, "StarButton" + std::to_string(i + 1), top_left(x, 120.0f, 80.0f, 80.0f), "",
                                    ButtonStyle::Ghost, [&rate, i] { rate._StarButton(i + 1); });
    w::icon(k.engine, star.entity(), "Empty", centred(0.0f, 0.0f, 56.0f, 56.0f), "icon_star", style::kLine);
    // The filled star has the same place and size as the empty one, so showing a rating only means
    // switching this entity on or off.
    Entity& filled = w::icon(k.engine, star.entity(), "Filled", centred(0.0f, 0.0f, 56.0f, 56.0f), "icon_star", style::kAccent);
    filled.set_active(false);
    rate.filledStars[static_cast<std::size_t>(i)] = &filled;
  }
  // Good and Bad share one rectangle, so they are alternatives; RateUs receives both below.
  Entity& good = w::rect(k.engine, ask, "Good", top_left(32.0f, 218.0f, 576.0f, 40.0f));
  k.label(good, "Text", top_left(0.0f, 0.0f, 576.0f, 40.0f), "Glad you like it! A rating on the store helps a lot.",
          style::kSmallSize + 1, TextAnchor::MiddleLeft, style::kSuccess);
  Entity& bad = w::rect(k.engine, ask, "Bad", top_left(32.0f, 218.0f, 576.0f, 40.0f));
  k.label(bad, "Text", top_left(0.0f, 0.0f, 576.0f, 40.0f), "Sorry to hear it. Tell us what to fix?", style::kSmallSize + 1,
          TextAnchor::MiddleLeft, style::kText);
  rate.good = &good;
  rate.bad = &bad;
  // One place serves both the store and the feedback button, which makes them alternatives as
  // well.
  const Place action{{1.0f, 0.0f}, {-32.0f, 32.0f}, {240.0f, 64.0f}, {1.0f, 0.0f}};
  rate.rateUsButton = &k.button(ask, "RateNowButton", action, "RATE ON THE STORE", ButtonStyle::Primary,
                                [&rate] { rate._NowButton(); }, style::kSmallSize + 2).entity();
  rate.feedbackButton = &k.button(ask, "FeedbackButton", action, "SEND FEEDBACK", ButtonStyle::Primary,
                                  [&rate] { rate._FeedbackButton(); }, style::kSmallSize + 2).entity();
  rate.laterButton = &k.button(ask, "LaterButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {200.0f, 64.0f}, {0.0f, 0.0f}}, "LATER",
                               ButtonStyle::Ghost, [&rate] { rate._LaterButton(); }, style::kSmallSize + 2).entity();

  // This covers the same card as the question panel, and its OK button runs the same handler as
  // LATER.
  Entity& offline = w::stretch(k.engine, card, "NoInternetPanel");
  k.bold(offline, "Title", top_left(32.0f, 28.0f, 576.0f, 40.0f), "NO CONNECTION", style::kHeadingSize);
  k.label(offline, "Body", top_left(32.0f, 80.0f, 576.0f, 60.0f), "The store page and e-mail need the internet. Try again later.",
          style::kBodySize - 2, TextAnchor::UpperLeft, style::kTextMuted);
  k.button(offline, "CloseNoInternetButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {200.0f, 64.0f}, {1.0f, 0.0f}}, "OK",
           ButtonStyle::Primary, [&rate] { rate._LaterButton(); });
  offline.set_active(false);
  rate.noInternetPanel = &offline;
  scrim.set_active(false);
  return scrim;
}

}  // namespace

OffersParts build_offers_panel(engine::Engine& engine, frontend::MainMenuManager& menu) {
  // The kit only lives for this call; no handler captures it.
  Kit k{engine};
  Entity& canvas = w::canvas(engine, names::kCanvas, kCanvasOrder);
  canvas.add<frontend::FitCanvas>();
  Entity& popup = build_popup(k, canvas, menu);
  Entity& rate = build_rate_prompt(k, canvas);
  menu.popupOffers = &popup;
  menu.ratePrompt = &rate;
  return {&popup, &rate};
}

}  // namespace scenes
