#pragma once
// The controller of the "MainMenu" scene: which panel the player lands on (name entry on the first
// visit, home, multiplayer after a match), the first-visit hint, the timed openings of the daily
// bonus and the welcome offer, the switch between the campaign and multiplayer, the store
// openings, the quit dialog, the back key and the outward links.
//
// Panels (`_gameObjects` by index): 0 name entry, 1 home, 2 weapon store, 3 settings, 4 quit
// confirmation, 5 campaign entry, 7 multiplayer (6 is unused).
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Entity;
}
namespace economy {
class DailyBonusManager;
class StoreManager;
}  // namespace economy

namespace kit {
class Popup;
}  // namespace kit

namespace frontend {

class OnlineLobby;

class MainMenuManager : public engine::Component {
 public:
  static constexpr int kPanelCount = 8;
  static constexpr int kNameEntryPanel = 0;
  static constexpr int kHomePanel = 1;
  static constexpr int kStorePanel = 2;
  static constexpr int kSettingsPanel = 3;
  static constexpr int kQuitPanel = 4;
  static constexpr int kCampaignPanel = 5;
  static constexpr int kMultiplayerPanel = 7;
  /// Store positions of the offers popup's packs 0 to 7.
  static constexpr std::array<int, 8> kOfferToWeapon = {4, 5, 3, 6, 7, 1, 2, 9};
  static constexpr int kNameNumberMin = 1;
  static constexpr int kNameNumberMax = 9998;
  /// The welcome popup's gift, given once when the player claims it.
  static constexpr int kWelcomeGiftGold = 100;
  /// Seconds the notice of an opened link stays up (real time).
  static constexpr double kLinkNoticeSeconds = 4.0;
  /// Other players see the callsign: at most this many bytes of printable text are kept.
  static constexpr std::size_t kMaxCallsignBytes = 24;
  /// The look sensitivity slider's range.
  static constexpr float kMinLookSensitivity = 0.5f;
  static constexpr float kMaxLookSensitivity = 10.0f;
  /// The field-of-view slider's place before the player moves it (the camera's own 65 degrees of
  /// height on a wide screen, as degrees of width on 4:3).
  static constexpr float kDefaultFieldOfView = 81.0f;

  // --- Values shared with other scenes for the whole run ---
  /// 0 = campaign, 1 = bots and multiplayer.
  static inline engine::ResettableStatic<int> modeNumber{0};
  /// Set by the multiplayer kit when the player was removed from a room.
  static inline engine::ResettableStatic<bool> kickedFromMulti{false};
  /// Stands in for the match-finish screen's `multiMode` flag until that screen lands: a bots or
  /// multiplayer match ended and the menu lands on the multiplayer panel.
  static inline engine::ResettableStatic<bool> multiMode{false};
  /// The player chose to quit; the application ends its loop when it sees this.
  static inline engine::ResettableStatic<bool> quitRequested{false};

  // --- Scene references ---
  std::array<engine::WeakRef<engine::Entity>, kPanelCount> _gameObjects{};
  /// The daily bonus object (activated by the daily-bonus opening).
  engine::WeakRef<engine::Entity> dailyBonusManager;
  engine::WeakRef<engine::Entity> dailyRewardPanel;
  engine::WeakRef<engine::Entity> popupOffers;
  engine::WeakRef<engine::Entity> welcomeOffer;
  engine::WeakRef<engine::Entity> welcomeOffer_1;
  engine::WeakRef<engine::Entity> welcomeOffer_2;
  engine::WeakRef<engine::SoundSource> bgMusic;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef multiPlayerClip;
  engine::SoundClipRef offlineClip;
  engine::SoundClipRef loadOutClip;
  engine::SoundClipRef backClip;
  engine::SoundClipRef settingClip;
  engine::SoundClipRef otherClip;
  engine::WeakRef<engine::Entity> mainArrow;
  engine::WeakRef<economy::DailyBonusManager> _dailyBonusManager;
  engine::WeakRef<engine::Text> playerName;
  engine::WeakRef<engine::Text> quickPlayText;
  engine::WeakRef<engine::Entity> warningMulti;
  engine::WeakRef<engine::Entity> lobbyObject;
  int onceQuality = 0;
  // --- The settings panel's widgets ---
  engine::WeakRef<engine::Slider> musicSlider;
  engine::WeakRef<engine::Slider> soundSlider;
  engine::WeakRef<engine::Slider> mouseSensitivitySlider;
  engine::WeakRef<engine::Toggle> autoShootOn;
  engine::WeakRef<engine::Toggle> autoShootOff;
  engine::WeakRef<engine::Toggle> low;
  engine::WeakRef<engine::Toggle> med;
  engine::WeakRef<engine::Toggle> high;
  engine::WeakRef<engine::Toggle> ultra;
  engine::WeakRef<engine::Toggle> invertLook;
  engine::WeakRef<engine::Slider> fieldOfViewSlider;
  engine::WeakRef<engine::Slider> renderScaleSlider;
  /// The list of controls, opened from the settings.
  engine::WeakRef<engine::Entity> controlsPanel;
  /// The buttons the back key presses, the top-most panel's first: the first one showing is pressed.
  std::vector<engine::WeakRef<engine::Button>> backButtons;
  engine::WeakRef<OnlineLobby> lobby;
  /// The store panel's controller.
  engine::WeakRef<economy::StoreManager> store;
  /// The rating prompt the rate button opens (without one it opens the store page itself).
  engine::WeakRef<engine::Entity> ratePrompt;

