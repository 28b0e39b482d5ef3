// The home panel of the main menu. On a landscape window the title stands on the left and the
// actions on the right; on a portrait one they stack under a two-row top bar. Only the buttons
// whose screens this build has are made, and only the links that have an address.
#include "economy/player_level.hpp"
#include "frontend/currency_display.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/mode_selection.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_scene.hpp"

#include <array>
#include <vector>

namespace scenes::menu_parts {
namespace {

namespace names = main_menu_names;
using frontend::MainMenuManager;

// Builds the menu's home panel as a tree of UI entities and hands the menu manager the widgets it
// works with later. build_home is the way in: it stretches the panel over the canvas, then runs
// one builder per region with the shared Menu and the panel as parent. Regions register a
// landscape and a portrait placement, in that order, so the same entities move when the window
// changes shape. Button handlers capture the manager by reference, so it has to outlive the
// buttons; the Menu itself need not.
constexpr float kMargin = 48.0f;
// Has to hold the second row of a portrait window: the gold box ends at 84 + 56 = 140 and the
// callsign at 84 + 60 = 144.
constexpr float kBarHeightTall = 150.0f;
constexpr float kActionsWidth = 380.0f;
constexpr float kActionsGap = 40.0f;
constexpr float kTitleHeight = 240.0f;
constexpr float kHintHeight = 44.0f;
constexpr float kLinkWidth = 140.0f;
constexpr float kLinkGap = 10.0f;
constexpr float kTileWidth = 140.0f;
constexpr float kTileGap = 8.0f;
// Above the link row, on the right (or centred, on a portrait window).
constexpr float kOtherGamesBottom = 104.0f;

// The PlayerLevel on the badge keeps pointers to the number, the experience text and the fill made
// here, so none of the three may be destroyed while it still uses them.
void build_level_badge(Menu& m, Entity& bar) {
  Entity& badge = w::rect(m.engine, bar, "LevelBadge", top_left(24.0f, 12.0f, 330.0f, 60.0f));
  auto& level_badge = badge.add<economy::PlayerLevel>();
  Entity& medal = w::card(m.engine, badge, "Medal", top_left(0.0f, 0.0f, 60.0f, 60.0f), style::kAccentDim);
  level_badge.level = &m.label(medal, "LevelNumber", {{0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}}, "0",
                               style::kHeadingSize, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  m.label(badge, "LevelCaption", top_left(76.0f, 4.0f, 80.0f, 22.0f), "LEVEL", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  level_badge.experience = &m.label(badge, "Experience", top_left(160.0f, 4.0f, 126.0f, 22.0f), "0 / 440",
                                    style::kSmallSize, TextAnchor::MiddleRight, style::kTextMuted);
  m.label(badge, "ExperienceUnit", top_left(290.0f, 4.0f, 30.0f, 22.0f), "XP", style::kSmallSize - 4,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  Entity& track = w::panel(m.engine, badge, "ProgressTrack", top_left(76.0f, 36.0f, 240.0f, 12.0f), style::kPanelSunken);
  Entity& fill_object = w::stretch(m.engine, track, "ProgressFill");
  auto& fill = w::image(fill_object, style::kAccent, false);
  // With a horizontal fill the bar grows by its fill amount while its rect stays stretched over
  // the track, so progress never needs a new layout.
  fill.type = engine::ImageType::Filled;
  fill.fill_method = engine::FillMethod::Horizontal;
  fill.set_fill_amount(0.0f);
  level_badge.fillImage = &fill;
}

// Hangs from the bar's right edge. On a landscape window the offset of 144 leaves 16 units beside
// the quit button, which ends 24 + 104 = 128 from that edge. On a portrait one the box starts 84
// down, below the quit button that ends at 14 + 56 = 70.
void build_gold_display(Menu& m, Entity& bar) {
  Entity& box = w::card(m.engine, bar, "GoldDisplay", {{1.0f, 0.5f}, {-144.0f, 0.0f}, {220.0f, 56.0f}, {1.0f, 0.5f}},
                        style::kPanelSunken);
  w::adapt(box, Place{{1.0f, 0.5f}, {-144.0f, 0.0f}, {220.0f, 56.0f}, {1.0f, 0.5f}},
           Place{{1.0f, 1.0f}, {-24.0f, -84.0f}, {220.0f, 56.0f}, {1.0f, 1.0f}});
  w::icon(m.engine, box, "Coin", {{0.0f, 0.5f}, {14.0f, 0.0f}, {26.0f, 26.0f}, {0.0f, 0.5f}}, "icon_coin", style::kAccent);
  m.label(box, "GoldCaption", {{0.0f, 0.5f}, {48.0f, 0.0f}, {60.0f, 30.0f}, {0.0f, 0.5f}}, "GOLD", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  auto& display = box.add<frontend::CurrencyDisplay>();
  display.goldText = &m.label(box, "GoldValue", {{1.0f, 0.5f}, {-16.0f, 0.0f}, {96.0f, 30.0f}, {1.0f, 0.5f}}, "0",
                              style::kBodySize, TextAnchor::MiddleRight, style::kAccent, engine::FontStyle::Bold);
}

void build_top_bar(Menu& m, Entity& home) {
  MainMenuManager& mm = m.manager;
  Entity& bar = m.engine.create_entity("TopBar", &home);
  w::adapt(bar, Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, style::kBarHeight}},
           Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, kBarHeightTall}});
  w::image(bar, style::kPanel);
  w::line(m.engine, bar, "Rule", {{0.5f, 0.0f}, {0.0f, 0.0f}, {4000.0f, 2.0f}, {0.5f, 0.0f}}, style::kLine);
  build_level_badge(m, bar);

  // The callsign between the badge and the gold; under the badge on a portrait window.
  Entity& operative = m.engine.create_entity("Operative", &bar);
  // The insets depend on the neighbours' sizes. Landscape: the badge ends at 24 + 330 = 354, so
  // 378 clears it, and the gold box reaches 144 + 220 = 364 in from the right, so 380 clears that.
  // Portrait: the gold box reaches 24 + 220 = 244, cleared by 268. Widening either neighbour means
  // changing these too.
  w::adapt(operative, across(378.0f, 380.0f, 10.0f, 64.0f), across(24.0f, 268.0f, 84.0f, 60.0f));
  m.label_at(operative, "OperativeCaption", across(0.0f, 0.0f, 4.0f, 22.0f), "OPERATIVE", style::kSmallSize,
             TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  engine::Text& name = m.label_at(operative, "PlayerName", across(0.0f, 0.0f, 28.0f, 32.0f), "", style::kBodySize,
                                  TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  // Long callsigns shrink rather than spill.
  name.best_fit = true;
  name.min_size = 12;
  name.max_size = style::kBodySize;
  mm.playerName = &name;

  build_gold_display(m, bar);
  engine::Button& quit = m.button(bar, "QuitButton", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {104.0f, 56.0f}, {1.0f, 0.5f}},
                                  "QUIT", ButtonStyle::Ghost, [&mm] { mm._QuitButton(); }, style::kSmallSize + 2);
  w::adapt(quit.entity(), Place{{1.0f, 0.5f}, {-24.0f, 0.0f}, {104.0f, 56.0f}, {1.0f, 0.5f}},
           Place{{1.0f, 1.0f}, {-24.0f, -14.0f}, {104.0f, 56.0f}, {1.0f, 1.0f}});
}

void build_title(Menu& m, Entity& home) {
  Entity& title = m.engine.create_entity("TitleBlock", &home);
  // What the title leaves free on the right: 48 + 380 + 40 = 468 units.
  const float beside_actions = kMargin + kActionsWidth + kActionsGap;
  // On a landscape window the size offset is -(48 + 468) = -516, so the block stretches with the
  // window yet stops 40 short of the actions. On a portrait one it starts 150 + 80 = 230 down with
  // a margin on both sides.
  w::adapt(title,
           Placement{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}, {kMargin, 20.0f}, {-(kMargin + beside_actions), kTitleHeight}},
           Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -(kBarHeightTall + 80.0f)}, {-2.0f * kMargin, kTitleHeight}});
  // Weak, because the callback below keeps them for as long as the switch does; a label that has
  // gone by then yields null and is skipped.
  std::vector<engine::WeakRef<engine::Text>> lines;
  lines.emplace_back(&m.label_at(title, "Eyebrow", across(0.0f, 0.0f, 0.0f, 28.0f), "CAMPAIGN  /  20 MISSIONS  /  2 THEATRES",
                                 style::kSmallSize, TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold));
  lines.emplace_back(&m.label_at(title, "TitleTop", across(0.0f, 0.0f, 34.0f, 66.0f), "GRAYLOCK", 60,
                                 TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold));
  lines.emplace_back(&m.label_at(title, "TitleBottom", across(0.0f, 0.0f, 100.0f, 66.0f), "OPERATIVE", 60,
                                 TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold));
  lines.emplace_back(&m.label_at(title, "Tagline", across(0.0f, 0.0f, 176.0f, 60.0f),
                                 "Harbour depot at dusk. Desert outpost at noon.", style::kBodySize, TextAnchor::UpperLeft,
                                 style::kTextMuted));
  // Left-aligned beside the actions, centred above them.
  title.find<engine::UiAspectSwitch>()->on_switch = [lines](bool wide) {
    for (const auto& ref : lines)
      if (engine::Text* t = ref.get()) {
        // Only the horizontal half of the alignment changes, so the vertical half is read back
        // first. The tagline goes from UpperLeft to UpperCenter and back, and the other lines stay
        // in the middle; testing both upper values keeps this right after repeated switches.
        const bool upper = t->alignment == TextAnchor::UpperLeft || t->alignment == TextAnchor::UpperCenter;
        t->alignment = upper ? (wide ? TextAnchor::UpperLeft : TextAnchor::UpperCenter)
                             : (wide ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
      }
  };
}

void build_actions(Menu& m, Entity& home) {
  MainMenuManager& mm = m.manager;
  // The campaign is the one most players want; the other actions appear with their screens.
  struct Action {
    const char* name;
    const char* caption;
    std::function<void()> on_click;
    ButtonStyle look;
    float height;
    int font;
    /// Shares its row with the next half-width action (the loadout and the store).
    bool half = false;
  };
  // List order is screen order from top to bottom. The campaign is added without a condition, so
  // the list is never empty and the height sum below has a last gap to take off.
  std::vector<Action> actions = {{names::kCampaignButton, "CAMPAIGN", [&mm] { mm._OfflinePracticeButton(); },
                                  ButtonStyle::Primary, 84.0f, 32}};
  // Either screen is enough, since the handler tries the arena's mode selection first and falls
  // back to the manager when that answers false.
  if (m.screens.arena || m.screens.multiplayer)
    actions.push_back({names::kQuickPlayButton, "",
                       [&mm] {
                         // "Quick Play: Offline Practice" leads to the arena's mode selection.
                         if (!frontend::ModeSelection::OpenOfflinePractice(mm.engine())) mm._QuickPlayButton();
                       },
                       ButtonStyle::Secondary, 60.0f,
                       style::kBodySize - 2});
  if (m.screens.multiplayer)
    actions.push_back({names::kMultiplayerButton, "MULTIPLAYER", [&mm] { mm._MultiplayerButton(); },
                       ButtonStyle::Secondary, 60.0f, style::kBodySize});
  // The two halves must stay next to each other in the list. An action pushed between them would
  // break the pair and give each a full-width row.
  if (m.screens.store) {
    actions.push_back({"LoadoutButton", "LOADOUT", [&mm] { mm._LoadoutButton(); }, ButtonStyle::Secondary, 60.0f,
                       style::kBodySize, true});
    actions.push_back({"StoreButton", "STORE", [&mm] { mm._StoreButton(); }, ButtonStyle::Secondary, 60.0f,
                       style::kBodySize, true});
  }
  if (m.screens.settings)
    actions.push_back({"SettingsButton", "SETTINGS", [&mm] { mm._SettingButton(); }, ButtonStyle::Secondary, 60.0f,
                       style::kBodySize});
  if (m.screens.dailyBonus)
    actions.push_back({"DailyRewardButton", "DAILY REWARD", [&mm] { mm._DailyRewardButton(); }, ButtonStyle::Ghost,
                       60.0f, style::kBodySize});

  // The column is placed by its total height, so this pass has to group rows exactly as the layout
  // loop below does. With every screen present it gives 56 + 84 + 5 * 60 = 440 plus five gaps;
  // with the campaign alone, 140.
  float height = kHintHeight + 12.0f;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // A pair counts as one row. The sum takes the second half's height while the layout advances
    // by the first's, so both must be equally high, as they are at 60.
    if (actions[i].half && i + 1 < actions.size() && actions[i + 1].half) ++i;
    height += actions[i].height + style::kGap;
  }
  height -= style::kGap;
  Entity& column = m.engine.create_entity("Actions", &home);
  // The portrait offset repeats build_title's numbers: 150 + 80 + 240 puts the title's end at 470,
  // and the column starts 24 below it. Change the two together.
  w::adapt(column, Place{{1.0f, 0.5f}, {-kMargin, 20.0f}, {kActionsWidth, height}, {1.0f, 0.5f}},
           Place{{0.5f, 1.0f}, {0.0f, -(kBarHeightTall + 80.0f + kTitleHeight + 24.0f)}, {kActionsWidth, height},
                 {0.5f, 1.0f}});

