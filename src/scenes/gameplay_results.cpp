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

// Returns the panel already inactive, so the builders fill in a hidden panel and none of them has
// to hide it again. Anything added afterwards belongs to the panel and shows or hides with it. The
// shop, rate-us and loading panels do not come through here and set their own active state.
Entity& overlay(Scene& s, const char* name, bool dim, glm::vec4 dim_color) {
  Entity& panel = ui::stretch(s.engine, s.canvas, name);
  // The dimmer goes in before any content so that it is the panel's first child. build_pause
  // relies on this: it takes panel.children().front() as its fade image, so a child added ahead of
  // the dimmer, or a pause panel built with dim false, would give its motion the wrong object.
  if (dim) ui::dimmer(s.engine, panel, dim_color);
  panel.set_active(false);
  return panel;
}

// Content is placed with at(), measured from the card's centre, so the size passed here sets the
// usable range. A card of 940 by 620 holds x from -470 to 470 and y from -310 to 310; offsets
// beyond that fall outside the frame.
Entity& fitted_card(Scene& s, const std::string& name, Entity& parent, glm::vec2 size) {
  Entity& card = ui::framed_card(s.engine, parent, name, at({0.0f, 0.0f}, size));
  card.add<engine::UiFitInside>();
  return card;
}

engine::Text& title(Scene& s, Entity& parent, const std::string& text, float y, glm::vec4 color) {
  engine::Text& t = ui::label(s.engine, parent, "Title", at({0.0f, y}, {100.0f, 56.0f}), text, palette::kHudTitleSize,
                              engine::TextAnchor::MiddleCenter, color, engine::FontStyle::Bold);
  // Replaces the 100-wide placement given to the label above. The anchors span the parent from
  // edge to edge and the width of -40 is taken off that span, so on a 940-wide card the title is
  // 900 wide, with 20 free on each side.
  engine::UiRect::of(t.entity()).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {-40.0f, 56.0f});
  return t;
}

// --- Completion ---

Entity& build_complete_label(Scene& s) {
  // A light veil: the fight is over, so the HUD under the banner no longer takes presses.
  Entity& panel = overlay(s, kCompleteLabelName, true, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));
  Entity& band = ui::rect(s.engine, panel, "Band", at({0, 40}, {1280, 150}));
  // Stretches the band across the whole panel whatever the window's width; the 1280 in the line
  // above does not survive this call. The height stays 150 and the centre 40 above the middle, so
  // the title at 18 inside the band ends up 58 above the panel's centre.
  engine::UiRect::of(band).set_layout({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {0, 150});
  ui::image(band, palette::kHudSlate);
  title(s, band, "MISSION COMPLETE", 18);
  ui::label(s.engine, band, "Subtitle", at({0, -36}, {600, 30}), "All targets down", palette::kHudBodySize,
            engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  return panel;
}

// Carries the six value labels from score_rows to whoever fills them in: the gameplay controller
// for the completion panel, a CompletePopup for the failure results. The pointers own nothing; the
// labels belong to the parent they were built in.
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
  // All positions count from the parent's centre. With left -430 and right -40, as on the
  // completion panel, half is 390 / 2 - 8 = 187: captions run from -430 to -243 and values from
  // -227 to -40, which leaves a gap of 16 between them.
  SheetTexts out;
  // Labels from the left edge, values against the right one; each takes just under half the row.
  const float half = (right - left) * 0.5f - 8.0f;
  const char* names[5] = {"Kills", "Headshots", "Time Played", "Win Score", "Gold"};
  // Paired with the names by index, so both arrays must keep the same order and length; swapping
  // one alone would put a value under the wrong caption. The total is not in the list because it
  // has its own size and sits below the rule.
  engine::Text** values[5] = {&out.kills, &out.headshots, &out.time, &out.win, &out.gold};
  for (int i = 0; i < 5; ++i) {
    // Rows are 40 high and 48 apart. From a top of 180 their centres are 180, 132, 84, 36 and -12.
    const float y = top - 48.0f * static_cast<float>(i);
    ui::label(e, parent, std::string(names[i]) + "Label", anchored({0.5f, 0.5f}, {0, 0.5f}, {left, y}, {half, 40}), names[i],
              palette::kHudBodySize, engine::TextAnchor::MiddleLeft, palette::kHudTextMuted);
    // Spaces are dropped from the value's object name but not from the caption's: the third row
    // makes "Time PlayedLabel" and "TimePlayedText". A lookup by name has to use these exact
    // forms.
    std::string value_name = names[i];
    std::erase(value_name, ' ');
    *values[i] = &ui::label(e, parent, value_name + "Text", anchored({0.5f, 0.5f}, {1, 0.5f}, {right, y}, {half, 40}), "0",
                            palette::kHudHeadingSize, engine::TextAnchor::MiddleRight, palette::kHudText, engine::FontStyle::Bold);
  }
  // One row step past the last row, raised by 14. For a top of 180 this is 180 - 240 + 14 = -46,
  // while the last row ends at -32, so the rule clears it. The total is centred 34 below the rule,
  // at -80.
  const float line_y = top - 48.0f * 5.0f + 14.0f;
  Entity& line = ui::rect(e, parent, "Rule", anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y}, {right - left, 2}));
  ui::image(line, palette::kHudLine, false);
  // The total's label is the widest; its value (a few digits) takes what is left.
  constexpr float kTotalLabel = 240.0f;
  ui::label(e, parent, "TotalScoreLabel", anchored({0.5f, 0.5f}, {0, 0.5f}, {left, line_y - 34}, {kTotalLabel, 44}), "TOTAL SCORE",
            palette::kHudHeadingSize, engine::TextAnchor::MiddleLeft, palette::kHudAccent, engine::FontStyle::Bold);
  // The value gets the row's width less the 240 of its caption and a gap of 16: 134 on the
  // completion panel (390 wide) and 144 in the results popup (400 wide). A sheet of 256 or
  // narrower would leave it no width at all.
  out.total = &ui::label(e, parent, "TotalScoreText", anchored({0.5f, 0.5f}, {1, 0.5f}, {right, line_y - 34}, {right - left - kTotalLabel - 16.0f, 48}),
                         "0",
                         palette::kHudTitleSize - 4,
                         engine::TextAnchor::MiddleRight, palette::kHudAccent, engine::FontStyle::Bold);
  return out;
}

