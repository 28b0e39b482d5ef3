// The mission's result and offer panels: the completion banner and panel, the critical-condition
// label and the failure panel with its results popup, the supplies shop, the rate-us panel, the
// loading cover, the rewarded-video panels and the level-up screen. Every card shrinks to fit a
// narrow (portrait) window, and every saved count on them follows its key.
#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "economy/player_level.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/screen_availability.hpp"
#include "mission/complete_controller.hpp"
#include "mission/complete_popup.hpp"
#include "mission/game_over_scrn.hpp"
#include "mission/game_play_loading_manager.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_reward.hpp"
#include "mission/gameplay_shop.hpp"
#include "mission/level_up_animation.hpp"
#include "mission/level_up_controller.hpp"
#include "mission/levelup_effect.hpp"
#include "mission/levelup_popup.hpp"
#include "scenes/gameplay_parts.hpp"
#include "scenes/gameplay_scene.hpp"

#include <functional>
#include <string>
#include <vector>

namespace scenes::gameplay_parts {

Entity& overlay(Scene& s, const char* name, bool dim, glm::vec4 dim_color) {
  Entity& panel = ui::stretch(s.engine, name, s.canvas);
  if (dim) ui::dimmer(s.engine, panel, dim_color);
  panel.set_active(false);
  return panel;
}

Entity& fitted_card(Scene& s, const std::string& name, Entity& parent, glm::vec2 size) {
  Entity& card = ui::card(s.engine, name, parent, at({0.0f, 0.0f}, size));
  card.add<engine::UiFitInside>();
  return card;
}

engine::Text& title(Scene& s, Entity& parent, const std::string& text, float y, glm::vec4 color) {
  engine::Text& t = ui::label(s.engine, "Title", parent, text, at({0.0f, y}, {100.0f, 56.0f}), ui::kTitleSize,
                              engine::TextAnchor::MiddleCenter, color, engine::FontStyle::Bold);
  engine::UiRect::of(t.entity()).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {-40.0f, 56.0f});
  return t;
}

// --- Completion ---

Entity& build_complete_label(Scene& s) {
  // A light veil: the fight is over, so the HUD under the banner no longer takes presses.
  Entity& panel = overlay(s, kCompleteLabelName, true, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));
  Entity& band = ui::rect(s.engine, "Band", panel, at({0, 40}, {1280, 150}));
  engine::UiRect::of(band).set_layout({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {0, 150});
  ui::image(band, ui::kSlate);
  title(s, band, "MISSION COMPLETE", 18);
  ui::label(s.engine, "Subtitle", band, "All targets down", at({0, -36}, {600, 30}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  return panel;
}

struct SheetTexts {
  engine::Text* kills = nullptr;
  engine::Text* headshots = nullptr;
  engine::Text* time = nullptr;
  engine::Text* win = nullptr;
  engine::Text* gold = nullptr;
  engine::Text* total = nullptr;
};

/// The six rows of a score sheet in `parent`, values right-aligned at `right`.
SheetTexts score_rows(engine::Engine& e, Entity& parent, float left, float right, float top) {
  SheetTexts out;
  // Labels from the left edge, values against the right one; each takes just under half the row.
  const float half = (right - left) * 0.5f - 8.0f;
  const char* names[5] = {"Kills", "Headshots", "Time Played", "Win Score", "Gold"};
  engine::Text** values[5] = {&out.kills, &out.headshots, &out.time, &out.win, &out.gold};
  for (int i = 0; i < 5; ++i) {
    const float y = top - 48.0f * static_cast<float>(i);
    ui::label(e, std::string(names[i]) + "Label", parent, names[i], anchored({0.5f, 0.5f}, {0, 0.5f}, {left, y}, {half, 40}),
              ui::kBodySize, engine::TextAnchor::MiddleLeft, ui::kMuted);
    std::string value_name = names[i];
    std::erase(value_name, ' ');
    *values[i] = &ui::label(e, value_name + "Text", parent, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {right, y}, {half, 40}),
                            ui::kHeadingSize, engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold);
  }
  const float line_y = top - 48.0f * 5.0f + 14.0f;
  Entity& line = ui::rect(e, "Rule", parent, anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y}, {right - left, 2}));
  ui::image(line, ui::kSlateLine, {}, false);
  // The total's label is the widest; its value (a few digits) takes what is left.
  constexpr float kTotalLabel = 240.0f;
  ui::label(e, "TotalScoreLabel", parent, "TOTAL SCORE", anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y - 34}, {kTotalLabel, 44}),
            ui::kHeadingSize, engine::TextAnchor::MiddleLeft, ui::kAmber, engine::FontStyle::Bold);
  out.total = &ui::label(e, "TotalScoreText", parent, "0",
                         anchored({0.5f, 0.5f}, {1, 0.5f}, {right, line_y - 34}, {right - left - kTotalLabel - 16.0f, 48}),
                         ui::kTitleSize - 4,
                         engine::TextAnchor::MiddleRight, ui::kAmber, engine::FontStyle::Bold);
  return out;
}