  /// The banner that says what a link button opened (or that it could not be opened), and its text.
  engine::WeakRef<engine::Entity> linkNotice;
  engine::WeakRef<engine::Text> linkNoticeText;

  // --- Addresses: the link settings of the game's services, taken when the menu is created ---
  /// Where the player rates the game (the rate button).
  std::string ratePageAddress;
  /// The studio's page of its games (the more-games button).
  std::string moreGamesAddress;
  std::string privacyPolicyAddress;
  /// The page a shared message points to (the share button opens an e-mail draft with it).
  std::string sharePageAddress;
  std::array<std::string, 3> crossPromotionAddresses{};

  /// Takes the addresses from the game's link settings.
  void on_create() override;

  /// The scene starts: lands on a panel and schedules the openings.
  void on_start() override;
  /// The back key, after all per-frame work.
  void after_frame() override;

  /// Switches panels: closes every other open panel that has a popup behaviour, then opens the
  /// target (panels without one stay as they are).
  void EnablePanel(engine::Entity* panel);
  void EnablePanel(int index);
  engine::Entity* panel(int index) const;
  /// Opens the store at the saved "WeaponIndex".
  void StoreShow();
  /// The half-second steps that open the daily bonus, then (once) the welcome offer.
  engine::Routine DailyBonusOpening();
  /// Gives the welcome gift unless it was given before ("WelcomeGift"); answers whether it did.
  bool GiveWelcomeGift();

  // --- Buttons ---
  void _QuickPlayButton();
  void _OfflinePracticeButton();
  void _MultiplayerButton();
  void _LobbyButton();
  void _LoadoutButton();
  void _StoreButton();
  void _SettingButton();
  void _DailyRewardButton();
  void _RateButton();
  /// Opens an e-mail draft that points a friend to the game's page.
  void _ShareButton();
  void _MoreButton();
  void _PrivacyPolicyButton();
  /// The three cross-promotion buttons (0 to 2).
  void _CrossPromotionButton(int index);
  void _QuitButton();
  void _YesButton();
  void _NoButton();
  void _CloseLoginButton();
  void _ClaimWelcomeOffer_1();
  void _ClaimWelcomeOffer_2();
  void _OpenPack(int index);
  void LevelBack();
  void OnBackSound();
  /// The name field's end of edit.
  void _PlayerName(const std::string& name);

  // --- Settings ---
  /// Applies the saved audio, sensitivity, fire-mode and quality settings to the settings panel.
  void ApplySavedSettings();
  /// Refreshes the audio widgets from the saved volumes and sets the listener volume.
  void UpdateAudioState();
  void _MusicSlider(float value);
  void _SoundSlider(float value);
  void _MouseSensitivitySlider(float value);
  void _ToggleAutoFire();
  void _ToggleQuality();
  /// 1 = automatic fire, anything else manual.
  void SwitchControls(int number);
  /// 4 = low to 1 = ultra; other values change nothing.
  void UpdateQuality(int number);
  void _InvertLookToggle(bool on);
  void _FieldOfViewSlider(float degrees);
  void _RenderScaleSlider(float scale);
  void _ControlsButton();
  void _CloseControlsButton();
  void _CloseSettingButton();
  /// The back key: presses the close button of the top-most open panel, or opens the quit dialog.
  void Back();

  /// A stored volume as the game uses it: 0 to 1 (not-a-number is 0).
  static float clamp_volume(float volume);
  /// The callsign made of a typed name and its number: the name's printable characters (ASCII,
  /// the letters the interface's font draws), spaces at the ends dropped, cut so that name and
  /// number together take at most kMaxCallsignBytes bytes. Empty when nothing printable is left.
  static std::string make_callsign(std::string_view typed, int number);

 private:
  void play(const engine::SoundClipRef& clip);
  void set_quick_play_label();
  void show_player_name();
  void show_offers_popup();
  void open_store();
  void start_daily_bonus_opening();
  bool is_active(const engine::WeakRef<engine::Entity>& object) const;
  /// Opens `url` and says on screen what was opened; `what` names it for the player.
  void open_link(const std::string& url, std::string_view what);
  void show_link_notice(std::string text);
  std::string numbered(std::string_view base);

  int notice_serial_ = 0;
  /// Leaving multiplayer waits for the disconnect to be confirmed.
  bool awaiting_disconnect_ = false;
  void finish_offline_practice(bool was_connected);
  /// How long a disconnect still on its way is waited for before leaving multiplayer gives up.
  static constexpr double kDisconnectWaitSeconds = 10.0;
  engine::Routine FinishOfflinePracticeAfterDisconnect();
  /// Opens the store's full view at a store position (checked first).
  void open_pack_at(int position);
};

}  // namespace frontend