  // First-visit hint right above the campaign button.
  Entity& arrow = w::panel(m.engine, column, "MainArrow", top_left(0.0f, 0.0f, kActionsWidth, kHintHeight), style::kAccentDim);
  m.label(arrow, "Hint", centred(0.0f, 0.0f, kActionsWidth - 16.0f, kHintHeight), "START HERE", style::kSmallSize,
          TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  // The hint is no control, so its image must not take presses; it stays hidden until it is
  // activated through the manager's mainArrow.
  arrow.find<engine::Image>()->catches_presses = false;
  arrow.set_active(false);
  mm.mainArrow = &arrow;

  // The hint's row is kept free even while it is hidden, so showing it doesn't move the buttons.
  float y = kHintHeight + 12.0f;
  const float half_width = (kActionsWidth - style::kGap) * 0.5f;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    Action& a = actions[i];
    // A half-width action without a partner right after it takes the whole row.
    const bool pair = a.half && i + 1 < actions.size() && actions[i + 1].half;
    // The handler is moved out of the list, so an action can be built only once; its name and
    // caption are plain pointers and stay readable afterwards.
    engine::Button& b = m.button(column, a.name, top_left(0.0f, y, pair ? half_width : kActionsWidth, a.height),
                                 a.caption, a.look, std::move(a.on_click), a.font);
    if (std::string_view(a.name) == names::kQuickPlayButton) mm.quickPlayText = w::caption_of(b.entity());
    if (pair) {
      // Advancing the index here consumes the partner, or the loop would make it a second time on
      // a row of its own.
      Action& next = actions[++i];
      m.button(column, next.name, top_left(half_width + style::kGap, y, half_width, next.height), next.caption,
               next.look, std::move(next.on_click), next.font);
    }
    y += a.height + style::kGap;
  }
}

