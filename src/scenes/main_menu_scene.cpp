#include "scenes/main_menu_scene.hpp"

#include "campaign/level_selection.hpp"
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "economy/rental_watch.hpp"
#include "engine/ui/ui_fit_inside.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/currency_display.hpp"
#include "frontend/fit_canvas.hpp"
#include "frontend/frame_cap.hpp"
#include "rewards/video_ads_manager.hpp"
#include "scenes/daily_bonus_panel.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/mode_selection_panel.hpp"
#include "scenes/offers_panel.hpp"
#include "scenes/settings_panel.hpp"
#include "scenes/store_panel.hpp"

#include <functional>
#include <string>

namespace scenes {
namespace {

using namespace menu_parts;
namespace names = main_menu_names;
using frontend::MainMenuManager;

/// The buttons the back key presses, the top-most panel's first: the dialogs over everything, the
/// messages over their panels, then the panels themselves. A panel's close button is pressed
/// only while it shows, so the first one showing belongs to the top-most open panel.
void register_back_buttons(engine::Engine& engine, MainMenuManager& manager) {
  const char* const order[] = {
      names::kClaimWelcome1Button, names::kClaimWelcome2Button, "SkipNameButton",
      // Messages over the store, the bonus and the offers.
      "CloseNotEnoughGoldButton", "CloseFailureButton", "CloseNoVideoButton", "CloseNoInternetButton", "LaterButton",
      "CloseFullSpecsButton", store_names::kCloseButton, names::kCloseOffersButton,
      names::kCloseDailyRewardButton, settings_names::kCloseControls, settings_names::kClose,
      mode_selection_names::kBackButton,
      // The campaign: a supply card or the briefing first, then the list itself.
      "GrenadeBuyCloseButton", "SecondChanceBuyCloseButton", "InjectionBuyCloseButton", "LevelDescriptionCloseButton",
      names::kBackButton, "CloseMultiplayerButton"};
  for (const char* name : order)
    for (Entity* object : engine.entities())
      if (object->name == name)
        if (auto* button = object->find<engine::Button>()) manager.backButtons.emplace_back(button);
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
  // The menus need no more than 60 frames a second; the window keeps its resolution.
  auto& frame_cap = engine.create_entity("FrameCap").add<frontend::FrameCap>();
  frame_cap.frameRate = 60;
  frame_cap.targetDPI = 0.0f;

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
  if (m.screens.settings) manager._gameObjects[MainMenuManager::kSettingsPanel] = &build_settings_panel(m);
  if (m.screens.arena || m.screens.multiplayer)
    manager._gameObjects[MainMenuManager::kMultiplayerPanel] = &build_multiplayer_panel(m);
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
  register_back_buttons(engine, manager);
}

}  // namespace scenes