Entity& build_complete_panel(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = overlay(s, kCompletePanelName, true);
  Entity& box = fitted_card(s, "Card", panel, {940, 620});
  title(s, box, "MISSION COMPLETE", 262);

  // The controller's score sheet, left half.
  const SheetTexts sheet = score_rows(e, box, -430, -40, 180);
  c.killsText = sheet.kills;
  c.headshotsText = sheet.headshots;
  c.timePlayedText = sheet.time;
  c.winScoreText = sheet.win;
  c.goldText = sheet.gold;
  c.totalScoreText = sheet.total;

  // The mission totals and the bonus offer, right half.
  auto& totals = box.add<mission::GameOverScrn>();
  Entity& bonus = ui::rect(e, "BonusBox", box, at({230, 70}, {400, 300}));
  ui::image(bonus, ui::kSlateRaised, {}, false);
  totals.winPanel = &bonus;
  ui::label(e, "BonusTitle", bonus, "BONUS", at({0, 112}, {360, 40}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  engine::Text& offer = ui::label(e, "BonusText", bonus,
                                  "Watch a short video for a random bonus:\ngrenades, adrenaline or double gold.",
                                  at({0, 50}, {360, 70}), ui::kSmallSize + 1, engine::TextAnchor::MiddleCenter, ui::kWhite);
  totals.label = &offer.entity();
  engine::Button& watch = ui::button(e, kWatchVideoButtonName, bonus, "WATCH VIDEO", at({0, -30}, {300, 58}),
                                     ButtonStyle::Primary, [&reward] { reward._SecretRewardButton(); });
  totals.watchVid = &watch.entity();
  reward.secretButtons.emplace_back(&watch);
  engine::Button& skip = ui::button(e, results_names::kSkipBonusButton, bonus, "NO THANKS", at({0, -100}, {300, 46}), ButtonStyle::Quiet,
                                    [&totals] { totals.OnSkip(); });
  totals.skipButt = &skip.entity();
  engine::Button& go_on = ui::button(e, results_names::kContinueButton, bonus, "CONTINUE", at({0, -64}, {300, 56}),
                                     ButtonStyle::Secondary, [&totals] { totals.OnContinue(); });
  go_on.entity().set_active(false);
  totals.continueMissions = &go_on.entity();

  // The player's standing after the payout, read from the saved keys as they change: the gold
  // the mission paid into, and the level the experience reached (the badge's reading).
  ui::label(e, "TotalGoldLabel", box, "Your gold", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -120}, {180, 32}),
            ui::kSmallSize, engine::TextAnchor::MiddleLeft, ui::kMuted);
  core::SavedValueText::bind(ui::label(e, "TotalGold", box, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -120}, {200, 32}),
                                       ui::kBodySize, engine::TextAnchor::MiddleRight, ui::kAmber, engine::FontStyle::Bold),
                             core::show_grouped(core::keys::kGold));
  ui::label(e, "PlayerLevelLabel", box, "Your level", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -156}, {150, 32}),
            ui::kSmallSize, engine::TextAnchor::MiddleLeft, ui::kMuted);
  core::SavedValueText::bind(ui::label(e, "PlayerLevel", box, "0", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -156}, {230, 32}),
                                       ui::kBodySize, engine::TextAnchor::MiddleRight, ui::kWhite, engine::FontStyle::Bold),
                             [](const engine::Prefs& prefs) {
                               const auto shown = economy::PlayerLevel::read(prefs);
                               return shown.level + "   " + shown.experience + " XP";
                             });

  // The per-mission objective rows belong to the screen's layout; nothing fills them in a
  // mission, so they stay folded away.
  Entity& objectives = ui::rect(e, "Objectives", box, at({230, -190}, {400, 90}));
  objectives.set_active(false);
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float y = 30.0f - 30.0f * static_cast<float>(i);
    engine::Text& m = ui::label(e, "Mission" + n, objectives, "", at({-80, y}, {240, 28}), ui::kSmallSize,
                                engine::TextAnchor::MiddleLeft);
    engine::Text& cash = ui::label(e, "Cash" + n, objectives, "", at({80, y}, {70, 28}), ui::kSmallSize);
    engine::Text& xp = ui::label(e, "Xp" + n, objectives, "", at({150, y}, {70, 28}), ui::kSmallSize);
    Entity& star = ui::rect(e, "Star" + n, objectives, at({190, y}, {24, 24}));
    ui::image(star, ui::kAmber, "star", false);
    (i == 0 ? totals.mission1 : i == 1 ? totals.mission2 : totals.mission3) = &m;
    (i == 0 ? totals.cash1 : i == 1 ? totals.cash2 : totals.cash3) = &cash;
    (i == 0 ? totals.xp1 : i == 1 ? totals.xp2 : totals.xp3) = &xp;
    (i == 0 ? totals.star1 : i == 1 ? totals.star2 : totals.star3) = &star;
  }

  // Leaving: next is the likely choice. The store button comes with the store.
  const bool store = frontend::available_screens->store;
  ui::button(e, kMainMenuButtonName, box, "MAIN MENU", at({store ? -340.0f : -300.0f, -250}, {190, 60}),
             ButtonStyle::Secondary, [&c] { c._MainMenuButton(); });
  if (store)
    ui::button(e, kStoreButtonName, box, "STORE", at({-140, -250}, {190, 60}), ButtonStyle::Secondary,
               [&c] { c.OnGoToStore(); });
  ui::button(e, kRestartButtonName, box, "RESTART", at({store ? 60.0f : -90.0f, -250}, {190, 60}), ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::button(e, kNextButtonName, box, "NEXT MISSION", at({300, -250}, {260, 66}), ButtonStyle::Primary,
             [&c] { c._NextButton(); });
  return panel;
}