// Builds the card in two halves, the score sheet on the left and the bonus offer with the player's
// standing on the right, above one row of buttons. The button callbacks keep references to the
// controller, the reward object and the GameOverScrn on the card, so those must live as long as
// the buttons can be pressed.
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
  // Covers x from 30 to 430 and y from -80 to 220 on the card. That keeps it clear of the score
  // sheet, which ends at x -40, and of the gold line, whose upper edge is at -104.
  Entity& bonus = ui::rect(e, box, "BonusBox", at({230, 70}, {400, 300}));
  ui::image(bonus, palette::kHudSlateRaised, false);
  totals.winPanel = &bonus;
  ui::label(e, bonus, "BonusTitle", at({0, 112}, {360, 40}), "BONUS", palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter,
            palette::kHudAccent, engine::FontStyle::Bold);
  engine::Text& offer = ui::label(e, bonus, "BonusText",
                                  at({0, 50}, {360, 70}),
                                  "Watch a short video for a random bonus:\ngrenades, adrenaline or double gold.", palette::kHudSmallSize + 1, engine::TextAnchor::MiddleCenter, palette::kHudText);
  totals.label = &offer.entity();
  engine::Button& watch = ui::hud_button(e, bonus, kWatchVideoButtonName, at({0, -30}, {300, 58}), "WATCH VIDEO",
                                     ButtonStyle::Primary, [&reward] { reward._SecretRewardButton(); });
  totals.watchVid = &watch.entity();
  // The same button goes to two owners of behaviour: the totals get its object, and the reward
  // object gets the button itself in its list. Replacing the button means updating both
  // registrations.
  reward.secretButtons.emplace_back(&watch);
  engine::Button& skip = ui::hud_button(e, bonus, results_names::kSkipBonusButton, at({0, -100}, {300, 46}), "NO THANKS", ButtonStyle::Ghost,
                                    [&totals] { totals.OnSkip(); });
  totals.skipButt = &skip.entity();
  engine::Button& go_on = ui::hud_button(e, bonus, results_names::kContinueButton, at({0, -64}, {300, 56}), "CONTINUE",
                                     ButtonStyle::Secondary, [&totals] { totals.OnContinue(); });
  // Continue covers y from -92 to -36 in the box, which overlaps both the video button (-59 to -1)
  // and the skip button (-123 to -77). It starts hidden for that reason and must take their place,
  // not join them.
  go_on.entity().set_active(false);
  totals.continueMissions = &go_on.entity();

  // The player's standing after the payout, read from the saved keys as they change: the gold
  // the mission paid into, and the level the experience reached (the badge's reading).
  ui::label(e, box, "TotalGoldLabel", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -120}, {180, 32}), "Your gold",
            palette::kHudSmallSize, engine::TextAnchor::MiddleLeft, palette::kHudTextMuted);
  // Pivoted on its right edge at x 430, so the number grows leftwards as it gains digits and stays
  // flush with the bonus box above it.
  core::SavedValueText::bind(ui::label(e, box, "TotalGold", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -120}, {200, 32}), "0",
                                       palette::kHudBodySize, engine::TextAnchor::MiddleRight, palette::kHudAccent, engine::FontStyle::Bold),
                             core::show_grouped(core::keys::kGold));
  ui::label(e, box, "PlayerLevelLabel", anchored({0.5f, 0.5f}, {0, 0.5f}, {40, -156}, {150, 32}), "Your level",
            palette::kHudSmallSize, engine::TextAnchor::MiddleLeft, palette::kHudTextMuted);
  core::SavedValueText::bind(ui::label(e, box, "PlayerLevel", anchored({0.5f, 0.5f}, {1, 0.5f}, {430, -156}, {230, 32}), "0",
                                       palette::kHudBodySize, engine::TextAnchor::MiddleRight, palette::kHudText, engine::FontStyle::Bold),
                             [](const engine::Prefs& prefs) {
                               // Level and experience come from a single read of the prefs handed
                               // in, so the two halves of the line cannot come from different
                               // moments. The function captures nothing and can be called again
                               // whenever the line is refreshed.
                               const auto shown = economy::PlayerLevel::read(prefs);
                               return shown.level + "   " + shown.experience + " XP";
                             });

  // The per-mission objective rows belong to the screen's layout; nothing fills them in a
  // mission, so they stay folded away.
  Entity& objectives = ui::rect(e, box, "Objectives", at({230, -190}, {400, 90}));
  // The block covers y from -235 to -145 on the card, which runs into the level line at -156 and
  // the upper edge of the leaving buttons. Unfolding it calls for moving those first.
  objectives.set_active(false);
  // The conditionals at the end of the loop choose the field itself, so the assignment lands in
  // totals: i = 1 fills mission2, cash2, xp2 and star2. The last branch takes whatever is above 1,
  // so a fourth row would overwrite the third one's fields.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float y = 30.0f - 30.0f * static_cast<float>(i);
    engine::Text& m = ui::label(e, objectives, "Mission" + n, at({-80, y}, {240, 28}), "", palette::kHudSmallSize,
                                engine::TextAnchor::MiddleLeft);
    engine::Text& cash = ui::label(e, objectives, "Cash" + n, at({80, y}, {70, 28}), "", palette::kHudSmallSize, engine::TextAnchor::MiddleCenter);
    engine::Text& xp = ui::label(e, objectives, "Xp" + n, at({150, y}, {70, 28}), "", palette::kHudSmallSize, engine::TextAnchor::MiddleCenter);
    Entity& star = ui::rect(e, objectives, "Star" + n, at({190, y}, {24, 24}));
    ui::sprite_image(star, palette::kHudAccent, "star", false);
    (i == 0 ? totals.mission1 : i == 1 ? totals.mission2 : totals.mission3) = &m;
    (i == 0 ? totals.cash1 : i == 1 ? totals.cash2 : totals.cash3) = &cash;
    (i == 0 ? totals.xp1 : i == 1 ? totals.xp2 : totals.xp3) = &xp;
    (i == 0 ? totals.star1 : i == 1 ? totals.star2 : totals.star3) = &star;
  }

  // Leaving: next is the likely choice. The store button comes with the store.
  const bool store = frontend::available_screens->store;
  // The row is spaced for either case. With the store the four buttons cover -435 to -245, -235 to
  // -45, -35 to 155 and 170 to 430; without it the first and the restart button move to -395 to
  // -205 and -185 to 5. The choice is made once, at build time, so a later change of availability
  // does not rearrange the row.
  ui::hud_button(e, box, kMainMenuButtonName, at({store ? -340.0f : -300.0f, -250}, {190, 60}), "MAIN MENU",
             ButtonStyle::Secondary, [&c] { c._MainMenuButton(); });
  if (store)
    ui::hud_button(e, box, kStoreButtonName, at({-140, -250}, {190, 60}), "STORE", ButtonStyle::Secondary,
               [&c] { c.OnGoToStore(); });
  ui::hud_button(e, box, kRestartButtonName, at({store ? 60.0f : -90.0f, -250}, {190, 60}), "RESTART", ButtonStyle::Secondary,
             [&c] { c._RestartButton(); });
  ui::hud_button(e, box, kNextButtonName, at({300, -250}, {260, 66}), "NEXT MISSION", ButtonStyle::Primary,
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
  title(s, box, "CRITICAL CONDITION", 130, palette::kHudDanger);
  ui::label(e, box, "Body", at({0, 76}, {540, 32}), "You are about to go down.", palette::kHudBodySize,
            engine::TextAnchor::MiddleCenter, palette::kHudText);
  c.secondChanceText = &ui::label(e, box, "SecondChanceText", at({0, 40}, {540, 28}), "", palette::kHudSmallSize,
                                  engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  // Must follow the assignment above, since the label is read back from the controller's field.
  // The arguments are the text before the number, the saved key and the text after it: a saved 2
  // reads "Second Chances Left: 2".
  core::SavedValueText::bind(*c.secondChanceText.get(), core::show_between("Second Chances Left: ", core::keys::kSecondChance, ""));
  engine::Button& refill = ui::hud_button(e, box, kRefillHealthButtonName, at({0, -34}, {400, 64}), "REFILL HEALTH (VIDEO)",
                                      ButtonStyle::Primary, [&reward] { reward._RefillHealthButton(); });
  // Gives the reward object the button itself, in a list, just as the bonus offer's video button
  // goes into secretButtons.
  reward.refillHealthButtons.emplace_back(&refill);
  ui::hud_button(e, box, kEndMissionButtonName, at({0, -116}, {400, 54}), "END MISSION", ButtonStyle::Secondary,
             [&c] { c._EndMissionButton(); });
  return panel;
}

/// The results popup template: a raised score sheet, copied onto the fail panel.
engine::Template results_popup() {
  // The builder captures nothing and takes the engine from the root it is given, so a popup can be
  // made without the Scene that was at hand when the fail panel was built.
  return engine::Template("ResultsPopup", [](Entity& root) {
    engine::Engine& e = root.engine();
    // The size has to match the "Results" holder on the fail panel, also 440 by 380, or the copy
    // would spill over it or leave a margin.
    engine::UiRect::of(root).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 380});
    ui::image(root, palette::kHudSlateRaised, false);
    ui::label(e, root, "Heading", at({0, 160}, {400, 36}), "RESULTS", palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter,
              palette::kHudText, engine::FontStyle::Bold);
    // Starting from 110, the rule lies at -116 and the total at -150. The total's label reaches
    // down to -174 and the popup's lower edge is at -190, so there is room for no further row
    // without a taller popup.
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
  title(s, box, "MISSION FAILED", 262, palette::kHudDanger);

  Entity& results = ui::rect(e, box, "Results", at({-220, -40}, {440, 380}));
  // The fail panel builds no score rows of its own. It hands the template to a CompleteController
  // on the holder, and the values go to the fields of the CompletePopup that the template sets up,
  // not to the gameplay controller as on the completion panel.
  results.add<mission::CompleteController>().completePopup = results_popup();

  ui::label(e, box, "Advice", at({230, 170}, {400, 32}), "Regroup, resupply and go again.", palette::kHudBodySize,
            engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  // The weapon offer and the store button point to the store: they come with it.
  const bool store = frontend::available_screens->store;
  // The controller's weaponBuyPopUp is set inside this block alone. Without the store the field is
  // left as it was, so code that shows the offer has to allow for there being none. The offer
  // itself starts hidden, and opening the fail panel does not reveal it.
  if (store) {
    Entity& offer = ui::rect(e, box, "WeaponOffer", at({230, 20}, {400, 250}));
    ui::image(offer, palette::kHudSlateRaised);
    ui::label(e, offer, "OfferTitle", at({0, 84}, {380, 36}), "NEED MORE FIREPOWER?", palette::kHudHeadingSize - 2,
              engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
    ui::label(e, offer, "OfferText", at({0, 26}, {380, 60}), "Stronger rifles and sniper rifles\nare waiting in the store.",
              palette::kHudSmallSize + 1, engine::TextAnchor::MiddleCenter, palette::kHudText);
    ui::hud_button(e, offer, "OfferStoreButton", at({0, -44}, {300, 56}), "OPEN STORE", ButtonStyle::Primary,
               [&c] { c.OnGoToStore(); });
    Entity* offer_object = &offer;
    ui::hud_button(e, offer, results_names::kOfferCloseButton, at({0, -100}, {300, 40}), "NOT NOW", ButtonStyle::Ghost,
               [offer_object = engine::WeakRef<Entity>(offer_object)] {
                 // The weak reference is looked up at the moment of the press. If the offer has
                 // been destroyed by then it yields null and the press does nothing.
                 if (Entity* o = offer_object.get()) o->set_active(false);
               });
    offer.set_active(false);
    c.weaponBuyPopUp = &offer;
  }

  ui::hud_button(e, box, kMainMenuButtonName, at({-300, -250}, {210, 60}), "MAIN MENU", ButtonStyle::Secondary,
             [&c] { c._MainMenuButton(); });
  if (store)
    ui::hud_button(e, box, kStoreButtonName, at({-70, -250}, {210, 60}), "STORE", ButtonStyle::Secondary,
               [&c] { c.OnGoToStore(); });
  // Unlike the completion panel, this row does not close up without the store: the main menu
  // button stays at -405 to -195, this one at 80 to 360, and the place between them is empty.
  ui::hud_button(e, box, kRestartButtonName, at({220, -250}, {280, 66}), "TRY AGAIN", ButtonStyle::Primary,
             [&c] { c._RestartButton(); });
  return panel;
}

// --- Supplies shop ---

/// One supply's purchase panel; its count line follows the saved `supply` ("You Have 3 Grenades").
Entity& build_purchase(Scene& s, Entity& shop_panel, const char* name, const char* heading, int small_price,
                       int large_price, const char* unit, std::function<void()> buy_small,
                       std::function<void()> buy_large, std::function<void()> close,
                       engine::WeakRef<engine::Text>& count, core::keys::IntKey supply, const char* plural) {
  // The three callbacks are taken by value and moved into their buttons, so each is good for one
  // button. The count label is handed back through the reference, which points at a field of the
  // shop.
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, shop_panel, name);
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = fitted_card(s, "Card", panel, {640, 400});
  ui::label(e, box, "Title", at({0, 150}, {560, 50}), heading, palette::kHudTitleSize - 4, engine::TextAnchor::MiddleCenter,
            palette::kHudText, engine::FontStyle::Bold);
  count = &ui::label(e, box, "Count", at({0, 100}, {560, 32}), "", palette::kHudBodySize, engine::TextAnchor::MiddleCenter,
                     palette::kHudTextMuted);
  // Binds through the field just assigned, so the two statements must stay in this order. The
  // space before the plural is added here; callers pass the bare word.
  core::SavedValueText::bind(*count.get(), core::show_between("You Have ", supply, " " + std::string(plural)));
  // The prices are written into the captions once, so changing the shop's price fields later does
  // not alter the buttons. The pack sizes 1 and 6 are mere text here: what a purchase grants is up
  // to the callbacks, and the two must be changed together. The large pack adds an S to the unit,
  // "SHOT" giving "6 SHOTS", so the unit must be a word that takes one.
  ui::hud_button(e, box, results_names::kBuyMinButton, at({-150, -10}, {270, 100}),
             "1 " + std::string(unit) + "\n" + std::to_string(small_price) + " GOLD", ButtonStyle::Secondary, std::move(buy_small));
  ui::hud_button(e, box, "BuyMaxButton", at({150, -10}, {270, 100}),
             "6 " + std::string(unit) + "S\n" + std::to_string(large_price) + " GOLD", ButtonStyle::Primary, std::move(buy_large));
  ui::hud_button(e, box, results_names::kCloseButton, at({0, -140}, {240, 52}), "CLOSE", ButtonStyle::Ghost, std::move(close));
  panel.set_active(false);
  return panel;
}

Entity& build_shop(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayShop& shop = s.shop;
  // A bare container: the purchase panels bring their own dimmer, the HUD stays under them.
  Entity& panel = ui::stretch(e, s.canvas, kShopPanelName);
  // The container and each purchase panel inside it start inactive, so both have to be switched on
  // before a panel can be seen.
  panel.set_active(false);
  shop.gernadeBuy = &build_purchase(
      s, panel, "GrenadeBuy", "GRENADES", shop.gernadePriceMin, shop.gernadePriceMax, "GRENADE",
      [&shop] { shop._GernadeBuyMinButton(); }, [&shop] { shop._GernadeBuyMaxButton(); },
      [&shop] { shop._CrossGernadeButton(); }, shop.grenadeCount, core::keys::kGrenade, "Grenades");
  shop.injectionBuy = &build_purchase(
      s, panel, "InjectionBuy", "ADRENALINE", shop.injectionPriceMin, shop.injectionPriceMax, "SHOT",
      [&shop] { shop._InjectionBuyMinButton(); }, [&shop] { shop._InjectionBuyMaxButton(); },
      [&shop] { shop._CrossInjectionButton(); }, shop.injectionCount, core::keys::kInjection, "Adrenalines");

  // Made after the purchase panels so that it lies over them, with a dimmer of its own. A single
  // question serves both supplies and both pack sizes; its buttons pass nothing along, so the shop
  // itself has to know which purchase is pending.
  Entity& ask = ui::stretch(e, panel, "PermissionBuyItem");
  ui::dimmer(e, ask, palette::kHudDim);
  Entity& box = fitted_card(s, "Card", ask, {500, 260});
  ui::label(e, box, "Question", at({0, 60}, {440, 50}), "Buy this pack?", palette::kHudHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, palette::kHudText, engine::FontStyle::Bold);
  ui::hud_button(e, box, results_names::kYesButton, at({110, -50}, {190, 60}), "BUY", ButtonStyle::Primary,
             [&shop] { shop._YesPermissionItemButton(); });
  ui::hud_button(e, box, "NoButton", at({-110, -50}, {190, 60}), "CANCEL", ButtonStyle::Secondary,
             [&shop] { shop._NoPermissionItemButton(); });
  ask.set_active(false);
  shop.permissionBuyItem = &ask;

  // Placed on the shop's container and not on a card, so one notice serves both supplies. It
  // covers y from 220 to 260, above the purchase card, whose upper edge is at 200 at full size.
  engine::Text& no_gold = ui::label(e, panel, results_names::kNoGoldText, at({0, 240}, {640, 40}), "Not enough gold for this pack",
                                    palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  no_gold.entity().set_active(false);
  shop.noGoldText = &no_gold;
  return panel;
}

// --- Rate-us, loading, video offers ---

Entity& build_rate_us(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = ui::stretch(e, s.canvas, kRateUsPanelName);
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = fitted_card(s, "Card", panel, {580, 320});
  ui::label(e, box, "Title", at({0, 100}, {540, 50}), "ENJOYING THE CAMPAIGN?", palette::kHudHeadingSize + 4,
            engine::TextAnchor::MiddleCenter, palette::kHudText, engine::FontStyle::Bold);
  ui::label(e, box, "Body", at({0, 44}, {540, 32}), "A rating helps other operatives find the game.", palette::kHudBodySize,
            engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  // Rates first and then closes the panel by the same call that LATER uses, so either answer ends
  // with the same closing step.
  ui::hud_button(e, box, "RateButton", at({0, -40}, {320, 62}), "RATE NOW", ButtonStyle::Primary, [&c] {
    c._RateButton();
    c._CloseRateButton();
  });
  ui::hud_button(e, box, results_names::kLaterButton, at({0, -112}, {320, 46}), "LATER", ButtonStyle::Ghost, [&c] { c._CloseRateButton(); });
  panel.set_active(false);
  return panel;
}

// The one full-screen panel here that is returned active: it is a cover meant to be seen from the
// start, and hiding it is left to others.
Entity& build_loading(Scene& s) {
  engine::Engine& e = s.engine;
  Entity& panel = ui::stretch(e, s.canvas, kLoadingPanelName);
  // Takes the slate colour but forces its alpha to 1, so the scene behind cannot show through even
  // if the palette's slate is translucent.
  ui::image(panel, glm::vec4(palette::kHudSlate.r, palette::kHudSlate.g, palette::kHudSlate.b, 1.0f));
  // Read once while the panel is built. A number above 0 is appended, so 4 gives "MISSION 4"; zero
  // or a negative value gives the bare word.
  const int mission_number = core::keys::kTempLevel.read(e.prefs());
  ui::label(e, panel, "Mission", at({0, 60}, {600, 40}),
            mission_number > 0 ? "MISSION " + std::to_string(mission_number) : "MISSION", palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  ui::label(e, panel, "Loading", at({0, 0}, {600, 60}), "LOADING", palette::kHudTitleSize + 8, engine::TextAnchor::MiddleCenter,
            palette::kHudText, engine::FontStyle::Bold);
  Entity& bar = ui::rect(e, panel, "Bar", at({0, -60}, {320, 6}));
  ui::image(bar, palette::kHudAccent, false);
  panel.add<mission::GamePlayLoadingManager>();
  return panel;
}

// Builds one card with three pictures stacked in the same place, all hidden, and appends them to
// `pictures` in the order grenades, adrenaline, double gold. Whoever opens the panel has to show
// one of them too. The list is not cleared first, so a second call with the same list would add
// three more.
Entity& reward_panel(Scene& s, Entity& parent, const char* name,
                         std::vector<engine::WeakRef<Entity>>& pictures) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, parent, name);
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = fitted_card(s, "Card", panel, {540, 360});
  ui::label(e, box, "Title", at({0, 126}, {480, 56}), "BONUS!", palette::kHudTitleSize, engine::TextAnchor::MiddleCenter,
            palette::kHudAccent, engine::FontStyle::Bold);
  const char* names[3] = {"RewardGrenades", "RewardInjections", "RewardDoubleGold"};
  const char* sprites[3] = {"reward_grenade", "reward_adrenaline", "reward_gold"};
  // Display text only: the amounts granted are not set here, so a change to a reward needs the
  // matching caption changed as well. The three arrays share one index.
  const char* captions[3] = {"+2 GRENADES", "+2 ADRENALINE", "DOUBLE GOLD"};
  for (int i = 0; i < 3; ++i) {
    Entity& picture = ui::rect(e, box, names[i], at({0, 20}, {400, 130}));
    Entity& icon = ui::rect(e, picture, "Icon", at({-120, 0}, {110, 110}));
    ui::sprite_image(icon, palette::kHudAccent, sprites[i], false);
    ui::label(e, picture, "Caption", at({70, 0}, {250, 60}), captions[i], palette::kHudHeadingSize + 2,
              engine::TextAnchor::MiddleLeft, palette::kHudText, engine::FontStyle::Bold);
    picture.set_active(false);
    pictures.emplace_back(&picture);
  }
  // The same call closes the no-video panels. It carries no hint of which panel was open, so the
  // handler has to cope with any of the four.
  ui::hud_button(e, box, results_names::kCollectButton, at({0, -124}, {280, 60}), "COLLECT", ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

Entity& no_video_panel(Scene& s, Entity& parent, const char* name) {
  engine::Engine& e = s.engine;
  mission::GameplayReward& reward = s.reward;
  Entity& panel = ui::stretch(e, parent, name);
  ui::dimmer(e, panel, palette::kHudDim);
  Entity& box = fitted_card(s, "Card", panel, {500, 250});
  ui::label(e, box, "Title", at({0, 70}, {460, 44}), "NO VIDEO RIGHT NOW", palette::kHudHeadingSize, engine::TextAnchor::MiddleCenter,
            palette::kHudText, engine::FontStyle::Bold);
  ui::label(e, box, "Body", at({0, 22}, {460, 30}), "Please try again in a moment.", palette::kHudBodySize,
            engine::TextAnchor::MiddleCenter, palette::kHudTextMuted);
  ui::hud_button(e, box, results_names::kNoVideoOkButton, at({0, -64}, {220, 56}), "OK", ButtonStyle::Primary,
             [&reward] { reward._CloseRewardPanels(); });
  panel.set_active(false);
  return panel;
}

void build_reward_overlay(Scene& s) {
  mission::GameplayReward& reward = s.reward;
  // The layer stays active but has no image or dimmer of its own, so nothing is drawn until one of
  // the four panels in it is shown. The offline and online sets are separate objects, each with
  // its own picture list.
  Entity& layer = ui::stretch(s.engine, s.canvas, kRewardOverlayName);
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
  Entity& root = ui::stretch(e, s.canvas, kLevelUpName);
  auto& screen = root.add<mission::LevelUpController>();
  auto& source = root.add<engine::SoundSource>();
  auto& animation = root.add<mission::LevelUpAnimation>();

  // Created without a parent, so showing or hiding the level-up root does not affect it; the
  // screen switches it through animationCamera. Clearing depth alone leaves the colours already
  // drawn in place, and its depth of 10 ranks it against the scene's other cameras.
  Entity& camera_object = e.create_entity("LevelUpCamera");
  camera_object.transform().set_position({0.0f, -500.0f, 0.0f});
  auto& camera = camera_object.add<engine::Camera>();
  camera.depth = 10.0f;
  camera.clear_flags = engine::Camera::ClearFlags::Depth;
  camera.culling_mask = 0;  // it draws the level-up canvas only
  camera_object.set_active(false);

  // The medal burst lies under the texts: veil, turning rays, medal.
  Entity& burst = ui::stretch(e, root, "MedalBurst");
  Entity& fade = ui::stretch(e, burst, "BackFade");
  ui::image(fade, glm::vec4(0.0f, 0.0f, 0.0f, 0.8f));
  // The rays and the medal share the centre (0, 40). At 560 against 210 the rays reach 175 past
  // the medal on each side, so they still show around it while turning.
  Entity& light = ui::rect(e, burst, "BackLight", at({0, 40}, {560, 560}));
  ui::sprite_image(light, glm::vec4(1.0f, 0.82f, 0.4f, 0.9f), "light_rays", false);
  Entity& medal = ui::rect(e, burst, "Medal", at({0, 40}, {210, 210}));
  ui::sprite_image(medal, palette::kHudAccent, "medal", false);
  auto& popup = burst.add<mission::LevelupPopup>();
  popup.medal = &medal;
  popup.backLight = &light;
  popup.backFade = &fade;
  auto& effect = burst.add<mission::LevelupEffect>();
  // Completes the chain that is closed further down: the animation holds the screen and the
  // effect, the effect holds the popup, and the popup holds the medal, rays and veil.
  effect._LevelupPopup = &popup;

  ui::label(e, root, "Title", at({0, 270}, {700, 70}), "LEVEL UP", palette::kHudTitleSize + 12, engine::TextAnchor::MiddleCenter,
            palette::kHudAccent, engine::FontStyle::Bold);
  ui::label(e, root, "PreviousCaption", at({-190, -120}, {200, 28}), "LEVEL", palette::kHudSmallSize,
            engine::TextAnchor::MiddleCenter, palette::kHudTextMuted, engine::FontStyle::Bold);
  screen.previousText = &ui::label(e, root, "PreviousText", at({-190, -170}, {200, 70}), "0", palette::kHudTitleSize + 8,
                                   engine::TextAnchor::MiddleCenter, palette::kHudTextMuted, engine::FontStyle::Bold);
  ui::label(e, root, "Arrow", at({0, -170}, {80, 70}), ">", palette::kHudTitleSize, engine::TextAnchor::MiddleCenter, palette::kHudText);
  ui::label(e, root, "NextCaption", at({190, -120}, {200, 28}), "LEVEL", palette::kHudSmallSize,
            engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  screen.nextText = &ui::label(e, root, "NextText", at({190, -170}, {200, 80}), "0", palette::kHudTitleSize + 20,
                               engine::TextAnchor::MiddleCenter, palette::kHudAccent, engine::FontStyle::Bold);
  ui::hud_button(e, root, kLevelUpContinueButtonName, at({0, -275}, {280, 62}), "CONTINUE", ButtonStyle::Primary,
             [&screen] { screen._ContinueButton(); });

  screen._canvas = s.canvas.find<engine::UiRoot>();
  screen.levelComplete = &complete_panel;
  screen.levelFail = &fail_panel;
  screen.animationCamera = &camera_object;
  screen.globalSource = &source;
  engine::Audio& audio = engine::Audio::of(e);
  // The second argument is the clip's length in seconds, so it has to be kept in step with the
  // sound of that name.
  screen.medal = audio.add_clip(kMedalClip, 1.2f);
  screen.previous = audio.add_clip(kPreviousClip, 0.5f);
  screen.next = audio.add_clip(kNextClip, 0.8f);
  screen.gameObjectsToHide.emplace_back(&health_canvas);
  animation.screen = &screen;
  animation.effect = &effect;
  // Stored as a question and not as a value, so the mode is looked up each time it is asked and a
  // change after the scene was built still counts. Mode number 1 is the arena.
  screen.arenaMode = [] { return frontend::MainMenuManager::modeNumber.get() == 1; };

  root.set_active(false);
  // The controller reaches the screen through this field, and the root was hidden just above, so
  // it stays out of sight until something activates it.
  s.controller.levelUp = &root;
}


}  // namespace scenes::gameplay_parts
