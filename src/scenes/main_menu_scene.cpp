#include "scenes/main_menu_scene.hpp"

#include "campaign/level_manager.hpp"
#include "campaign/level_selection.hpp"
#include "campaign/mission_controller.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "economy/player_level.hpp"
#include "economy/rental_watch.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/currency_display.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/loading_manager.hpp"
#include "frontend/lobby_stand_in.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/menu_style.hpp"
#include "frontend/popup.hpp"
#include "frontend/widget_factory.hpp"
#include "rewards/video_ads_manager.hpp"
#include "scenes/daily_bonus_panel.hpp"
#include "scenes/level_table.hpp"
#include "scenes/offers_panel.hpp"
#include "scenes/store_panel.hpp"

#include <array>
#include <functional>
#include <string>

namespace scenes {
namespace {

namespace style = frontend::style;
namespace w = frontend::widgets;
namespace names = main_menu_names;
using engine::Entity;
using engine::TextAnchor;
using frontend::MainMenuManager;
using w::ButtonStyle;
using w::Place;

constexpr int kLevelButtonCount = kCampaignSlotCount;
constexpr float kLevelSpacing = 220.0f;
constexpr glm::vec2 kLevelCardSize{150.0f, 176.0f};
constexpr glm::vec2 kBriefingSize{600.0f, 600.0f};

/// Placed by the top-left corner, `x` right and `y` down from the parent's top-left corner.
Place top_left(float x, float y, float width, float height) { return {{0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f}}; }
/// Placed by the centre, offset from the parent's centre.
Place centred(float x, float y, float width, float height) { return {{0.5f, 0.5f}, {x, y}, {width, height}}; }

void set_layout(Entity& object, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 pivot, glm::vec2 position,
                glm::vec2 size) {
  engine::UiRect::of(object).set_layout(anchor_min, anchor_max, pivot, position, size);
}

/// A popup behaviour that unfolds a panel vertically and folds it away when the panel switch closes it.
frontend::Popup& add_popup(Entity& panel) {
  auto& popup = panel.add<frontend::Popup>();
  popup.doScaleY = true;
  popup.dropAnimation = true;
  return popup;
}

/// Everything the builders share while the scene is made.
struct Menu {
  engine::Engine& engine;
  MainMenuManager& manager;
  engine::SoundSource& effects;
  Entity* canvas = nullptr;

