#include "scenes/main_menu_scene.hpp"

#include "campaign/level_selection.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "economy/constant_update.hpp"
#include "economy/rental_watch.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/currency_display.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/loading_manager.hpp"
#include "frontend/lobby_stand_in.hpp"
#include "kit/popup.hpp"
#include "rewards/video_ads_manager.hpp"
#include "scenes/daily_bonus_panel.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/mode_selection_panel.hpp"
#include "scenes/offers_panel.hpp"
#include "scenes/store_panel.hpp"

#include <functional>
#include <string>

namespace scenes {
namespace menu_parts {

engine::Button& Menu::button(Entity& parent, std::string name, const Place& place, std::string caption, ButtonStyle look,
                             std::function<void()> on_click, int font_size) {
  engine::Button& b = w::button(engine, parent, std::move(name), place, std::move(caption), look, font_size);
  b.on_click.add_listener(std::move(on_click));
  return b;
}

engine::Text& Menu::label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                          TextAnchor alignment, glm::vec4 color, engine::FontStyle font) {
  return w::label(engine, parent, std::move(name), place, std::move(text), size, alignment, color, font);
}

engine::Text& Menu::label_at(Entity& parent, std::string name, const Placement& placement, std::string text, int size,
                             TextAnchor alignment, glm::vec4 color, engine::FontStyle font) {
  engine::Text& t = label(parent, std::move(name), {}, std::move(text), size, alignment, color, font);
  set_layout(t.entity(), placement);
  return t;
}

Entity& Menu::dialog(Entity& parent, std::string name, glm::vec2 size, std::string title, std::string body) {
  Entity& scrim = w::modal(engine, parent, std::move(name), size);
  Entity& card = w::modal_card(scrim);
  label(card, "Title", top_left(32.0f, 28.0f, size.x - 64.0f, 40.0f), std::move(title), style::kHeadingSize,
        TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  label(card, "Body", top_left(32.0f, 80.0f, size.x - 64.0f, 60.0f), std::move(body), style::kBodySize - 2,
        TextAnchor::UpperLeft, style::kTextMuted);
  return scrim;
}

frontend::Popup& add_popup(Entity& panel) {
  auto& popup = panel.add<frontend::Popup>();
  popup.doScaleY = true;
  popup.dropAnimation = true;
  return popup;
}

}  // namespace menu_parts

namespace {

using namespace menu_parts;
namespace names = main_menu_names;
using frontend::MainMenuManager;

// ---------------------------------------------------------------------------------------------
// The panels of screens this build may not have yet (stand-ins until those screens land)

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

// ---------------------------------------------------------------------------------------------
// Dialogs of every build

Entity& build_name_entry(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "NameEntryPanel", {640.0f, 380.0f}, "CHOOSE YOUR CALLSIGN",
                           "Other operatives will see this name. A number is added to keep it unique.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);
  Entity& field_object =
      w::panel(m.engine, card, names::kNameField, top_left(32.0f, 160.0f, 576.0f, 64.0f), style::kPanelSunken);
  auto& field = field_object.add<engine::TextField>();
  field.content_type = engine::TextFieldContent::Alphanumeric;
  field.max_characters = 16;
  // The form's only field: typing goes into it from the moment it shows, caret and all.
  field.focus_when_shown = true;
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
  const std::string gold = std::to_string(MainMenuManager::kWelcomeGiftGold);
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

Entity& build_quit(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, "QuitPanel", {560.0f, 280.0f}, "LEAVE THE GAME?", "Your progress is saved on this device.");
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
                            {{0.5f, 1.0f}, {0.0f, -style::kBarHeight - 16.0f}, {680.0f, 56.0f}, {0.5f, 1.0f}},
                            style::kDanger);
  banner.find<engine::Image>()->catches_presses = false;
  m.label(banner, "Text", centred(0.0f, 0.0f, 660.0f, 50.0f), "You were removed from the multiplayer room.",
          style::kBodySize - 2, TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  banner.set_active(false);
  return banner;
}

/// The mission loading panel: its own root canvas, so it can outlive the menu while the mission loads.
Entity& build_loading_panel(engine::Engine& engine) {
  Entity& root = w::canvas(engine, names::kLoadingPanel, 100);
  root.add<frontend::LoadingManager>();
  w::fill(engine, root, "Backdrop", style::kBackground);
  const auto across_middle = [](float y, float height) {
    return Placement{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {-48.0f, height}};
  };
  set_layout(w::label(engine, root, "Eyebrow", {}, "MISSION BRIEFING COMPLETE", style::kSmallSize, TextAnchor::MiddleCenter,
                      style::kAccent, engine::FontStyle::Bold)
                 .entity(),
             across_middle(96.0f, 26.0f));
  set_layout(w::label(engine, root, "Title", {}, "DEPLOYING", style::kTitleSize + 8, TextAnchor::MiddleCenter,
                      style::kText, engine::FontStyle::Bold)
                 .entity(),
             across_middle(44.0f, 64.0f));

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
  engine::Text& tip = w::label(engine, root, "Tip", {}, "Tip: headshots score extra, and a careful operative finishes faster than a loud one.",
                               style::kSmallSize, TextAnchor::MiddleCenter, style::kTextMuted);
  set_layout(tip.entity(), Placement{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {-48.0f, 48.0f}});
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

  Menu m{engine, manager, effects, frontend::available_screens.get(), core::GameServices::of(engine).links()};
  m.canvas = &w::canvas(engine, names::kCanvas);
  w::fill(engine, *m.canvas, "Background", style::kBackground);
  Entity& band = engine.create_entity("Band", m.canvas);
  set_layout(band, Placement{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 140.0f}});
  w::image(band, style::kBackgroundBand, false);