// --- Failure ---

Entity& build_fail_label(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = overlay(s, kFailLabelName, true, glm::vec4(0.28f, 0.02f, 0.02f, 0.55f));
  Entity& box = fitted_card(s, "Card", panel, {620, 360});
  title(s, box, "CRITICAL CONDITION", 130, ui::kDanger);
  ui::label(e, "Body", box, "You are about to go down.", at({0, 76}, {540, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kWhite);
  c.secondChanceText = &ui::label(e, "SecondChanceText", box, "", at({0, 40}, {540, 28}), ui::kSmallSize,
                                  engine::TextAnchor::MiddleCenter, ui::kMuted);
  core::SavedValueText::bind(*c.secondChanceText.get(), core::show_between("Second Chances Left: ", core::keys::kSecondChance, ""));
  engine::Button& refill = ui::button(e, kRefillHealthButtonName, box, "REFILL HEALTH (VIDEO)", at({0, -34}, {400, 64}),
                                      ButtonStyle::Primary, [&reward] { reward._RefillHealthButton(); });
  reward.refillHealthButtons.emplace_back(&refill);
  ui::button(e, kEndMissionButtonName, box, "END MISSION", at({0, -116}, {400, 54}), ButtonStyle::Secondary,
             [&c] { c._EndMissionButton(); });
  return panel;
}

/// The results popup template: a raised score sheet, copied onto the fail panel.
engine::Template results_popup() {
  return engine::Template("ResultsPopup", [](Entity& root) {
    engine::Engine& e = root.engine();
    engine::UiRect::of(root).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 380});
    ui::image(root, ui::kSlateRaised, {}, false);
    ui::label(e, "Heading", root, "RESULTS", at({0, 160}, {400, 36}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
              ui::kWhite, engine::FontStyle::Bold);
    const SheetTexts sheet = score_rows(e, root, -200, 200, 110);
    auto& popup = root.add<mission::CompletePopup>();
    popup.killsText = sheet.kills;
    popup.headshotsText = sheet.headshots;
    popup.timePlayedText = sheet.time;
    popup.winScoreText = sheet.win;
    popup.goldText = sheet.gold;
    popup.totalScoreText = sheet.total;
  });
}

Entity& build_fail_panel(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kFailPanelName, true);
  Entity& box = fitted_card(s, "Card", panel, {940, 620});
  title(s, box, "MISSION FAILED", 262, ui::kDanger);

  Entity& results = ui::rect(e, "Results", box, at({-220, -40}, {440, 380}));
  results.add<mission::CompleteController>().completePopup = results_popup();

  ui::label(e, "Advice", box, "Regroup, resupply and go again.", at({230, 170}, {400, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  // The weapon offer and the store button point to the store: they come with it.
  const bool store = frontend::available_screens->store;
  if (store) {
    Entity& offer = ui::rect(e, "WeaponOffer", box, at({230, 20}, {400, 250}));
    ui::image(offer, ui::kSlateRaised);
    ui::label(e, "OfferTitle", offer, "NEED MORE FIREPOWER?", at({0, 84}, {380, 36}), ui::kHeadingSize - 2,
              engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
    ui::label(e, "OfferText", offer, "Stronger rifles and sniper rifles\nare waiting in the store.", at({0, 26}, {380, 60}),
              ui::kSmallSize + 1, engine::TextAnchor::MiddleCenter, ui::kWhite);
    ui::button(e, "OfferStoreButton", offer, "OPEN STORE", at({0, -44}, {300, 56}), ButtonStyle::Primary,
               [&c] { c.OnGoToStore(); });
    Entity* offer_object = &offer;
    ui::button(e, results_names::kOfferCloseButton, offer, "NOT NOW", at({0, -100}, {300, 40}), ButtonStyle::Quiet,
               [offer_object = engine::WeakRef<Entity>(offer_object)] {
                 if (Entity* o = offer_object.get()) o->set_active(false);
               });
    offer.set_active(false);
    c.weaponBuyPopUp = &offer;
  }

  ui::button(e, kMainMenuButtonName, box, "MAIN MENU", at({-300, -250}, {210, 60}), ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  if (store)
    ui::button(e, kStoreButtonName, box, "STORE", at({-70, -250}, {210, 60}), ButtonStyle::Secondary,
               [&c] { c.OnGoToStore(); });
  ui::button(e, kRestartButtonName, box, "TRY AGAIN", at({220, -250}, {280, 66}), ButtonStyle::Primary,
             [&c] { c._RestartButton(); });
  return panel;
}

// --- Supplies shop ---

/// One supply's purchase panel; its count line follows the saved `supply` ("You Have 3 Grenades").
Entity& build_purchase(Scene& s, Entity& shop_panel, const char* name, const char* heading, int small_price,
                       int large_price, const char* unit, std::function<void()> buy_small,
                       std::function<void()> buy_large, std::function<void()> close,
                       engine::WeakRef<engine::Text>& count, core::keys::IntKey supply, const char* plural) {
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, name, shop_panel);
  ui::dimmer(e, panel);
  Entity& box = fitted_card(s, "Card", panel, {640, 400});
  ui::label(e, "Title", box, heading, at({0, 150}, {560, 50}), ui::kTitleSize - 4, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  count = &ui::label(e, "Count", box, "", at({0, 100}, {560, 32}), ui::kBodySize, engine::TextAnchor::MiddleCenter,
                     ui::kMuted);
  core::SavedValueText::bind(*count.get(), core::show_between("You Have ", supply, " " + std::string(plural)));
  ui::button(e, results_names::kBuyMinButton, box, "1 " + std::string(unit) + "\n" + std::to_string(small_price) + " GOLD",
             at({-150, -10}, {270, 100}), ButtonStyle::Secondary, std::move(buy_small));
  ui::button(e, "BuyMaxButton", box, "6 " + std::string(unit) + "S\n" + std::to_string(large_price) + " GOLD",
             at({150, -10}, {270, 100}), ButtonStyle::Primary, std::move(buy_large));
  ui::button(e, results_names::kCloseButton, box, "CLOSE", at({0, -140}, {240, 52}), ButtonStyle::Quiet, std::move(close));
  panel.set_active(false);
  return panel;
}

Entity& build_shop(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayShop& shop = s.shop;
  // A bare container: the purchase panels bring their own dimmer, the HUD stays under them.
  Entity& panel = ui::stretch(e, kShopPanelName, s.canvas);
  panel.set_active(false);
  shop.gernadeBuy = &build_purchase(
      s, panel, "GrenadeBuy", "GRENADES", shop.gernadePriceMin, shop.gernadePriceMax, "GRENADE",
      [&shop] { shop._GernadeBuyMinButton(); }, [&shop] { shop._GernadeBuyMaxButton(); },
      [&shop] { shop._CrossGernadeButton(); }, shop.grenadeCount, core::keys::kGrenade, "Grenades");
  shop.injectionBuy = &build_purchase(
      s, panel, "InjectionBuy", "ADRENALINE", shop.injectionPriceMin, shop.injectionPriceMax, "SHOT",
      [&shop] { shop._InjectionBuyMinButton(); }, [&shop] { shop._InjectionBuyMaxButton(); },
      [&shop] { shop._CrossInjectionButton(); }, shop.injectionCount, core::keys::kInjection, "Adrenalines");

  Entity& ask = ui::stretch(e, "PermissionBuyItem", panel);
  ui::dimmer(e, ask);
  Entity& box = fitted_card(s, "Card", ask, {500, 260});
  ui::label(e, "Question", box, "Buy this pack?", at({0, 60}, {440, 50}), ui::kHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  ui::button(e, results_names::kYesButton, box, "BUY", at({110, -50}, {190, 60}), ButtonStyle::Primary,
             [&shop] { shop._YesPermissionItemButton(); });
  ui::button(e, "NoButton", box, "CANCEL", at({-110, -50}, {190, 60}), ButtonStyle::Secondary,
             [&shop] { shop._NoPermissionItemButton(); });
  ask.set_active(false);
  shop.permissionBuyItem = &ask;

  engine::Text& no_gold = ui::label(e, results_names::kNoGoldText, panel, "Not enough gold for this pack", at({0, 240}, {640, 40}),
                                    ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  no_gold.entity().set_active(false);
  shop.noGoldText = &no_gold;
  return panel;
}

// --- Rate-us, loading, video offers ---

Entity& build_rate_us(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = ui::stretch(e, kRateUsPanelName, s.canvas);
  ui::dimmer(e, panel);
  Entity& box = fitted_card(s, "Card", panel, {580, 320});
  ui::label(e, "Title", box, "ENJOYING THE CAMPAIGN?", at({0, 100}, {540, 50}), ui::kHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Body", box, "A rating helps other operatives find the game.", at({0, 44}, {540, 32}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  ui::button(e, "RateButton", box, "RATE NOW", at({0, -40}, {320, 62}), ButtonStyle::Primary, [&c] {
    c._RateButton();
    c._CloseRateButton();
  });
  ui::button(e, results_names::kLaterButton, box, "LATER", at({0, -112}, {320, 46}), ButtonStyle::Quiet, [&c] { c._CloseRateButton(); });
  panel.set_active(false);
  return panel;
}

Entity& build_loading(Scene& s) {
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, kLoadingPanelName, s.canvas);
  ui::image(panel, glm::vec4(ui::kSlate.r, ui::kSlate.g, ui::kSlate.b, 1.0f));
  const int mission_number = core::keys::kTempLevel.read(e.prefs());
  ui::label(e, "Mission", panel, mission_number > 0 ? "MISSION " + std::to_string(mission_number) : "MISSION",
            at({0, 60}, {600, 40}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::label(e, "Loading", panel, "LOADING", at({0, 0}, {600, 60}), ui::kTitleSize + 8, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  Entity& bar = ui::rect(e, "Bar", panel, at({0, -60}, {320, 6}));
  ui::image(bar, ui::kAmber, {}, false);
  panel.add<mission::GamePlayLoadingManager>();
  return panel;
}

Entity& reward_panel(Scene& s, Entity& parent, const char* name,
                         std::vector<engine::WeakRef<Entity>>& pictures) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, name, parent);
  ui::dimmer(e, panel);
  Entity& box = fitted_card(s, "Card", panel, {540, 360});
  ui::label(e, "Title", box, "BONUS!", at({0, 126}, {480, 56}), ui::kTitleSize, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  const char* names[3] = {"RewardGrenades", "RewardInjections", "RewardDoubleGold"};
  const char* sprites[3] = {"reward_grenade", "reward_adrenaline", "reward_gold"};
  const char* captions[3] = {"+2 GRENADES", "+2 ADRENALINE", "DOUBLE GOLD"};
  for (int i = 0; i < 3; ++i) {
    Entity& picture = ui::rect(e, names[i], box, at({0, 20}, {400, 130}));
    Entity& icon = ui::rect(e, "Icon", picture, at({-120, 0}, {110, 110}));
    ui::image(icon, ui::kAmber, sprites[i], false);
    ui::label(e, "Caption", picture, captions[i], at({70, 0}, {250, 60}), ui::kHeadingSize + 2,
              engine::TextAnchor::MiddleLeft, ui::kWhite, engine::FontStyle::Bold);
    picture.set_active(false);
    pictures.emplace_back(&picture);
  }
  ui::button(e, results_names::kCollectButton, box, "COLLECT", at({0, -124}, {280, 60}), ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

Entity& no_video_panel(Scene& s, Entity& parent, const char* name) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, name, parent);
  ui::dimmer(e, panel);
  Entity& box = fitted_card(s, "Card", panel, {500, 250});
  ui::label(e, "Title", box, "NO VIDEO RIGHT NOW", at({0, 70}, {460, 44}), ui::kHeadingSize, engine::TextAnchor::MiddleCenter,
            ui::kWhite, engine::FontStyle::Bold);
  ui::label(e, "Body", box, "Please try again in a moment.", at({0, 22}, {460, 30}), ui::kBodySize,
            engine::TextAnchor::MiddleCenter, ui::kMuted);
  ui::button(e, results_names::kNoVideoOkButton, box, "OK", at({0, -64}, {220, 56}), ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

void build_reward_overlay(Scene& s) {
  mission::GameplayReward& reward = s.reward;
  Entity& layer = ui::stretch(s.engine, kRewardOverlayName, s.canvas);
  reward.offlineRewardPanel = &reward_panel(s, layer, "OfflineRewardPanel", reward.offlineRewards);
  reward.onlineRewardPanel = &reward_panel(s, layer, "OnlineRewardPanel", reward.onlineRewards);
  reward.offlineNoVideoPanel = &no_video_panel(s, layer, "OfflineNoVideoPanel");
  reward.onlineNoVideoPanel = &no_video_panel(s, layer, "OnlineNoVideoPanel");
}

// --- Level-up screen ---

void build_level_up(Scene& s, Entity& complete_panel, Entity& fail_panel, Entity& health_canvas) {
  engine::Engine& e = s.engine;
  // On top of the mission's panels; while it shows, the mission's canvas draws through the
  // level-up camera.
  Entity& root = ui::stretch(e, kLevelUpName, s.canvas);
  auto& screen = root.add<mission::LevelUpController>();
  auto& source = root.add<engine::SoundSource>();
  auto& animation = root.add<mission::LevelUpAnimation>();

  Entity& camera_object = e.create_entity("LevelUpCamera");
  camera_object.transform().set_position({0.0f, -500.0f, 0.0f});
  auto& camera = camera_object.add<engine::Camera>();
  camera.depth = 10.0f;
  camera.clear_flags = engine::Camera::ClearFlags::Depth;
  camera.culling_mask = 0;  // it draws the level-up canvas only
  camera_object.set_active(false);

  // The medal burst lies under the texts: veil, turning rays, medal.
  Entity& burst = ui::stretch(e, "MedalBurst", root);
  Entity& fade = ui::stretch(e, "BackFade", burst);
  ui::image(fade, glm::vec4(0.0f, 0.0f, 0.0f, 0.8f));
  Entity& light = ui::rect(e, "BackLight", burst, at({0, 40}, {560, 560}));
  ui::image(light, glm::vec4(1.0f, 0.82f, 0.4f, 0.9f), "light_rays", false);
  Entity& medal = ui::rect(e, "Medal", burst, at({0, 40}, {210, 210}));
  ui::image(medal, ui::kAmber, "medal", false);
  auto& popup = burst.add<mission::LevelupPopup>();
  popup.medal = &medal;
  popup.backLight = &light;
  popup.backFade = &fade;
  auto& effect = burst.add<mission::LevelupEffect>();
  effect._LevelupPopup = &popup;

  ui::label(e, "Title", root, "LEVEL UP", at({0, 270}, {700, 70}), ui::kTitleSize + 12, engine::TextAnchor::MiddleCenter,
            ui::kAmber, engine::FontStyle::Bold);
  ui::label(e, "PreviousCaption", root, "LEVEL", at({-190, -120}, {200, 28}), ui::kSmallSize,
            engine::TextAnchor::MiddleCenter, ui::kMuted, engine::FontStyle::Bold);
  screen.previousText = &ui::label(e, "PreviousText", root, "0", at({-190, -170}, {200, 70}), ui::kTitleSize + 8,
                                   engine::TextAnchor::MiddleCenter, ui::kMuted, engine::FontStyle::Bold);
  ui::label(e, "Arrow", root, ">", at({0, -170}, {80, 70}), ui::kTitleSize, engine::TextAnchor::MiddleCenter, ui::kWhite);
  ui::label(e, "NextCaption", root, "LEVEL", at({190, -120}, {200, 28}), ui::kSmallSize,
            engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  screen.nextText = &ui::label(e, "NextText", root, "0", at({190, -170}, {200, 80}), ui::kTitleSize + 20,
                               engine::TextAnchor::MiddleCenter, ui::kAmber, engine::FontStyle::Bold);
  ui::button(e, kLevelUpContinueButtonName, root, "CONTINUE", at({0, -275}, {280, 62}), ButtonStyle::Primary,
             [&screen] { screen._ContinueButton(); });

  screen._canvas = s.canvas.find<engine::UiRoot>();
  screen.levelComplete = &complete_panel;
  screen.levelFail = &fail_panel;
  screen.animationCamera = &camera_object;
  screen.globalSource = &source;
  engine::Audio& audio = engine::Audio::of(e);
  screen.medal = audio.add_clip(kMedalClip, 1.2f);
  screen.previous = audio.add_clip(kPreviousClip, 0.5f);
  screen.next = audio.add_clip(kNextClip, 0.8f);
  screen.gameObjectsToHide.emplace_back(&health_canvas);
  animation.screen = &screen;
  animation.effect = &effect;
  screen.arenaMode = [] { return frontend::MainMenuManager::modeNumber.get() == 1; };

  root.set_active(false);
  s.controller.levelUp = &root;
}


}  // namespace scenes::gameplay_parts