  engine::Button& button(Entity& parent, std::string name, const Place& place, std::string caption,
                         ButtonStyle look, std::function<void()> on_click, int font_size = style::kBodySize) {
    engine::Button& b = w::button(engine, parent, std::move(name), place, std::move(caption), look, font_size);
    b.on_click.add_listener(std::move(on_click));
    return b;
  }
  engine::Text& label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                      TextAnchor alignment = TextAnchor::MiddleLeft, glm::vec4 color = style::kText,
                      engine::FontStyle font = engine::FontStyle::Normal) {
    return w::label(engine, parent, std::move(name), place, std::move(text), size, alignment, color, font);
  }
  /// A modal dialog (scrim and card) with a title and a body line; answers the scrim.
  Entity& dialog(Entity& parent, std::string name, glm::vec2 size, std::string title, std::string body) {
    Entity& scrim = w::modal(engine, parent, std::move(name), size);
    Entity& card = w::modal_card(scrim);
    label(card, "Title", top_left(32.0f, 28.0f, size.x - 64.0f, 40.0f), std::move(title), style::kHeadingSize,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
    label(card, "Body", top_left(32.0f, 80.0f, size.x - 64.0f, 60.0f), std::move(body), style::kBodySize - 2,
          TextAnchor::UpperLeft, style::kTextMuted);
    return scrim;
  }
};

// ---------------------------------------------------------------------------------------------
// Home (panel 1)

void build_level_badge(Menu& m, Entity& bar) {
  Entity& badge = w::rect(m.engine, bar, "LevelBadge", top_left(24.0f, 12.0f, 330.0f, 60.0f));
  auto& level_badge = badge.add<economy::PlayerLevel>();
  Entity& medal = w::card(m.engine, badge, "Medal", top_left(0.0f, 0.0f, 60.0f, 60.0f), style::kAccentDim);
  level_badge.level = &m.label(medal, "LevelNumber", {{0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}}, "0",
                               style::kHeadingSize, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  m.label(badge, "LevelCaption", top_left(76.0f, 4.0f, 90.0f, 22.0f), "LEVEL", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  level_badge.experience = &m.label(badge, "Experience", top_left(166.0f, 4.0f, 150.0f, 22.0f), "0 / 440",
                                    style::kSmallSize, TextAnchor::MiddleRight, style::kTextMuted);
  Entity& track = w::panel(m.engine, badge, "ProgressTrack", top_left(76.0f, 36.0f, 240.0f, 12.0f),
                               style::kPanelSunken);
  Entity& fill_object = w::stretch(m.engine, track, "ProgressFill");
  auto& fill = w::image(fill_object, style::kAccent, false);
  fill.type = engine::ImageType::Filled;
  fill.fill_method = engine::FillMethod::Horizontal;
  fill.set_fill_amount(0.0f);
  level_badge.fillImage = &fill;
}

void build_gold_display(Menu& m, Entity& parent, const Place& place) {
  Entity& box = w::card(m.engine, parent, "GoldDisplay", place, style::kPanelSunken);
  w::icon(m.engine, box, "Coin", {{0.0f, 0.5f}, {14.0f, 0.0f}, {26.0f, 26.0f}, {0.0f, 0.5f}}, "icon_coin", style::kAccent);
  m.label(box, "GoldCaption", {{0.0f, 0.5f}, {48.0f, 0.0f}, {70.0f, 30.0f}, {0.0f, 0.5f}}, "GOLD", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  auto& display = box.add<frontend::CurrencyDisplay>();
  display.goldText = &m.label(box, "GoldValue", {{1.0f, 0.5f}, {-16.0f, 0.0f}, {120.0f, 30.0f}, {1.0f, 0.5f}}, "0",
                              style::kBodySize, TextAnchor::MiddleRight, style::kAccent, engine::FontStyle::Bold);
}

Entity& build_home(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& home = w::stretch(m.engine, *m.canvas, "HomePanel");

  // Top bar: level, player name, gold and the settings and quit buttons.
  Entity& bar = m.engine.create_entity("TopBar", &home);
  set_layout(bar, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, style::kBarHeight});
  w::image(bar, style::kPanel);
  w::line(m.engine, bar, "Rule", {{0.5f, 0.0f}, {0.0f, 0.0f}, {4000.0f, 2.0f}, {0.5f, 0.0f}}, style::kLine);
  build_level_badge(m, bar);
  m.label(bar, "OperativeCaption", top_left(384.0f, 16.0f, 260.0f, 22.0f), "OPERATIVE", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  mm.playerName = &m.label(bar, "PlayerName", top_left(384.0f, 40.0f, 300.0f, 30.0f), "", style::kBodySize,
                           TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  build_gold_display(m, bar, {{1.0f, 0.5f}, {-356.0f, 0.0f}, {220.0f, 56.0f}, {1.0f, 0.5f}});
  m.button(bar, "SettingsButton", {{1.0f, 0.5f}, {-144.0f, 0.0f}, {196.0f, 56.0f}, {1.0f, 0.5f}}, "SETTINGS",
           ButtonStyle::Secondary, [&mm] { mm._SettingButton(); }, style::kSmallSize + 2);
  m.button(bar, "QuitButton", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {104.0f, 56.0f}, {1.0f, 0.5f}}, "QUIT", ButtonStyle::Ghost,
           [&mm] { mm._QuitButton(); }, style::kSmallSize + 2);

  // Title block on the left.
  Entity& title = w::rect(m.engine, home, "TitleBlock", {{0.0f, 0.5f}, {80.0f, 70.0f}, {600.0f, 220.0f}, {0.0f, 0.5f}});
  m.label(title, "Eyebrow", top_left(0.0f, 0.0f, 600.0f, 28.0f), "CAMPAIGN  /  20 MISSIONS  /  2 THEATRES",
          style::kSmallSize, TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.label(title, "TitleTop", top_left(0.0f, 34.0f, 600.0f, 70.0f), "GRAYLOCK", 64, TextAnchor::MiddleLeft,
          style::kText, engine::FontStyle::Bold);
  m.label(title, "TitleBottom", top_left(0.0f, 100.0f, 600.0f, 70.0f), "OPERATIVE", 64, TextAnchor::MiddleLeft,
          style::kAccent, engine::FontStyle::Bold);
  m.label(title, "Tagline", top_left(0.0f, 180.0f, 600.0f, 34.0f), "Harbour depot at dusk. Desert outpost at noon.",
          style::kBodySize, TextAnchor::MiddleLeft, style::kTextMuted);

  // The action column on the right; the campaign is the one most players want.
  Entity& actions = w::rect(m.engine, home, "Actions", {{1.0f, 0.5f}, {-80.0f, -10.0f}, {440.0f, 420.0f}, {1.0f, 0.5f}});
  m.button(actions, names::kCampaignButton, top_left(0.0f, 0.0f, 440.0f, 84.0f), "CAMPAIGN", ButtonStyle::Primary,
           [&mm] { mm._OfflinePracticeButton(); }, 32);
  engine::Button& quick = m.button(actions, names::kQuickPlayButton, top_left(0.0f, 100.0f, 440.0f, 60.0f), "",
                                   ButtonStyle::Secondary, [&mm] { mm._QuickPlayButton(); }, style::kBodySize - 2);
  mm.quickPlayText = w::caption_of(quick.entity());
  m.button(actions, names::kMultiplayerButton, top_left(0.0f, 176.0f, 440.0f, 60.0f), "MULTIPLAYER",
           ButtonStyle::Secondary, [&mm] { mm._MultiplayerButton(); });
  m.button(actions, "LoadoutButton", top_left(0.0f, 252.0f, 212.0f, 60.0f), "LOADOUT", ButtonStyle::Secondary,
           [&mm] { mm._LoadoutButton(); });
  m.button(actions, "StoreButton", top_left(228.0f, 252.0f, 212.0f, 60.0f), "STORE", ButtonStyle::Secondary,
           [&mm] { mm._StoreButton(); });
  m.button(actions, "DailyRewardButton", top_left(0.0f, 328.0f, 440.0f, 60.0f), "DAILY REWARD", ButtonStyle::Ghost,
           [&mm] { mm._DailyRewardButton(); });

  // First-visit hint beside the campaign button.
  Entity& arrow = w::panel(m.engine, home, "MainArrow", {{1.0f, 0.5f}, {-536.0f, 158.0f}, {170.0f, 44.0f}, {1.0f, 0.5f}},
                               style::kAccentDim);
  m.label(arrow, "Hint", {{0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 40.0f}}, "START HERE  >", style::kSmallSize,
          TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  arrow.find<engine::Image>()->catches_presses = false;
  arrow.set_active(false);
  mm.mainArrow = &arrow;

  // Bottom row: links on the left, the studio's other games on the right.
  Entity& links = w::rect(m.engine, home, "Links", {{0.0f, 0.0f}, {80.0f, 32.0f}, {560.0f, 48.0f}, {0.0f, 0.0f}});
  const std::array<std::pair<const char*, std::function<void()>>, 4> link_buttons = {{
      {"RATE", [&mm] { mm._RateButton(); }},
      {"SHARE", [&mm] { mm._ShareButton(); }},
      {"MORE GAMES", [&mm] { mm._MoreButton(); }},
      {"PRIVACY", [&mm] { mm._PrivacyPolicyButton(); }},
  }};
  const std::array<const char*, 4> link_names = {"RateButton", "ShareButton", "MoreButton", "PrivacyPolicyButton"};
  for (std::size_t i = 0; i < link_buttons.size(); ++i)
    m.button(links, link_names[i], top_left(static_cast<float>(i) * 140.0f, 0.0f, 128.0f, 48.0f), link_buttons[i].first,
             ButtonStyle::Ghost, link_buttons[i].second, style::kSmallSize);

  Entity& promos = w::rect(m.engine, home, "OtherGames", {{1.0f, 0.0f}, {-80.0f, 32.0f}, {440.0f, 80.0f}, {1.0f, 0.0f}});
  m.label(promos, "Caption", top_left(0.0f, 0.0f, 440.0f, 24.0f), "MORE FROM THE STUDIO", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  const std::array<const char*, 3> promo_titles = {"Harbour Run", "Dustline", "Iron Orchard"};
  for (int i = 0; i < 3; ++i)
    m.button(promos, "CrossPromotionButton" + std::to_string(i),
             top_left(static_cast<float>(i) * 148.0f, 32.0f, 140.0f, 48.0f), promo_titles[static_cast<std::size_t>(i)],
             ButtonStyle::Ghost, [&mm, i] { mm._CrossPromotionButton(i); }, style::kSmallSize);
  return home;
}

// ---------------------------------------------------------------------------------------------
// Campaign entry (panel 5): level list and briefing

void build_level_card(Menu& m, Entity& content, int slot) {
  const std::string name = std::to_string(slot + 1);
  Entity& card = w::card(m.engine, content, name,
                             {{0.0f, 0.5f}, {kLevelSpacing * 0.5f + kLevelSpacing * static_cast<float>(slot), 0.0f},
                              kLevelCardSize, {0.5f, 0.5f}},
                             style::kPanelSunken);
  card.add<engine::Button>();

  // Empty star slots, then the three filled marks the catalogue earns (named as the list expects).
  for (int s = 0; s < 3; ++s) {
    const Place at{{0.5f, 1.0f}, {-30.0f + 30.0f * static_cast<float>(s), -22.0f}, {24.0f, 24.0f}};
    const std::string suffix = s == 0 ? "" : " (" + std::to_string(s) + ")";
    w::icon(m.engine, card, "StarSlot" + suffix, at, "icon_star", style::kLine);
    w::icon(m.engine, card, "FilledStar" + suffix, at, "icon_star", style::kAccent).set_active(false);
  }
  m.label(card, "Text", {{0.5f, 0.5f}, {0.0f, 10.0f}, {kLevelCardSize.x, 56.0f}}, name, 48, TextAnchor::MiddleCenter,
          style::kText, engine::FontStyle::Bold);
  const CampaignSlot* row = campaign_slot(slot);
  const bool harbour = !row || row->environment == "env1";
  m.label(card, "Theatre", {{0.5f, 0.0f}, {0.0f, 42.0f}, {kLevelCardSize.x, 20.0f}, {0.5f, 0.0f}},
          harbour ? "HARBOUR" : "DESERT", style::kSmallSize - 4, TextAnchor::MiddleCenter, style::kTextMuted,
          engine::FontStyle::Bold);

  Entity& locked = w::panel(m.engine, card, "Locked", {{0.5f, 0.0f}, {0.0f, 0.0f}, {kLevelCardSize.x, 34.0f}, {0.5f, 0.0f}},
                                style::kLocked);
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
  for (std::size_t i = 0; i < edges.size(); ++i) w::line(m.engine, marker, "Edge" + std::to_string(i), edges[i], style::kAccent);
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
  Entity& chip = w::panel(m.engine, card, std::move(name), top_left(12.0f, 34.0f, 152.0f, 36.0f), style::kPanelRaised);
  chip.find<engine::Image>()->catches_presses = false;
  w::line(m.engine, chip, "Accent", {{0.0f, 0.5f}, {0.0f, 0.0f}, {4.0f, 36.0f}, {0.0f, 0.5f}}, style::kAccent);
  m.label(chip, "Kind", {{0.0f, 0.5f}, {14.0f, 0.0f}, {134.0f, 36.0f}, {0.0f, 0.5f}}, std::move(kind), style::kSmallSize,
          TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  chip.set_active(false);
  return chip;
}

struct WeaponSlotWidgets {
  Entity* card;
  engine::Text* name;
  engine::Text* power;
};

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

SupplyTile supply_tile(Menu& m, Entity& briefing, std::string name, float x, std::string caption,
                       std::string_view icon, std::function<void()> on_add) {
  Entity& tile = w::card(m.engine, briefing, name, top_left(x, 436.0f, 176.0f, 70.0f), style::kPanelSunken);
  w::icon(m.engine, tile, "Icon", top_left(10.0f, 10.0f, 20.0f, 20.0f), icon, style::kAccent);
  m.label(tile, "Caption", top_left(36.0f, 8.0f, 90.0f, 24.0f), std::move(caption), style::kSmallSize - 5,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  engine::Text& count = m.label(tile, "Count", top_left(12.0f, 34.0f, 110.0f, 28.0f), "0 Owned", style::kSmallSize + 2,
                                TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.button(tile, name + "AddButton", {{1.0f, 0.5f}, {-10.0f, 0.0f}, {48.0f, 48.0f}, {1.0f, 0.5f}}, "+",
           ButtonStyle::Secondary, std::move(on_add), style::kHeadingSize);
  return {&count};
}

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
  Entity& panel = w::card(m.engine, parent, content.name, {{1.0f, 0.5f}, {-24.0f, 0.0f}, kBriefingSize, {1.0f, 0.5f}},
                              style::kPanelOpaque);
  w::line(m.engine, panel, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kBriefingSize.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(panel, "Eyebrow", top_left(32.0f, 28.0f, 400.0f, 22.0f), "SUPPLIES", style::kSmallSize, TextAnchor::MiddleLeft,
          style::kAccent, engine::FontStyle::Bold);
  m.label(panel, "Title", top_left(32.0f, 54.0f, 440.0f, 44.0f), content.title, style::kTitleSize - 8,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  engine::Button& close_button =
      m.button(panel, std::string(content.name) + "CloseButton", {{1.0f, 1.0f}, {-24.0f, -24.0f}, {56.0f, 56.0f}, {1.0f, 1.0f}},
               "", ButtonStyle::Ghost, std::move(close), style::kBodySize);
  w::icon(m.engine, close_button.entity(), "Icon", centred(0.0f, 0.0f, 24.0f, 24.0f), "icon_close", style::kText);
  m.label(panel, "Body", top_left(32.0f, 116.0f, 536.0f, 80.0f), content.body, style::kBodySize - 2, TextAnchor::UpperLeft,
          style::kTextMuted);
  owned_label = &m.label(panel, "Owned", top_left(32.0f, 206.0f, 536.0f, 32.0f), "0 Owned", style::kBodySize,
                         TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);

  const auto pack = [&](const char* name, float y, const char* caption, int price, std::function<void()> on_click,
                        ButtonStyle look) {
    engine::Button& b = m.button(panel, std::string(content.name) + name, top_left(32.0f, y, 536.0f, 88.0f), "", look,
                                 std::move(on_click));
    Entity& o = b.entity();
    const glm::vec4 ink = look == ButtonStyle::Primary ? style::kOnAccent : style::kText;
    m.label(o, "Pack", {{0.0f, 0.5f}, {24.0f, 0.0f}, {300.0f, 40.0f}, {0.0f, 0.5f}}, caption, style::kHeadingSize - 2,
            TextAnchor::MiddleLeft, ink, engine::FontStyle::Bold);
    m.label(o, "Price", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {200.0f, 40.0f}, {1.0f, 0.5f}}, std::to_string(price) + " GOLD",
            style::kBodySize, TextAnchor::MiddleRight, ink, engine::FontStyle::Bold);
  };
  pack("BuyMinButton", 268.0f, content.one, content.price_one, std::move(buy_one), ButtonStyle::Secondary);
  pack("BuyMaxButton", 372.0f, content.six, content.price_six, std::move(buy_six), ButtonStyle::Primary);
  m.label(panel, "Note", top_left(32.0f, 488.0f, 536.0f, 60.0f), "The pack of six saves gold. Supplies carry over into every mission.",
          style::kSmallSize, TextAnchor::UpperLeft, style::kTextMuted);
  panel.set_active(false);
  return panel;
}

struct CampaignPanel {
  Entity* panel;
  campaign::MissionController* briefing;
  campaign::LevelManager* levels;
};

CampaignPanel build_campaign(Menu& m, Entity& home, Entity& loading_panel) {
  MainMenuManager& mm = m.manager;
  Entity& panel = w::fill(m.engine, *m.canvas, "CampaignPanel", style::kBackground);
  add_popup(panel);
  auto& levels = panel.add<campaign::LevelManager>();

  // The map area below the header; the level list and the briefing live on one object.
  Entity& list_object = m.engine.create_entity(names::kLevelSelection, &panel);
  set_layout(list_object, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -style::kBarHeight * 0.5f},
             {0.0f, -style::kBarHeight});
  for (int i = 0; i < 5; ++i)
    w::line(m.engine, list_object, "GridLine" + std::to_string(i),
            {{0.5f, 0.5f}, {0.0f, -240.0f + 120.0f * static_cast<float>(i)}, {4000.0f, 1.0f}}, style::kBackgroundBand);
  auto& selection = list_object.add<campaign::LevelSelection>();
  auto& briefing = list_object.add<campaign::MissionController>();

  Entity& strip = w::rect(m.engine, list_object, "MenuContainer",
                              {{0.0f, 0.5f},
                               {campaign::LevelSelection::kSelectedOffset.x - kLevelSpacing * 0.5f, 0.0f},
                               {kLevelSpacing * kLevelButtonCount, 520.0f},
                               {0.0f, 0.5f}});
  // The route line sits beside the cards, not among them: the list's children are the level cards only.
  w::line(m.engine, strip, "Route", {{0.0f, 0.5f}, {kLevelSpacing * 0.5f, 0.0f},
                                     {kLevelSpacing * (kLevelButtonCount - 1), 4.0f}, {0.0f, 0.5f}},
          style::kLine);
  Entity& content = w::rect(m.engine, strip, names::kLevelContent,
                                {{0.0f, 0.5f}, {0.0f, 0.0f}, {kLevelSpacing * kLevelButtonCount, 520.0f}, {0.0f, 0.5f}});
  for (int slot = 0; slot < kLevelButtonCount; ++slot) build_level_card(m, content, slot);
  Entity& marker = build_marker(m, strip);

  // The briefing on the right half, so presses on it never count as presses on the map.
  Entity& card = w::card(m.engine, list_object, names::kBriefing,
                             {{1.0f, 0.5f}, {-24.0f, 0.0f}, kBriefingSize, {1.0f, 0.5f}}, style::kPanelOpaque);
  w::line(m.engine, card, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kBriefingSize.x - 20.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(card, "Eyebrow", top_left(24.0f, 20.0f, 300.0f, 22.0f), "MISSION BRIEFING", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.label(card, "CashCaption", top_left(330.0f, 18.0f, 60.0f, 26.0f), "CASH", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.cashText = &m.label(card, "Cash", top_left(386.0f, 18.0f, 60.0f, 26.0f), "0", style::kSmallSize + 2,
                               TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.label(card, "GoldCaption", top_left(450.0f, 18.0f, 60.0f, 26.0f), "GOLD", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.goldText = &m.label(card, "Gold", top_left(506.0f, 18.0f, 70.0f, 26.0f), "0", style::kSmallSize + 2,
                               TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  m.label(card, "ObjectivesCaption", top_left(24.0f, 60.0f, 300.0f, 20.0f), "OBJECTIVES", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.mission1 = &m.label(card, "Mission1", top_left(24.0f, 84.0f, 552.0f, 58.0f), "", style::kBodySize,
                               TextAnchor::UpperLeft, style::kText, engine::FontStyle::Bold);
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
  briefing.secondaryWeapon = secondary.card;
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 4>{
           {{"Mini1", "MINIGUN"}, {"Rifle1", "ASSAULT RIFLE"}, {"Rifle2", "BATTLE RIFLE"}, {"Mini2", "HEAVY MINIGUN"}}})
    briefing.primaryWeapons.emplace_back(&weapon_picture(m, *primary.card, name, kind));
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 4>{
           {{"ShotGun1", "SHOTGUN"}, {"ShotGun2", "AUTO SHOTGUN"}, {"Sniper1", "SNIPER RIFLE"}, {"Sniper2", "MARKSMAN"}}})
    briefing.secondaryWeapons.emplace_back(&weapon_picture(m, *secondary.card, name, kind));
  for (const auto& [name, kind] : std::array<std::pair<const char*, const char*>, 3>{
           {{"Pistol1", "PISTOL"}, {"Pistol2", "HEAVY PISTOL"}, {"Melee1", "KNIFE"}}})
    briefing.supportWeapons.emplace_back(&weapon_picture(m, *support.card, name, kind));

  w::line(m.engine, card, "Divider2", top_left(24.0f, 400.0f, 552.0f, 1.0f), style::kLine);
  m.label(card, "SuppliesCaption", top_left(24.0f, 410.0f, 300.0f, 20.0f), "SUPPLIES", style::kSmallSize - 2,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  briefing.SecondChanceCount =
      supply_tile(m, card, "SecondChanceTile", 24.0f, "2ND CHANCE", "icon_heart", [&briefing] { briefing.OnSecondChance(); }).count;
  briefing.gernadeCount = supply_tile(m, card, "GrenadeTile", 212.0f, "GRENADES", "icon_grenade", [&briefing] { briefing.OnGernade(); }).count;
  briefing.injectionCount =
      supply_tile(m, card, "InjectionTile", 400.0f, "ADRENALINE", "icon_medkit", [&briefing] { briefing.OnInjection(); }).count;

  m.button(card, "BriefingStoreButton", top_left(24.0f, 522.0f, 176.0f, 60.0f), "STORE", ButtonStyle::Secondary,
           [&briefing] { briefing._ShopButton(); });
  engine::Button& start = m.button(card, names::kStartMissionButton, top_left(212.0f, 522.0f, 364.0f, 60.0f),
                                   "START MISSION", ButtonStyle::Primary, [&briefing] { briefing.OnStartMission(); }, 26);

  // The buy panels and the confirmation sit over the briefing, on the right half.
  const BriefingPrices& prices = kBriefingPrices;
  briefing.secondChancePriceMin = prices.secondChanceMin;
  briefing.secondChancePriceMax = prices.secondChanceMax;
  briefing.gernadePriceMin = prices.grenadeMin;
  briefing.gernadePriceMax = prices.grenadeMax;
  briefing.injectionPriceMin = prices.injectionMin;
  briefing.injectionPriceMax = prices.injectionMax;
  engine::Text* owned = nullptr;
  briefing.secondChanceBuy = &buy_panel(
      m, list_object,
      {"SecondChanceBuy", "SECOND CHANCE", "Fall in a mission and get straight back up, once per second chance.",
       "1 SECOND CHANCE", "6 SECOND CHANCES", prices.secondChanceMin, prices.secondChanceMax},
      owned, [&briefing] { briefing.OnSecondChanceBuyMin(); }, [&briefing] { briefing.OnSecondChanceBuyMax(); },
      [&briefing] { briefing.OnCrossSecondChance(); });
  briefing.ownedSecondChance = owned;
  briefing.gernadeBuy = &buy_panel(
      m, list_object,
      {"GrenadeBuy", "GRENADES", "Clear a room or flush a soldier out of cover. Blast radius 8 m, three-second fuse.",
       "1 GRENADE", "6 GRENADES", prices.grenadeMin, prices.grenadeMax},
      owned, [&briefing] { briefing.OnGernadeBuyMin(); }, [&briefing] { briefing.OnGernadeBuyMax(); },
      [&briefing] { briefing.OnCrossGernade(); });
  briefing.ownedGernade = owned;
  briefing.injectionBuy = &buy_panel(
      m, list_object,
      {"InjectionBuy", "ADRENALINE", "An injection that keeps you in the fight when the health bar runs low.",
       "1 INJECTION", "6 INJECTIONS", prices.injectionMin, prices.injectionMax},
      owned, [&briefing] { briefing.OnInjectionBuyMin(); }, [&briefing] { briefing.OnInjectionBuyMax(); },
      [&briefing] { briefing.OnCrossInjection(); });
  briefing.ownedInjection = owned;

  Entity& confirm = w::panel(m.engine, list_object, "PermissionBuyItem",
                                 {{1.0f, 0.5f}, {-24.0f, 0.0f}, kBriefingSize, {1.0f, 0.5f}}, style::kScrim);
  Entity& confirm_card = w::card(m.engine, confirm, "Card", centred(0.0f, 0.0f, 480.0f, 240.0f), style::kPanelOpaque);
  w::line(m.engine, confirm_card, "Rule", {{0.5f, 1.0f}, {0.0f, 0.0f}, {460.0f, 4.0f}, {0.5f, 1.0f}}, style::kAccent);
  m.label(confirm_card, "Title", top_left(32.0f, 28.0f, 416.0f, 40.0f), "BUY THIS PACK?", style::kHeadingSize,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.label(confirm_card, "Body", top_left(32.0f, 76.0f, 416.0f, 60.0f), "The gold is taken at once.", style::kBodySize - 2,
          TextAnchor::UpperLeft, style::kTextMuted);
  m.button(confirm_card, "NoPermissionButton", top_left(32.0f, 152.0f, 196.0f, 60.0f), "CANCEL", ButtonStyle::Secondary,
           [&briefing] { briefing.OnNoPermissionItem(); });
  m.button(confirm_card, "YesPermissionButton", top_left(252.0f, 152.0f, 196.0f, 60.0f), "BUY", ButtonStyle::Primary,
           [&briefing] { briefing.OnYesPermissionItem(); });
  confirm.set_active(false);
  briefing.permissionBuyItem = &confirm;

  briefing.loadingPanel = &loading_panel;
  briefing.audioPlay = &m.effects;
  briefing.playClip = engine::make_sound_clip("ui/mission_start", 0.9f);
  briefing.otherClip = engine::make_sound_clip("ui/click", 0.12f);
  briefing.backClip = engine::make_sound_clip("ui/back", 0.15f);

  selection.content = &content;
  selection.menuContainer = &strip;
  selection.aimContainer = &marker;
  selection.levelDescription = &card;
  selection.playButton = &start;

  // Header over the map.
  Entity& header = m.engine.create_entity("Header", &panel);
  set_layout(header, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, style::kBarHeight});
  w::image(header, style::kPanel);
  w::line(m.engine, header, "Rule", {{0.5f, 0.0f}, {0.0f, 0.0f}, {4000.0f, 2.0f}, {0.5f, 0.0f}}, style::kLine);
  m.button(header, names::kBackButton, {{0.0f, 0.5f}, {24.0f, 0.0f}, {140.0f, 56.0f}, {0.0f, 0.5f}}, "<  BACK",
           ButtonStyle::Secondary, [&levels, &mm] {
             mm.LevelBack();
             levels._BackToMainMenu();
           }, style::kSmallSize + 2);
  m.label(header, "Title", {{0.0f, 0.5f}, {188.0f, 12.0f}, {400.0f, 36.0f}, {0.0f, 0.5f}}, "CAMPAIGN",
          style::kHeadingSize, TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  m.label(header, "Subtitle", {{0.0f, 0.5f}, {188.0f, -18.0f}, {400.0f, 24.0f}, {0.0f, 0.5f}},
          "Choose your next operation", style::kSmallSize, TextAnchor::MiddleLeft, style::kTextMuted);
  // Cash and gold boxes, each a caption and a counting value.
  const auto counter = [&](const char* name, float right, const char* caption, glm::vec4 ink) -> engine::Text& {
    Entity& box = w::card(m.engine, header, name, {{1.0f, 0.5f}, {right, 0.0f}, {188.0f, 56.0f}, {1.0f, 0.5f}},
                              style::kPanelSunken);
    m.label(box, "Caption", {{0.0f, 0.5f}, {16.0f, 0.0f}, {60.0f, 30.0f}, {0.0f, 0.5f}}, caption, style::kSmallSize - 2,
            TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
    return m.label(box, "Value", {{1.0f, 0.5f}, {-16.0f, 0.0f}, {110.0f, 30.0f}, {1.0f, 0.5f}}, "0", style::kBodySize,
                   TextAnchor::MiddleRight, ink, engine::FontStyle::Bold);
  };
  levels.cashText = &counter("CashBox", -384.0f, "CASH", style::kText);
  levels.goldText = &counter("GoldBox", -184.0f, "GOLD", style::kAccent);
  m.button(header, "LevelShopButton", {{1.0f, 0.5f}, {-24.0f, 0.0f}, {140.0f, 56.0f}, {1.0f, 0.5f}}, "STORE",
           ButtonStyle::Secondary, [&levels] { levels._ShopButton(); }, style::kSmallSize + 2);

  levels.mainMenu = &home;
  levels.levelSelection = &panel;
  levels.mission = &list_object;
  levels.levelUnlocked = {"", style::kPanelRaised};
  levels.levelPanel = &content;
  levels.audioPlay = &m.effects;
  levels.clickSound = engine::make_sound_clip("ui/click", 0.12f);
  panel.set_active(false);
  return {&panel, &briefing, &levels};
}

// ---------------------------------------------------------------------------------------------
// The other panels (stand-ins where another screen will take over)

/// A dialog with one close button; `on_close` hears the panel.
Entity& build_simple_panel(Menu& m, std::string name, std::string title, std::string body, std::string close_name,
                               std::function<void(Entity&)> on_close, bool popup) {
  Entity& panel = m.dialog(*m.canvas, std::move(name), {640.0f, 320.0f}, std::move(title), std::move(body));
  if (popup) add_popup(panel);
  const engine::WeakRef<Entity> panel_ref = &panel;
  m.button(w::modal_card(panel), std::move(close_name), {{1.0f, 0.0f}, {-32.0f, 32.0f}, {220.0f, 60.0f}, {1.0f, 0.0f}},
           "CLOSE", ButtonStyle::Primary, [panel_ref, on_close = std::move(on_close)] {
             if (Entity* p = panel_ref.get()) on_close(*p);
           });
  panel.set_active(false);
  return panel;
}

Entity& build_multiplayer(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "MultiplayerPanel", {680.0f, 340.0f}, "MULTIPLAYER",
                               "Online rooms are not open yet. The campaign is ready when you are.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  Entity& lobby = w::rect(m.engine, card, "LobbyObject", top_left(32.0f, 150.0f, 616.0f, 40.0f));
  lobby.set_active(false);
  mm.lobbyObject = &lobby;
  mm.lobby = &lobby.add<frontend::LobbyStandIn>();
  m.button(card, "MultiplayerCampaignButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {300.0f, 60.0f}, {0.0f, 0.0f}},
           "PLAY CAMPAIGN", ButtonStyle::Primary, [&mm] { mm._OfflinePracticeButton(); });
  m.button(card, "CloseMultiplayerButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {220.0f, 60.0f}, {1.0f, 0.0f}}, "CLOSE",
           ButtonStyle::Secondary, [&mm] { mm.EnablePanel(MainMenuManager::kHomePanel); });
  panel.set_active(false);
  return panel;
}

Entity& build_name_entry(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "NameEntryPanel", {640.0f, 380.0f}, "CHOOSE YOUR CALLSIGN",
                               "Other operatives will see this name. A number is added to keep it unique.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  Entity& field_object = w::panel(m.engine, card, names::kNameField, top_left(32.0f, 160.0f, 576.0f, 64.0f),
                                      style::kPanelSunken);
  auto& field = field_object.add<engine::TextField>();
  field.content_type = engine::TextFieldContent::Alphanumeric;
  field.max_characters = 16;
  field.shown_text = &m.label(field_object, "Text", {{0.0f, 0.5f}, {20.0f, 0.0f}, {536.0f, 48.0f}, {0.0f, 0.5f}}, "",
                                  style::kBodySize + 2, TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  field.placeholder = &m.label(field_object, "Placeholder", {{0.0f, 0.5f}, {20.0f, 0.0f}, {536.0f, 48.0f}, {0.0f, 0.5f}},
                               "Type a name", style::kBodySize + 2, TextAnchor::MiddleLeft, style::kTextMuted);
  field.on_edit_ended.add_listener([&mm](const std::string& name) { mm._PlayerName(name); });
  const engine::WeakRef<engine::TextField> field_ref = &field;
  m.button(card, "SkipNameButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {200.0f, 60.0f}, {0.0f, 0.0f}}, "SKIP",
           ButtonStyle::Ghost, [&mm] { mm._CloseLoginButton(); });
  m.button(card, names::kConfirmNameButton, {{1.0f, 0.0f}, {-32.0f, 32.0f}, {240.0f, 60.0f}, {1.0f, 0.0f}}, "CONFIRM",
           ButtonStyle::Primary, [&mm, field_ref] {
             // A name still being typed is taken before the panel closes.
             if (engine::TextField* f = field_ref.get()) f->deactivate();
             mm._CloseLoginButton();
           });
  panel.set_active(false);
  return panel;
}

void build_welcome_offer(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& scrim = w::modal(m.engine, *m.canvas, "WelcomeOffer", {680.0f, 360.0f});
  Entity& card = w::modal_card(scrim);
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
  mm.welcomeOffer_1 = &page("WelcomeOffer_1", "Your first operation",
                            "Twenty missions wait in the campaign. Each one pays gold and experience, and unlocks the next.",
                            names::kClaimWelcome1Button, "CLAIM", [&mm] { mm._ClaimWelcomeOffer_1(); });
  mm.welcomeOffer_2 = &page("WelcomeOffer_2", "Equip and deploy",
                            "Before a mission, stock up on grenades, adrenaline and second chances from the briefing.",
                            names::kClaimWelcome2Button, "LET'S GO", [&mm] { mm._ClaimWelcomeOffer_2(); });
  scrim.set_active(false);
  mm.welcomeOffer = &scrim;
}

Entity& build_quit(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "QuitPanel", {560.0f, 280.0f}, "LEAVE THE GAME?",
                               "Your progress is saved on this device.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  m.button(card, "QuitYesButton", {{0.0f, 0.0f}, {32.0f, 32.0f}, {232.0f, 60.0f}, {0.0f, 0.0f}}, "QUIT",
           ButtonStyle::Danger, [&mm] { mm._YesButton(); });
  m.button(card, "QuitNoButton", {{1.0f, 0.0f}, {-32.0f, 32.0f}, {232.0f, 60.0f}, {1.0f, 0.0f}}, "STAY",
           ButtonStyle::Primary, [&mm] { mm._NoButton(); });
  panel.set_active(false);
  return panel;
}

Entity& build_warning(Menu& m) {
  Entity& banner = w::panel(m.engine, *m.canvas, "WarningMulti",
                                {{0.5f, 1.0f}, {0.0f, -style::kBarHeight - 16.0f}, {720.0f, 56.0f}, {0.5f, 1.0f}},
                                style::kDanger);
  banner.find<engine::Image>()->catches_presses = false;
  m.label(banner, "Text", centred(0.0f, 0.0f, 700.0f, 50.0f), "You were removed from the multiplayer room.",
          style::kBodySize - 2, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  banner.set_active(false);
  return banner;
}

/// The mission loading panel: its own root canvas, so it can outlive the menu while the mission loads.
Entity& build_loading_panel(engine::Engine& engine) {
  Entity& root = w::canvas(engine, names::kLoadingPanel, 100);
  root.add<frontend::LoadingManager>();
  w::fill(engine, root, "Backdrop", style::kBackground);
  w::label(engine, root, "Eyebrow", centred(0.0f, 96.0f, 800.0f, 26.0f), "MISSION BRIEFING COMPLETE", style::kSmallSize,
           TextAnchor::MiddleCenter, style::kAccent, engine::FontStyle::Bold);
  w::label(engine, root, "Title", centred(0.0f, 44.0f, 800.0f, 64.0f), "DEPLOYING", style::kTitleSize + 8,
           TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);

  Entity& bar = w::panel(engine, root, "LoadingBar", centred(0.0f, -30.0f, 560.0f, 12.0f), style::kPanelRaised);
  auto& slider = bar.add<engine::Slider>();
  slider.interactable = false;
  slider.set_min_value(0.0f);
  slider.set_max_value(100.0f);
  slider.set_whole_numbers(true);
  Entity& fill = w::stretch(engine, bar, "Fill");
  w::image(fill, style::kAccent, false);
  slider.fill_rect = &engine::UiRect::of(fill);
  slider.set_value_without_notify(0.0f);
  w::label(engine, bar, frontend::LoadingBar::kTextName, {{0.5f, 0.0f}, {0.0f, -16.0f}, {560.0f, 30.0f}, {0.5f, 1.0f}},
           "LOADING...0%", style::kSmallSize + 2, TextAnchor::MiddleCenter, style::kTextMuted, engine::FontStyle::Bold);
  bar.add<frontend::LoadingBar>();
  w::label(engine, root, "Tip", {{0.5f, 0.0f}, {0.0f, 48.0f}, {900.0f, 30.0f}, {0.5f, 0.0f}},
           "Tip: headshots score extra, and a careful operative finishes faster than a loud one.", style::kSmallSize,
           TextAnchor::MiddleCenter, style::kTextMuted);
  root.set_active(false);
  return root;
}

}  // namespace

void build_main_menu_scene(engine::Engine& engine) {
  engine::UiSystem::of(engine);

  // The rewarded-video controller lives for the whole run; later copies remove themselves.
  engine.create_entity("VideoAdsManager").add<rewards::VideoAdsManager>();

  Entity& audio = engine.create_entity("MenuAudio");
  auto& effects = audio.add<engine::SoundSource>();
  Entity& music_object = engine.create_entity("Music", &audio);
  auto& music = music_object.add<engine::SoundSource>();
  music.clip = engine::make_sound_clip("music/menu_theme", 96.0f);
  music.loop = true;
  music.play_when_enabled = true;
  music.set_volume(core::keys::kMusic.read(engine.prefs(), 0.4f));

  auto& manager = engine.create_entity("MainMenuManager").add<MainMenuManager>();
  manager.audioPlay = &effects;
  manager.bgMusic = &music;
  manager.multiPlayerClip = engine::make_sound_clip("ui/multiplayer", 0.4f);
  manager.offlineClip = engine::make_sound_clip("ui/offline", 0.4f);
  manager.loadOutClip = engine::make_sound_clip("ui/loadout", 0.3f);
  manager.backClip = engine::make_sound_clip("ui/back", 0.15f);
  manager.settingClip = engine::make_sound_clip("ui/settings", 0.2f);
  manager.otherClip = engine::make_sound_clip("ui/click", 0.12f);

  Entity& loading = build_loading_panel(engine);

  Menu m{engine, manager, effects};
  m.canvas = &w::canvas(engine, names::kCanvas);
  w::fill(engine, *m.canvas, "Background", style::kBackground);
  Entity& band = engine.create_entity("Band", m.canvas);
  set_layout(band, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 140.0f});
  w::image(band, style::kBackgroundBand, false);

  Entity& home = build_home(m);
  const CampaignPanel campaign_panel = build_campaign(m, home, loading);
  const StorePanelParts store_panel = build_store_panel(engine, manager, effects);
  Entity& store = *store_panel.panel;
  campaign_panel.briefing->storePopup = &store;
  campaign_panel.levels->shop = &store;
  Entity& settings = build_simple_panel(
      m, "SettingsPanel", "SETTINGS", "Audio, controls and graphics settings arrive in a later update.",
      "CloseSettingsButton", [&manager](Entity&) { manager.EnablePanel(MainMenuManager::kHomePanel); }, true);
  Entity& multiplayer = build_multiplayer(m);
  build_offers_panel(engine, manager);
  build_daily_bonus_panel(engine, manager, effects);
  build_welcome_offer(m);
  // The welcome greets a first visit over everything the opening shows, the day's bonus included.
  Entity& welcome_canvas = w::canvas(engine, "WelcomeCanvas", 40);
  welcome_canvas.add<frontend::FitCanvas>();
  if (Entity* welcome = manager.welcomeOffer.get()) welcome->set_parent(&welcome_canvas, false);
  Entity& name_entry = build_name_entry(m);
  Entity& warning = build_warning(m);
  Entity& quit = build_quit(m);

  // The store's gold, and the rentals settled as the menu starts.
  Entity& economy_object = engine.create_entity("ConstantUpdate");
  economy_object.add<economy::ConstantUpdate>().storeGold = store_panel.gold;
  economy_object.add<economy::RentalWatch>();

  manager._gameObjects[MainMenuManager::kNameEntryPanel] = &name_entry;
  manager._gameObjects[MainMenuManager::kHomePanel] = &home;
  manager._gameObjects[MainMenuManager::kStorePanel] = &store;
  manager._gameObjects[MainMenuManager::kSettingsPanel] = &settings;
  manager._gameObjects[MainMenuManager::kQuitPanel] = &quit;
  manager._gameObjects[MainMenuManager::kCampaignPanel] = campaign_panel.panel;
  manager._gameObjects[MainMenuManager::kMultiplayerPanel] = &multiplayer;
  manager.warningMulti = &warning;
}

}  // namespace scenes
