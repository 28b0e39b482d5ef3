#pragma once
// The controller of one campaign mission in "GamePlay 1": level choice, kills, completion, failure,
// score and the mission's overlay panels. The scenes and the autoplay player reach it through
// `Instance`; the soldiers and the player's damage, which sit below it, through the kit's event hub.
//
// Who pays for a mission: exactly one score sheet pays gold and experience into the saved keys.
// A completed mission is paid by this controller's own sheet (`OnCompleteStats`, gold = total / 8);
// a failed one by the results popup on the fail panel (CompletePopup, gold = total / 10). Whichever
// pays first marks the mission paid here (`isShown`); the other only shows the paid figures.
#include "core/link_settings.hpp"
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"
#include "mission/mission_hub_link.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SoundSource;
class Button;
class Camera;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace kit {
class kv_AutoFire;
class kv_HudMarker;
class kv_PlayerDamage;
}  // namespace kit

namespace mission {

class GameplayShop;

class GameplayController : public engine::Component {
 public:
  static inline engine::WeakRef<GameplayController> Instance;

  /// The physics step of the mission scene, in seconds.
  static constexpr float kPhysicsStep = 0.0334f;
  /// Time scale of the slow motion after the last kill, and how long (game seconds) it lasts.
  static constexpr float kSlowMoScale = 0.3f;
  static constexpr float kSlowMoSeconds = 1.0f;
  /// Number of campaign slots in the level table.
  static constexpr int kSlotCount = 20;
  /// The slot range "LevelIndex" is drawn from when the campaign runs past its last slot.
  static constexpr int kReplayFirstSlot = 6;
  static constexpr int kReplayLastSlot = 19;
  static constexpr int kHealAmount = 25;
  static constexpr int kReviveAmount = 100;
  /// Far clipping distance of the main camera while paused, and while playing.
  static constexpr float kPausedFarClip = 30.0f;
  static constexpr float kPlayingFarClip = 1000.0f;

  /// One row of the level table.
  struct LevelRow {
    int environment;  ///< 1 = env1, 2 = env2
    int kills;
  };
  /// The row of `slot`, or null outside 0 to 19.
  static const LevelRow* LevelTableRow(int slot);

  // --- Scene references (set by the scene builder) ---
  engine::WeakRef<engine::Entity> gameplayPanel, levelPausePanel, settingPanel, levelCompleteLabel,
      levelCompletePanel, levelFailLabel, levelFailPanel, loadingPanel, shopPanel, rateUsPanel;
  engine::WeakRef<engine::Entity> fireButton1, fireButton2;
  engine::WeakRef<engine::Entity> env1, env2;
  engine::WeakRef<engine::Text> enemyKilledText, remainingEnemyText, grenadeText, injectionText, secondChanceText;
  engine::WeakRef<engine::Slider> mouseSensitivitySlider, musicSlider, soundSlider;
  engine::WeakRef<engine::Toggle> autoShootOn, autoShootOff, low, med, high, ultra;
  engine::WeakRef<engine::SoundSource> _audioSource, bgMusic;
  engine::SoundClipRef completeClip, settingClip, backClip, otherClip;
  engine::WeakRef<engine::Button> grenadeButton, medicKitButton;
  /// One enemy group and one player start per level slot (null where a slot has none).
  std::vector<engine::WeakRef<engine::Entity>> enemySpawnPoints, playerSpawnPoints;
  /// Every HUD marker of the scene, gathered after the frame's work while none is known yet.
  std::vector<engine::WeakRef<kit::kv_HudMarker>> hudIcons;

  // --- Mission state ---
  /// Kills needed to complete the mission (0 until chosen).
  int totalEnemies = 0;
  /// Kills so far.
  int enemyKilled = 0;
  /// Level slot being played (after the substitution of "LevelIndex").
  int currentLevel = 0;
  /// 1 = automatic fire, 2 = manual.
  int fireType = 1;
  /// The resolution is lowered once per run of the game.
  static inline engine::ResettableStatic<bool> pixelDown{true};
  int width = 0;
  int height = 0;
  bool isLevelCompleted = false;
  bool isLevelFailed = false;
  /// The spawned player, handed in by the player spawner.
  engine::WeakRef<engine::Entity> player;
  engine::WeakRef<kit::kv_AutoFire> autoFireScript;
  /// One-based mission number, for analytics.
  int tempLevel = 0;
  /// Game time when the mission scene was created.
  float startPlayTime = 0.0f;
  /// Notice shown when the gold is too little for a purchase.
  engine::WeakRef<engine::Text> _text;
  engine::WeakRef<GameplayShop> _gameplayShop;
  engine::WeakRef<engine::Camera> mainCamera;
  /// The object named "HealthbarRoot".
  engine::WeakRef<engine::Entity> healthBarObject;
  /// The weapon offer shown after a failure.
  engine::WeakRef<engine::Entity> weaponBuyPopUp;
  bool allowGrenade = true;
  bool allowInjection = true;
  bool isZoom = false;
  /// Gold earned by this mission.
  int gold = 0;
  engine::WeakRef<engine::Text> killsText, headshotsText, timePlayedText, winScoreText, goldText, totalScoreText;
  int scorePerKill = 50;
  int scorePerHeadShot = 25;
  int scoreForWinMatch = 100;
  int scorePerTimePlayed = 3;
  int totalScore = 0;
  /// The mission has been scored and paid (by this sheet or by the results popup).
  bool isShown = false;
  /// The level-up popup.
  engine::WeakRef<engine::Entity> levelUp;