void build_links(Menu& m, Entity& home) {
  MainMenuManager& mm = m.manager;
  struct Link {
    const char* name;
    const char* caption;
    // Refers to the string in the shared Menu, so a Link is only good while that Menu lives; the
    // table doesn't outlast this function.
    const std::string& address;
    std::function<void()> on_click;
  };
  const Link all[] = {
      {"RateButton", "RATE", m.links.ratePage, [&mm] { mm._RateButton(); }},
      {"ShareButton", "SHARE", m.links.sharePage, [&mm] { mm._ShareButton(); }},
      {"MoreButton", "MORE GAMES", m.links.moreGames, [&mm] { mm._MoreButton(); }},
      {"PrivacyPolicyButton", "PRIVACY", m.links.privacyPolicy, [&mm] { mm._PrivacyPolicyButton(); }},
  };
  // Points into the table above, whose entries don't move. The buttons get copies of the handlers,
  // so nothing refers to the table once this function returns.
  std::vector<const Link*> shown;
  for (const Link& l : all)
    if (!l.address.empty()) shown.push_back(&l);
  if (!shown.empty()) {
    // Exactly as wide as the links shown, which keeps a portrait row centred: four give 4 * 150 -
    // 10 = 590, two give 290.
    const float width = static_cast<float>(shown.size()) * (kLinkWidth + kLinkGap) - kLinkGap;
    Entity& links = m.engine.create_entity("Links", &home);
    w::adapt(links, Place{{0.0f, 0.0f}, {kMargin, 32.0f}, {width, 48.0f}, {0.0f, 0.0f}},
             Place{{0.5f, 0.0f}, {0.0f, 32.0f}, {width, 48.0f}, {0.5f, 0.0f}});
    for (std::size_t i = 0; i < shown.size(); ++i)
      m.button(links, shown[i]->name, top_left(static_cast<float>(i) * (kLinkWidth + kLinkGap), 0.0f, kLinkWidth, 48.0f),
               shown[i]->caption, ButtonStyle::Ghost, shown[i]->on_click, style::kSmallSize);
  }

  // The studio's other games, when there are any to point to.
  std::vector<int> games;
  // Keeps indices into the full list, because that index is what the manager is called with. If
  // only entries 0 and 2 have an address, their tiles fill slots 0 and 1, but the second is still
  // named with 2 and passes 2.
  for (int i = 0; i < static_cast<int>(m.links.otherGames.size()); ++i)
    if (!m.links.otherGames[static_cast<std::size_t>(i)].address.empty()) games.push_back(i);
  // Leaves before the caption is made, so no heading stands over an empty row; code added below
  // runs only when there is a game to show.
  if (games.empty()) return;
  // Room for three tiles however many there are: 3 * 148 - 8 = 436.
  const float width = std::max(3.0f * (kTileWidth + kTileGap) - kTileGap, 0.0f);
  Entity& promos = m.engine.create_entity(names::kOtherGames, &home);
  // The link row ends at 32 + 48 = 80 from the bottom, so a bottom edge of 104 leaves 24 units
  // between them.
  w::adapt(promos, Place{{1.0f, 0.0f}, {-kMargin, kOtherGamesBottom}, {width, 80.0f}, {1.0f, 0.0f}},
           Place{{0.5f, 0.0f}, {0.0f, kOtherGamesBottom}, {width, 80.0f}, {0.5f, 0.0f}});
  m.label(promos, "Caption", top_left(0.0f, 0.0f, width, 24.0f), "MORE FROM THE STUDIO", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  for (std::size_t k = 0; k < games.size(); ++k) {
    const int i = games[k];
    m.button(promos, "CrossPromotionButton" + std::to_string(i),
             top_left(static_cast<float>(k) * (kTileWidth + kTileGap), 32.0f, kTileWidth, 48.0f),
             m.links.otherGames[static_cast<std::size_t>(i)].title, ButtonStyle::Ghost,
             [&mm, i] { mm._CrossPromotionButton(i); }, style::kSmallSize);
  }
}

void build_link_notice(Menu& m, Entity& home) {
  Entity& notice = w::panel(m.engine, home, names::kLinkNotice, {{0.5f, 1.0f}, {0.0f, -100.0f}, {680.0f, 48.0f}, {0.5f, 1.0f}},
                            style::kPanelRaised);
  // Sits 16 below the bar in either shape. On a portrait window it covers 166 to 214, just above
  // the title's start at 230.
  w::adapt(notice, Place{{0.5f, 1.0f}, {0.0f, -(style::kBarHeight + 16.0f)}, {680.0f, 48.0f}, {0.5f, 1.0f}},
           Place{{0.5f, 1.0f}, {0.0f, -(kBarHeightTall + 16.0f)}, {680.0f, 48.0f}, {0.5f, 1.0f}});
  notice.find<engine::Image>()->catches_presses = false;
  engine::Text& text = m.label(notice, "Text", centred(0.0f, 0.0f, 656.0f, 44.0f), "", style::kSmallSize + 2,
                               TextAnchor::MiddleCenter, style::kText);
  text.best_fit = true;
  text.min_size = 10;
  text.max_size = style::kSmallSize + 2;
  // Starts hidden with an empty text; the manager gets both the panel and its label, so it can set
  // the words and show the notice.
  notice.set_active(false);
  m.manager.linkNotice = &notice;
  m.manager.linkNoticeText = &text;
}

}  // namespace

// The canvas is dereferenced unchecked, so it must be set in the Menu before this is called. The
// panel is returned because other builders, such as the campaign's, take it as an argument.
Entity& build_home(Menu& m) {
  Entity& home = w::stretch(m.engine, *m.canvas, "HomePanel");
  build_top_bar(m, home);
  build_title(m, home);
  build_actions(m, home);
  build_links(m, home);
  build_link_notice(m, home);
  return home;
}

}  // namespace scenes::menu_parts
