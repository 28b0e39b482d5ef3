/*
 * Builds the daily bonus window of the main menu and wires it to the components that run it. The
 * canvas holds two siblings: the panel, which carries the countdown, and a separate object with
 * the manager. The build creates the card, the day tiles and the buttons, hands pointers to them
 * to the manager and the timer, and at the end gives the menu both objects. Closing, claiming and
 * scrolling go to the manager, while watching a video goes to the timer.
 */
#include "scenes/daily_bonus_panel.hpp"

#include "economy/daily_bonus_item.hpp"
#include "economy/daily_bonus_manager.hpp"
#include "economy/time_manager.hpp"
#include "engine/ui/clip_area.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/panel_kit.hpp"

#include <string>

namespace scenes {
namespace {

namespace names = daily_bonus_names;
using namespace panel_kit;
using economy::DailyBonusManager;

// Over the store, under the loading panel and the rewarded video.
constexpr int kCanvasOrder = 30;
constexpr glm::vec2 kCardSize{1180.0f, 600.0f};
constexpr float kTileWidth = 420.0f;
constexpr float kTileHeight = 270.0f;

// What each day gives, as its tile says it.
struct DayLook {
  const char* reward;
  const char* icon;
};
// Indexed by day from 0, so it needs an entry for each of `DailyBonusManager::kDays`. These are
// display texts only; changing one does not change what is given.
constexpr DayLook kDays[] = {
    {"12 GOLD\n+2 GRENADES", "icon_grenade"},     {"15 GOLD\n+2 ADRENALINE", "icon_medkit"},
    {"15 GOLD\nBREAKER S6 FOR AN HOUR", "icon_gift"}, {"16 GOLD\n+3 GRENADES", "icon_grenade"},
    {"16 GOLD\n+3 ADRENALINE", "icon_medkit"},    {"18 GOLD\nGUTTER KNIFE TO KEEP", "icon_gift"},
    {"20 GOLD\nWARDEN S8 FOR THREE HOURS", "icon_gift"},
};

void day_tile(Kit& k, Entity& strip, DailyBonusManager& manager, int day) {
  const float x = DailyBonusManager::kTileSpacing * static_cast<float>(day) + 15.0f;
  // The margins fit the strip: 15 units above, 270 of tile and 15 below make its height of 300.
  Entity& tile = w::card(k.engine, strip, "Day" + std::to_string(day + 1), top_left(x, 15.0f, kTileWidth, kTileHeight),
                         style::kPanelRaised);
  // The tile's picture lets presses through, so it does not take them from what lies behind it.
  tile.find<engine::Image>()->catches_presses = false;
  auto& item = tile.add<economy::DailyBonusItem>();
  Entity& highlight = w::card(k.engine, tile, "Selected", centred(0.0f, 0.0f, kTileWidth, kTileHeight), style::kAccentDim);
  highlight.find<engine::Image>()->catches_presses = false;
  k.bold(highlight, "Today", top_left(24.0f, 20.0f, 200.0f, 22.0f), "TODAY", style::kSmallSize - 2, TextAnchor::MiddleLeft,
         style::kAccent);
  // Both this and the claimed mark start hidden and are handed to the day's item, which can then
  // show them.
  highlight.set_active(false);
  item.selected = &highlight;
  k.bold(tile, "Title", top_left(24.0f, 46.0f, 300.0f, 40.0f), "DAY " + std::to_string(day + 1), style::kHeadingSize);
  // 420 - 88 puts the icon at 332; with its 64 units it ends at 396, 24 short of the edge, the
  // same margin the text has on the left.
  w::icon(k.engine, tile, "Icon", top_left(kTileWidth - 88.0f, 30.0f, 64.0f, 64.0f), kDays[day].icon, style::kAccent);
  k.label(tile, "Reward", top_left(24.0f, 110.0f, kTileWidth - 48.0f, 80.0f), kDays[day].reward, style::kBodySize - 2,
          TextAnchor::UpperLeft, style::kText, engine::FontStyle::Bold);
  Entity& mark = w::rect(k.engine, tile, "Awarded", top_left(24.0f, 206.0f, 200.0f, 40.0f));
  w::icon(k.engine, mark, "Check", top_left(0.0f, 6.0f, 28.0f, 28.0f), "icon_check", style::kSuccess);
  k.bold(mark, "Text", top_left(38.0f, 0.0f, 160.0f, 40.0f), "CLAIMED", style::kSmallSize, TextAnchor::MiddleLeft,
         style::kSuccess);
  mark.set_active(false);
  item.awarded = &mark;
  // Slot and tile share the same day number, so the manager's array must have room for each day
  // built.
  manager.dailyBonusItems[static_cast<std::size_t>(day)] = &item;
}

}  // namespace

DailyBonusParts build_daily_bonus_panel(engine::Engine& engine, frontend::MainMenuManager& menu,
                                        engine::SoundSource& effects) {
  Kit k{engine};
  Entity& canvas = w::canvas(engine, names::kCanvas, kCanvasOrder);
  canvas.add<frontend::FitCanvas>();
  Entity& panel = w::fill(engine, canvas, names::kPanel, style::kScrim);
  auto& timer = panel.add<economy::TimeManager>();
  // The manager sits beside the panel and not inside it, so either can be switched on or off
  // without the other.
  Entity& manager_object = engine.create_entity(names::kManager, &canvas);
  auto& manager = manager_object.add<DailyBonusManager>();
  manager.timeManager = &timer;
  manager.dailyBonusPanel = &panel;
  manager.audioPlay = &effects;
  manager.otherClip = engine::make_sound_clip("ui/click", 0.12f);

  Entity& card = w::card(engine, panel, "Card", centred(0.0f, 0.0f, kCardSize.x, kCardSize.y), style::kPanelOpaque);
  w::line(engine, card, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kCardSize.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  k.bold(card, "Eyebrow", top_left(32.0f, 24.0f, 400.0f, 22.0f), "EVERY DAY, A LITTLE MORE", style::kSmallSize,
         TextAnchor::MiddleLeft, style::kAccent);
  k.bold(card, "Title", top_left(32.0f, 48.0f, 600.0f, 50.0f), "DAILY BONUS", style::kTitleSize - 4);
  engine::Button& close = k.button(card, main_menu_names::kCloseDailyRewardButton,
                                   {{1.0f, 1.0f}, {-24.0f, -24.0f}, {56.0f, 56.0f}, {1.0f, 1.0f}}, "", ButtonStyle::Ghost,
                                   [&manager] { manager._CloseButton(); });
  w::icon(engine, close.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);

  // The strip of day tiles in a clipped window, with arrows to look along it.
  Entity& window = w::rect(engine, card, "Days", top_left(90.0f, 112.0f, kCardSize.x - 180.0f, 300.0f));
  // The window is 1180 - 180 = 1000 units wide, room for two whole tiles of 420; the rest of the
  // strip is cut off until it is scrolled.
  window.add<engine::ClipArea>();
  // The 7 is written out here, so a changed number of days needs this width, the manager's `kDays`
  // and the tile texts changed together.
  Entity& strip = w::rect(engine, window, "Content",
                          {{0.0f, 0.5f}, {0.0f, 0.0f}, {DailyBonusManager::kTileSpacing * 7.0f, 300.0f}, {0.0f, 0.5f}});
  for (int day = 0; day < DailyBonusManager::kDays; ++day) day_tile(k, strip, manager, day);
  manager.content = &strip;
  k.button(card, "EarlierDaysButton", top_left(24.0f, 232.0f, 52.0f, 60.0f), "<", ButtonStyle::Secondary,
           [&manager] { manager.ScrollDays(-1); }, style::kHeadingSize);
  // Starts at 1104, 14 units right of the window's edge at 1090, just as the other arrow ends 14
  // units left of the window.
  k.button(card, "LaterDaysButton", top_left(kCardSize.x - 76.0f, 232.0f, 52.0f, 60.0f), ">", ButtonStyle::Secondary,
           [&manager] { manager.ScrollDays(1); }, style::kHeadingSize);

  // Today's wait and the two ways past it.
  manager.timeCaption = &k.label(card, "TimeCaption", top_left(32.0f, 440.0f, 400.0f, 24.0f), "TODAY'S REWARD IN",
                                 style::kSmallSize - 2, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  timer.timeText = &k.bold(card, names::kTimeText, top_left(32.0f, 466.0f, 400.0f, 60.0f), "0:00:00", style::kTitleSize);
  // The timer and the manager share one label, so the timer's pointer has to be set first.
  manager.timeText = timer.timeText;
  Entity& claim = k.button(card, names::kClaimButton, top_left(kCardSize.x - 332.0f, 452.0f, 300.0f, 80.0f), "CLAIM",
                           ButtonStyle::Primary, [&manager] { manager._Claim(); }, style::kHeadingSize)
                      .entity();
  // Spans 488 to 828, which leaves 20 units to the claim button at 848.
  Entity& watch = k.button(card, names::kWatchVideoButton, top_left(kCardSize.x - 692.0f, 452.0f, 340.0f, 80.0f),
                           "SKIP THE WAIT: WATCH A VIDEO", ButtonStyle::Secondary, [&timer] { timer.WatchVideoButton(); },
                           style::kSmallSize)
                      .entity();
  claim.set_active(false);
  watch.set_active(false);
  manager.claimButton = &claim;
  manager.watchVideoButton = &watch;

  Entity& no_video = k.dialog(panel, "NoVideoPanel", {520.0f, 280.0f}, "NO VIDEO RIGHT NOW",
                              "There is no video to watch at the moment. The countdown goes on.");
  // A weak reference, so a press after the dialog is gone finds null and does nothing.
  const engine::WeakRef<Entity> no_video_ref = &no_video;
  k.button(w::modal_card(no_video), "CloseNoVideoButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {200.0f, 60.0f}, {1.0f, 0.0f}},
           "OK", ButtonStyle::Primary, [no_video_ref] {
             if (Entity* p = no_video_ref.get()) p->set_active(false);
           });
  timer.noVideoPanel = &no_video;

  // Deactivated only after everything is wired, so the menu gets two complete but closed objects.
  manager_object.set_active(false);
  panel.set_active(false);
  menu.dailyBonusManager = &manager_object;
  menu.dailyRewardPanel = &panel;
  // The names are nearly the same: this one is the component, `dailyBonusManager` the object that
  // carries it.
  menu._dailyBonusManager = &manager;
  return {&panel, &manager_object};
}

}  // namespace scenes