  // --- Settings of the scene ---
  /// The page opened by `_RateButton`: this address followed by the application's identifier (the
  /// scene sets the rating page of the link settings, which is whole, and no identifier).
  std::string storeAddress = core::LinkSettings{}.ratePage;
  std::string applicationIdentifier;
  /// Seconds the "not enough gold" notice stays up (real time, so it also fades in a frozen shop).
  float noticeSeconds = 2.0f;

  void on_create() override;
  void on_start() override;
  void after_frame() override;
  void on_focus_lost() override;
  void on_destroyed() override;

  // --- Kills and outcome ---
  /// An enemy died: counts the kill; the last one completes the mission.
  virtual void OnEnemyKilled();
  /// The player's health fell to 5 or less: the fail label opens and time freezes.
  virtual void OnLevelFailed();
  /// The failure sequence (health 0, or the player ended the mission). Runs once per mission.
  virtual engine::Routine ShowLevelFail();
  /// Stores the spawned player object.
  void FindPlayer(engine::Entity& spawned) { player = &spawned; }
  /// Seconds of game time since the scene was created.
  float PlayedTime() const;
  void UnlockNextLevel();

  // --- Score and level ---
  /// Computes and pays the mission's score once; later calls (and calls after the results popup
  /// paid) do nothing.
  void OnCompleteStats();
  /// The level update: raises "LastLevel" while the experience is strictly above the next
  /// threshold, then writes "Val", "Next" and "CurrentExp"; shows `levelUp` when the level rose.
  void ShowLevelUp();
  /// n (n - 1) / 2 for n of 2 or more, else 0 (clamped to the 32-bit range).
  static int MultiPliyer(int n);
  /// Total experience needed to stand at `level`: 440 L + 340 MultiPliyer(L).
  static std::int64_t LevelThreshold(int level);
  /// The results popup paid this mission: keeps its figures as the mission's and runs the level
  /// update a second later (real time: the fail panel has the game frozen). Ignored once paid.
  void AcceptPopupPayment(int popupTotalScore, int popupGold);

  // --- Panels and HUD ---
  void ShowPanel(engine::Entity* panel);
  void UpdateText();
  void EnableHudIcons();
  void DisableHudIcons();
  /// Heals the player by 25, or by 100 (capped at the player's maximum).
  void HealPlayer();
  void HealPlayerComplete();

  // --- Button handlers ---
  void _PauseButton();
  void _ResumeButton();
  void _RestartButton();
  void _MainMenuButton();
  void OnGoToStore();
  void _NextButton();
  /// Revives the player (once per mission: the fail label does not open again). Ignored once the
  /// failure sequence has begun or the player is dead.
  void _ReviveButton();
  void _EndMissionButton();
  void _SettingButton();
  void _CloseSettingButton();
  void _MusicSlider(float value);
  void _SoundSlider(float value);
  void _ToggleAutoFireButton();
  void _ToggleQualityButton();
  void _GrenadeButton();
  void _InjectionButton();
  void _RateButton();
  void _ZoomButton();
  /// Hides the rate-us panel (its "later" button).
  void _CloseRateButton();

  // --- Internal operations (public for the scene and tests) ---
  void SwitchControls(int mode);
  void UpdateQuality(int level);
  void AudioState();
  void WeaponAutoFire();
  void GernadeInteract();
  /// Shows the "not enough gold" notice for `noticeSeconds`.
  void ShowGoldNotice();

  /// The failure sequence has begun (it runs once).
  bool FailSequenceStarted() const { return failSequenceStarted_; }
  /// The player's damage handler, or null before the player spawns.
  kit::kv_PlayerDamage* PlayerDamage() const;

 private:
  MissionHubLink hub_link_;
  engine::Routine GetHealthObject();
  engine::Routine GetMainCamera();
  engine::Routine SlowMo();
  engine::Routine ShowLevelCompleteLabel();
  engine::Routine ShowLevelComplete();
  engine::Routine ShowLevelUpLater(bool real_time);
  engine::Routine WeaponAutoFireLater();
  engine::Routine GernadeInteractLater();
  engine::Routine UpdateTextLater();
  engine::Routine AllowGrenade();
  engine::Routine AllowInjection();
  engine::Routine loadingNext();
  engine::Routine HideNoticeLater();

  void PlayClip(const engine::SoundClipRef& clip);
  void SetHealthBarShown(bool shown);
  void SetFarClip(float distance);
  void GatherHudIcons();
  /// Time scale 1 and the normal physics step (leaving the mission mid slow motion).
  void RestoreNormalTime();
  float TimeNow() const;

  bool failSequenceStarted_ = false;
  double nextHudIconSearch_ = 0.0;
  int noticeSerial_ = 0;
};

}  // namespace mission