  Entity& home = build_home(m);
  const CampaignPanel campaign_panel = build_campaign(m, home, loading);
  manager._gameObjects[MainMenuManager::kHomePanel] = &home;
  manager._gameObjects[MainMenuManager::kCampaignPanel] = campaign_panel.panel;

  // Screens that are not in this build get no panel: nothing can open them, nothing teases them.
  // The store's gold, and the rentals settled as the menu starts.
  Entity& economy_object = engine.create_entity("ConstantUpdate");
  auto& currency = economy_object.add<economy::ConstantUpdate>();
  economy_object.add<economy::RentalWatch>();
  if (m.screens.store) {
    const StorePanelParts store_panel = build_store_panel(engine, manager, effects);
    Entity& store = *store_panel.panel;
    campaign_panel.briefing->storePopup = &store;
    campaign_panel.levels->shop = &store;
    manager._gameObjects[MainMenuManager::kStorePanel] = &store;
    currency.storeGold = store_panel.gold;
    build_offers_panel(engine, manager);
  }
  if (m.screens.settings)
    manager._gameObjects[MainMenuManager::kSettingsPanel] = &build_simple_panel(
        m, "SettingsPanel", "SETTINGS", "Audio, controls and graphics settings arrive in a later update.",
        "CloseSettingsButton", [&manager](Entity&) { manager.EnablePanel(MainMenuManager::kHomePanel); }, true);
  if (m.screens.arena || m.screens.multiplayer)
    manager._gameObjects[MainMenuManager::kMultiplayerPanel] = &build_multiplayer(m);
  if (m.screens.dailyBonus) build_daily_bonus_panel(engine, manager, effects);
  build_welcome_offer(m);
  manager._gameObjects[MainMenuManager::kNameEntryPanel] = &build_name_entry(m);
  manager.warningMulti = &build_warning(m);
  manager._gameObjects[MainMenuManager::kQuitPanel] = &build_quit(m);
  if (m.screens.arena) build_mode_selection_panel(engine, *m.canvas, music, effects);
  // The name entry, the welcome and the quit question come before anything else on the screen,
  // the store's and the daily bonus's panels included, so they sit on a canvas over all of them.
  Entity& dialogs = w::canvas(engine, "DialogCanvas", 40);
  for (Entity* dialog : {manager.welcomeOffer.get(), manager.panel(MainMenuManager::kNameEntryPanel),
                         manager.panel(MainMenuManager::kQuitPanel)})
    if (dialog) dialog->set_parent(&dialogs, false);
}

}  // namespace scenes
