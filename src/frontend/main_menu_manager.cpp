/*
 * Runs the main menu: on_start picks the landing panel from saved preferences and from static
 * flags other scenes leave behind, and after that the button handlers drive it. EnablePanel
 * switches between panels, while the store and multiplayer panels are opened directly over what is
 * showing. Openings that need a delay run as routines on this component. Scene objects are reached
 * through weak references and skipped when absent. Leaving multiplayer changes the mode, label and
 * panels only after the network service reports no connection.
 */
#include "frontend/main_menu_manager.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/audio.hpp"
#include "engine/quality.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "economy/daily_bonus_manager.hpp"
#include "economy/store_manager.hpp"
#include "frontend/currency_display.hpp"
#include "core/look_settings.hpp"
#include "engine/net/network.hpp"
#include "frontend/online_lobby.hpp"
#include "kit/popup.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace frontend {
namespace {

namespace keys = core::keys;

// Does nothing for an empty reference, so callers need not check optional scene objects first.
void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

// True for an empty string as well, because all_of holds over an empty range. The unsigned char
// parameter matters: isspace is undefined for the negative values a plain char can hold.
bool is_blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and the back key

void MainMenuManager::on_create() {
  const core::LinkSettings& links = core::GameServices::of(engine()).links();
  ratePageAddress = links.ratePage;
  moreGamesAddress = links.moreGames;
  privacyPolicyAddress = links.privacyPolicy;
  sharePageAddress = links.sharePage;
  // The loop runs over this array's size, so the link settings must hold at least three other
  // games.
  for (std::size_t i = 0; i < crossPromotionAddresses.size(); ++i)
    crossPromotionAddresses[i] = links.otherGames[i].address;
}

void MainMenuManager::on_start() {
  auto& prefs = engine().prefs();
  auto& analytics = engine().analytics();

  if (kickedFromMulti) {
    set_active(warningMulti, true);
    // The menu is passed as a parameter, not captured: a coroutine copies its parameters into its
    // frame, while captures would die with the temporary lambda at the first wait.
    start_routine([](MainMenuManager* self) -> engine::Routine {
      co_await engine::wait_seconds(1.0);
      (void)self;
      // The flag is static and outlives the scene, so without this the warning would show again at
      // the next start of the menu.
      kickedFromMulti = false;
    }(this));
  }
  // The arrow and the event belong to the first visit; writing the key ends both for later starts.
  if (!keys::kMainStart.is_set(prefs)) {
    set_active(mainArrow, true);
    analytics.log_event("MainStart", {{"levelIndex_111", 1}});
    keys::kMainStart.write(prefs, 1);
  }
  set_quick_play_label();
  show_player_name();

  if (multiMode) {
    set_active(_gameObjects[kMultiplayerPanel], true);
    set_active(lobbyObject, true);
    // Used up here, so the next start lands on home unless another match sets it again.
    multiMode = false;
  } else {
    EnablePanel(kHomePanel);
    // On a first visit kLogin is still unset at this point, so no bonus is scheduled under the
    // name entry; _CloseLoginButton starts it when that panel closes.
    if (keys::kLogin.is_set(prefs)) start_daily_bonus_opening();
    if (keys::kOnceShow.read(prefs) == 1) show_offers_popup();
  }
  ApplySavedSettings();
  // Comes after home was enabled, so the name entry takes its place. The key is written as the
  // panel opens, not when a name is given, so the entry is offered once even if the player types
  // nothing.
  if (!keys::kLogin.is_set(prefs) && keys::kName.read(prefs).empty()) {
    keys::kLogin.write(prefs, 1);
    EnablePanel(kNameEntryPanel);
  }
  if (keys::kOpenStore.is_set(prefs)) {
    start_routine([](MainMenuManager* self) -> engine::Routine {
      co_await engine::wait_seconds(1.0);
      self->StoreShow();
    }(this));
    // Written after the kOnceShow check above, so it cannot raise the offers popup during this
    // same start.
    keys::kOnceShow.write(prefs, 1);
    keys::kOpenStore.write(prefs, 0);
  }
}

void MainMenuManager::after_frame() {
  if (engine::Input::of(engine()).was_pressed(engine::input_names::kBack)) Back();
}

void MainMenuManager::Back() {
  // The quit question stays: the back key asks it, it never answers it.
  if (is_active(_gameObjects[kQuitPanel])) return;
  for (const auto& ref : backButtons) {
    engine::Button* button = ref.get();
    // A hidden or disabled button is passed over and the search goes on. Pressing the button,
    // instead of closing a panel here, gives the back key the same effect as a click, and
    // returning at once closes one layer per key press.
    if (button && button->entity().active_in_tree() && button->is_interactable()) {
      button->press();
      return;
    }
  }
  _QuitButton();
}

// ---------------------------------------------------------------------------------------------
// Panels

engine::Entity* MainMenuManager::panel(int index) const {
  // Null stands both for an index outside 0 to 7 and for a slot with an empty reference, so
  // callers test one result. The check must come before the cast, which would turn a negative
  // index into a huge one.
  if (index < 0 || index >= kPanelCount) return nullptr;
  return _gameObjects[static_cast<std::size_t>(index)].get();
}

void MainMenuManager::EnablePanel(int index) {
  engine::Entity* target = panel(index);
  if (!target) {
    engine::log::warn("the main menu has no panel {}", index);
    return;
  }
  EnablePanel(target);
}

void MainMenuManager::EnablePanel(engine::Entity* target) {
  if (!target) return;
  for (const auto& ref : _gameObjects) {
    engine::Entity* other = ref.get();
    if (!other || other == target || !other->active_in_tree()) continue;
    // Only the popup behaviour is switched off; the other panel's object is not deactivated here.
    if (auto* popup = other->find<kit::Popup>()) popup->set_enabled(false);
  }
  // An earlier switch may have disabled this popup, and activating the object alone would leave it
  // off.
  if (auto* popup = target->find<kit::Popup>()) popup->set_enabled(true);
  target->set_active(true);
}

bool MainMenuManager::is_active(const engine::WeakRef<engine::Entity>& object) const {
  const engine::Entity* o = object.get();
  return o && o->active_in_tree();
}

// ---------------------------------------------------------------------------------------------
// Openings

void MainMenuManager::start_daily_bonus_opening() { start_routine(DailyBonusOpening()); }

// Started by on_start for a returning player and by _CloseLoginButton after the name entry. The
// bonus object comes up after 0.5 s and the welcome offer after 1 s in all.
engine::Routine MainMenuManager::DailyBonusOpening() {
  co_await engine::wait_seconds(0.5);
  set_active(dailyBonusManager, true);
  co_await engine::wait_seconds(0.5);
  auto& prefs = engine().prefs();
  if (!keys::kWelcomeOffer.is_set(prefs)) {
    // Saved when the offer is shown, not when it is claimed, so an unclaimed offer does not come
    // up again.
    keys::kWelcomeOffer.write(prefs, 1);
    set_active(welcomeOffer, true);
    set_active(welcomeOffer_1, true);
  }
}

bool MainMenuManager::GiveWelcomeGift() {
  auto& prefs = engine().prefs();
  if (keys::kWelcomeGift.is_set(prefs)) return false;
  // The flag goes first: a crash between the two writes loses the gift, it never pays it twice.
  keys::kWelcomeGift.write(prefs, 1);
  keys::kGold.add(prefs, kWelcomeGiftGold);
  engine::log::info("the welcome gift of {} gold was given", kWelcomeGiftGold);
  return true;
}

void MainMenuManager::_ClaimWelcomeOffer_1() {
  // The answer is ignored: the second popup follows even when the gift was given earlier, and no
  // gold is added then.
  GiveWelcomeGift();
  set_active(welcomeOffer_1, false);
  set_active(welcomeOffer_2, true);
}

void MainMenuManager::_ClaimWelcomeOffer_2() { set_active(welcomeOffer, false); }

void MainMenuManager::show_offers_popup() {
  // Without the store there are no offers to show, and none is reported as shown.
  if (!popupOffers) return;
  set_active(popupOffers, true);
  engine().analytics().log_event("OffersPopUp", {{"count", keys::kOffersPopUp.read(engine().prefs()) + 1}});
}

// ---------------------------------------------------------------------------------------------
// Name entry

std::string MainMenuManager::numbered(std::string_view base) {
  // The number has one to four digits, which leaves 20 to 23 bytes for the name.
  return make_callsign(base, engine().random().range_inclusive(kNameNumberMin, kNameNumberMax));
}

std::string MainMenuManager::make_callsign(std::string_view typed, int number) {
  std::string name;
  // Works byte by byte, so a multi-byte UTF-8 letter is dropped whole: each of its bytes lies
  // outside this range whether char is signed or not.
  for (const char c : typed)
    if (c >= 0x20 && c <= 0x7e) name.push_back(c);
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  const std::string digits = std::to_string(number);
  // The digits are kept whole and the name gives way: with 4821 there is room for 20 bytes, so
  // "Commander Of The North" becomes "Commander Of The Nor4821", 24 bytes. The comparison keeps
  // the unsigned subtraction from wrapping.
  const std::size_t room = kMaxCallsignBytes > digits.size() ? kMaxCallsignBytes - digits.size() : 0;
  // The cut can leave a space at the end, which the next loop drops so that the number follows the
  // name directly.
  if (name.size() > room) name.resize(room);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return {};
  return name + digits;
}

void MainMenuManager::show_player_name() {
  if (auto* t = playerName.get()) t->text = keys::kName.read(engine().prefs());
}

void MainMenuManager::_PlayerName(const std::string& name) {
  // An empty entry (or one with nothing printable) is no name: closing the panel then gives the
  // default "Player" name.
  if (is_blank(name)) return;
  // Draws a new number at each end of edit, so entering the same name twice can give two
  // callsigns.
  const std::string callsign = numbered(name);
  // A name of only non-ASCII letters is not blank, yet nothing of it is kept; the saved name then
  // stays as it was.
  if (callsign.empty()) return;
  keys::kName.write(engine().prefs(), callsign);
  show_player_name();
}

void MainMenuManager::_CloseLoginButton() {
  play(backClip);
  auto& prefs = engine().prefs();
  // A name entered in the panel is already saved and is kept; otherwise the number 57, for
  // example, gives "Player57".
  if (keys::kName.read(prefs).empty()) {
    keys::kName.write(prefs, numbered("Player"));
    show_player_name();
  }
  EnablePanel(kHomePanel);
  start_daily_bonus_opening();
}

// ---------------------------------------------------------------------------------------------
// Modes

void MainMenuManager::set_quick_play_label() {
  // Zero means offline and any other value multiplayer, the same test as in _QuickPlayButton.
  // Change both together, or the label will name a mode the button does not start.
  if (auto* t = quickPlayText.get())
    t->text = keys::kQuickPlay.read(engine().prefs()) == 0 ? "Quick Play: Offline Practice" : "Quick Play: Multiplayer";
}

void MainMenuManager::_OfflinePracticeButton() {
  play(offlineClip);
  // Nothing changes until the connection is closed: the mode, the label and the panels follow the
  // service's word that it is, so a disconnect still on its way leaves the player where they are.
  if (awaiting_disconnect_) return;
  engine::net::NetworkService& network = engine::net::service(engine());
  if (!network.connected()) {
    finish_offline_practice(false);
    return;
  }
  network.disconnect();
  // The disconnect may complete inside the call, and then no waiting routine is needed.
  if (!network.connected()) {
    finish_offline_practice(true);
    return;
  }
  // Set before the routine starts, because the routine is what clears it. Until then further
  // presses return early and cannot start a second wait.
  awaiting_disconnect_ = true;
  start_routine(FinishOfflinePracticeAfterDisconnect());
}

engine::Routine MainMenuManager::FinishOfflinePracticeAfterDisconnect() {
  engine::net::NetworkService& network = engine::net::service(engine());
  // An absolute deadline, fixed once before the wait and compared with the same clock in the
  // condition.
  const double give_up_at = engine().clock().real_seconds() + kDisconnectWaitSeconds;
  co_await engine::wait_until(
      [this, &network, give_up_at] { return !network.connected() || engine().clock().real_seconds() >= give_up_at; });
  // Cleared for both outcomes, so after a timeout the player can press the button again.
  awaiting_disconnect_ = false;
  // The wait ends on either condition, so the connection is asked once more. Still connected means
  // the time ran out, and mode, label and panels stay as they were.
  if (network.connected()) {
    engine::log::warn("leaving multiplayer failed: the connection could not be closed");
    co_return;
  }
  finish_offline_practice(true);
}

void MainMenuManager::finish_offline_practice(bool was_connected) {
  auto& prefs = engine().prefs();
  if (!keys::kMainClick.is_set(prefs)) {
    engine().analytics().log_event("MainClick", {{"levelIndex_111", 1}});
    keys::kMainClick.write(prefs, 1);
  }
  // The label is built from this saved value, so the write has to come first.
  keys::kQuickPlay.write(prefs, 0);
  set_quick_play_label();
  modeNumber = 0;
  engine::net::service(engine()).set_offline_mode(true);
  EnablePanel(kCampaignPanel);
  // EnablePanel turns off popup behaviours only, so the multiplayer panel's object is deactivated
  // here.
  if (was_connected) set_active(_gameObjects[kMultiplayerPanel], false);
  set_active(lobbyObject, false);
  keys::kOnceMulti.write(prefs, 1);
}

// Leaves the saved quick-play choice alone; _LobbyButton opens the same panel but also saves 1,
// which sends later quick plays to multiplayer.
void MainMenuManager::_MultiplayerButton() {
  set_quick_play_label();
  play(multiPlayerClip);
  modeNumber = 1;
  engine::net::service(engine()).set_offline_mode(false);
  set_active(lobbyObject, true);
  set_active(_gameObjects[kMultiplayerPanel], true);
}

void MainMenuManager::_LobbyButton() {
  keys::kQuickPlay.write(engine().prefs(), 1);
  set_quick_play_label();
  play(multiPlayerClip);
  modeNumber = 1;
  engine::net::service(engine()).set_offline_mode(false);
  set_active(_gameObjects[kMultiplayerPanel], true);
  set_active(lobbyObject, true);
}

void MainMenuManager::_QuickPlayButton() {
  if (keys::kQuickPlay.read(engine().prefs()) == 0) _OfflinePracticeButton();
  else _MultiplayerButton();
}

// ---------------------------------------------------------------------------------------------
// Store

void MainMenuManager::open_store() {
  // Unlike EnablePanel, this closes nothing, so the panel the player came from stays as it is
  // behind the store.
  engine::Entity* store_panel = panel(kStorePanel);
  if (!store_panel) {
    engine::log::warn("the main menu has no store panel");
    return;
  }
  if (auto* popup = store_panel->find<kit::Popup>()) popup->set_enabled(true);
  store_panel->set_active(true);
}

void MainMenuManager::_StoreButton() {
  play(otherClip);
  open_store();
}

void MainMenuManager::_LoadoutButton() {
  auto& prefs = engine().prefs();
  const int once_show = keys::kOnceShow.read(prefs);
  // A saved 4 or 8 shows the offers. Zero also divides by 4, hence the first test. The count then
  // goes back to 1, the value for which on_start shows the popup too.
  if (once_show > 0 && once_show % 4 == 0) {
    keys::kOnceShow.write(prefs, 1);
    show_offers_popup();
  }
  play(loadOutClip);
  open_store();
  if (auto* s = store.get()) s->_WeaponsButton();
}

void MainMenuManager::_OpenPack(int index) {
  int position = index;
  // The index means an offer while the offers popup shows and a store position otherwise: 0 opens
  // position 4 with the popup up and position 0 without it. An index beyond the table passes
  // unchanged to open_pack_at, which checks the range.
  if (is_active(popupOffers) && index >= 0 && index < static_cast<int>(kOfferToWeapon.size()))
    position = kOfferToWeapon[static_cast<std::size_t>(index)];
  open_pack_at(position);
}

void MainMenuManager::open_pack_at(int position) {
  // A position the store does not have opens nothing (and leaves the store's return flag alone).
  if (position < 0 || position >= economy::kStoreWeaponCount) {
    engine::log::warn("the main menu has no pack at store position {}", position);
    return;
  }
  economy::StoreManager::closeStore = 1;
  play(otherClip);
  open_store();
  if (auto* s = store.get()) s->_OpenFullSpecsButton(position);
}

void MainMenuManager::StoreShow() {
  // The saved index is an offer's: it is mapped whether or not the offers popup still shows, so
  // the weapon that opens never depends on when the popup closed.
  const int index = keys::kWeaponIndex.read(engine().prefs());
  // A saved 2 opens position 3 and a saved 7 opens position 9; a saved 8 is past the table and is
  // used as the position itself.
  const bool offer = index >= 0 && index < static_cast<int>(kOfferToWeapon.size());
  open_pack_at(offer ? kOfferToWeapon[static_cast<std::size_t>(index)] : index);
}

// ---------------------------------------------------------------------------------------------
// Other buttons

void MainMenuManager::_SettingButton() {
  play(settingClip);
  // Done before the panel opens, so it appears with the saved volumes already in its widgets.
  UpdateAudioState();
  EnablePanel(kSettingsPanel);
}

void MainMenuManager::_DailyRewardButton() {
  play(settingClip);
  set_active(dailyRewardPanel, true);
  if (auto* bonus = _dailyBonusManager.get()) {
    bonus->EnableRoutine();
    bonus->StripStep();
  }
}

void MainMenuManager::show_link_notice(std::string text) {
  // Logged first, because the text is moved into the widget below.
  engine::log::info("main menu: {}", text);
  if (engine::Text* t = linkNoticeText.get()) t->text = std::move(text);
  set_active(linkNotice, true);
  // Each notice gets its own number, so an older routine cannot hide a newer notice. With links
  // opened 3 s apart, the first routine wakes at 4 s holding 1, finds 2 and leaves; the second
  // hides the banner at 7 s.
  const int serial = ++notice_serial_;
  start_routine([](MainMenuManager* self, int serial) -> engine::Routine {
    co_await engine::wait_real_seconds(kLinkNoticeSeconds);
    if (self->notice_serial_ != serial) co_return;  // a later link's notice is showing
    set_active(self->linkNotice, false);
  }(this, serial));
}

void MainMenuManager::open_link(const std::string& url, std::string_view what) {
  if (url.empty()) {
    engine::log::warn("the {} has no address to open", what);
    return;
  }
  // Both outcomes put the address on screen, so the player can still read it when opening fails.
  if (engine().device().open_url(url)) {
    show_link_notice(fmt::format("Opened the {} in your browser: {}", what, url));
  } else {
    engine::log::warn("the address {} could not be opened", url);
    show_link_notice(fmt::format("The {} could not be opened: {}", what, url));
  }
}

void MainMenuManager::_RateButton() {
  play(otherClip);
  // With the rating prompt the player chooses between a rating and a word to the team.
  if (engine::Entity* prompt = ratePrompt.get()) {
    prompt->set_active(true);
    return;
  }
  open_link(ratePageAddress, "rating page");
}

void MainMenuManager::_MoreButton() {
  play(otherClip);
  open_link(moreGamesAddress, "studio's games");
}

void MainMenuManager::_PrivacyPolicyButton() {
  play(otherClip);
  open_link(privacyPolicyAddress, "privacy policy");
}

void MainMenuManager::_CrossPromotionButton(int index) {
  play(otherClip);
  if (index < 0 || index >= static_cast<int>(crossPromotionAddresses.size())) return;
  open_link(crossPromotionAddresses[static_cast<std::size_t>(index)], "game's page");
}

void MainMenuManager::_ShareButton() {
  play(otherClip);
  // Checked here because sharing opens a mail draft and does not pass through open_link, which
  // makes this check for the other links.
  if (sharePageAddress.empty()) {
    engine::log::warn("sharing has no page to point to");
    return;
  }
  const bool opened = engine().device().open_mail_draft(
      "", "Graylock Operative", "Join me in Graylock Operative, a twenty-mission campaign: " + sharePageAddress);
  show_link_notice(opened ? "Opened an e-mail draft to share the game: " + sharePageAddress
                          : "No e-mail draft could be opened to share " + sharePageAddress);
}

void MainMenuManager::_QuitButton() {
  play(otherClip);
  EnablePanel(kQuitPanel);
}

void MainMenuManager::_YesButton() {
  engine::log::info("the player quit from the main menu");
  quitRequested = true;
}

void MainMenuManager::_NoButton() {
  play(backClip);
  CurrencyDisplay::RefreshAll(engine());
  EnablePanel(kHomePanel);
}

void MainMenuManager::LevelBack() {
  play(backClip);
  // The set-up is repeated only on a lobby that exists and reports itself live; otherwise the
  // button just plays its sound.
  if (OnlineLobby* l = lobby.get(); l && l->is_live()) l->SetUp();
}

void MainMenuManager::OnBackSound() { play(backClip); }

void MainMenuManager::play(const engine::SoundClipRef& clip) {
  // Silent without a source or a clip, so the handlers call it without checks of their own.
  if (engine::SoundSource* source = audioPlay.get(); source && clip) source->play_once(clip);
}

}  // namespace frontend
