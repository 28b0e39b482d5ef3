#include "mission/gameplay_controller.hpp"

#include "core/saved_keys.hpp"
#include "core/level_rule.hpp"
#include "core/level_table.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_hud_marker.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_shop.hpp"
#include "mission/mission_score.hpp"
#include "weapons/kv_gun.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mission {
namespace keys = core::keys;

namespace {

constexpr const char* kGamePlayScene = "GamePlay 1";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kHealthBarRootName = "HealthbarRoot";

// The campaign's slot table, as the controller shows it (environment 1 or 2).
constexpr std::array<GameplayController::LevelRow, GameplayController::kSlotCount> kLevelTable = [] {
  static_assert(scenes::kCampaignSlotCount == GameplayController::kSlotCount);
  std::array<GameplayController::LevelRow, GameplayController::kSlotCount> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = {scenes::kCampaignSlots[i].environment == "env1" ? 1 : 2, scenes::kCampaignSlots[i].kill_target};
  return rows;
}();

bool is_active(const engine::WeakRef<engine::Entity>& object) {
  engine::Entity* o = object.get();
  return o && o->active();
}

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

void set_toggle(const engine::WeakRef<engine::Toggle>& toggle, bool on) {
  if (engine::Toggle* t = toggle.get()) t->set_is_on_without_notify(on);
}

bool toggle_on(const engine::WeakRef<engine::Toggle>& toggle) {
  const engine::Toggle* t = toggle.get();
  return t && t->is_on();
}

void set_interactable(const engine::WeakRef<engine::Button>& button, bool interactable) {
  if (engine::Button* b = button.get()) b->interactable = interactable;
}

}  // namespace

const GameplayController::LevelRow* GameplayController::LevelTableRow(int slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return &kLevelTable[static_cast<std::size_t>(slot)];
}

// --- Creation and start ---

void GameplayController::on_create() {
  // The gun's shot counter and first-shot flag count this mission only.
  weapons::kv_Gun::bulletCount = 0;
  weapons::kv_Gun::firedFirstShot = false;
  if (!engine::register_single_instance(Instance, *this)) return;
  hub_link_.connect(*this);
  startPlayTime = TimeNow();
}

void GameplayController::on_destroyed() { hub_link_.disconnect(engine()); }

void GameplayController::on_start() {
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();

  // 1. The health bars' root and the camera are looked up once the player has surely spawned.
  start_routine(GetHealthObject());
  start_routine(GetMainCamera());
  // 2.
  keys::kTempHeadShots.write(prefs, 0);
  // 3. Once per run of the game the resolution goes down to 80 %.
  if (pixelDown.get()) {
    pixelDown = false;
    engine::Screen& screen = engine::Screen::of(e);
    width = static_cast<int>(static_cast<float>(screen.width()) * 0.8f);
    height = static_cast<int>(static_cast<float>(screen.height()) * 0.8f);
    screen.set_resolution(width, height, true);
  }
  // 4.
  if (!_gameplayShop) _gameplayShop = entity().find<GameplayShop>();
  ShowPanel(gameplayPanel.get());
  set_active(loadingPanel, true);
  // 5. Past the last slot the campaign replays a drawn slot.
  currentLevel = keys::kCurrentLevel.read(prefs);
  if (currentLevel >= kSlotCount) currentLevel = keys::kLevelIndex.read(prefs);
  // 6.
  if (const LevelRow* row = LevelTableRow(currentLevel)) {
    totalEnemies = row->kills;
    set_active(row->environment == 1 ? env1 : env2, true);
  } else {
    engine::log::error("GameplayController: level slot {} is outside 0 to 19; no environment is shown", currentLevel);
  }
  // 7.
  auto show_only_current = [this](std::vector<engine::WeakRef<engine::Entity>>& points) {
    for (auto& point : points) set_active(point, false);
    if (currentLevel >= 0 && currentLevel < static_cast<int>(points.size()))
      set_active(points[static_cast<std::size_t>(currentLevel)], true);
  };
  show_only_current(enemySpawnPoints);
  show_only_current(playerSpawnPoints);
  // 8.
  UpdateText();
  // 9.
  if (auto* s = mouseSensitivitySlider.get()) s->set_value(keys::kVoskSettingsSensitivity.read(prefs));
  if (auto* s = soundSlider.get()) s->set_value(keys::kSound.read(prefs));
  if (auto* s = musicSlider.get()) s->set_value(keys::kMusic.read(prefs));
  AudioState();
  // 10., 11.
  SwitchControls(keys::kFireMode.read(prefs));
  UpdateQuality(keys::kQualitySetting.read(prefs));
  // 12. The first mission on a device picks the quality from its memory.
  if (!keys::kOnceRam.is_set(prefs)) {
    keys::kOnceRam.write(prefs, 1);
    const int megabytes = e.device().memory_megabytes();
    const int quality = megabytes <= 1999 ? 4 : (megabytes >= 4001 ? 1 : 2);
    UpdateQuality(quality);
  }
  // 13.
  tempLevel = keys::kTempLevel.read(prefs);
  e.analytics().log_event("LevelStart", {{"levelIndex_111", tempLevel}});
}

engine::Routine GameplayController::GetHealthObject() {
  co_await engine::wait_seconds(8.0);
  if (engine::Entity* root = engine().find(kHealthBarRootName)) healthBarObject = root;
}

engine::Routine GameplayController::GetMainCamera() {
  co_await engine::wait_seconds(5.0);
  if (engine::Entity* camera = engine().find_tagged(engine::Camera::kMainCameraTag))
    mainCamera = camera->find<engine::Camera>();
}

void GameplayController::after_frame() {
  // A scene whose markers appear later (with the player) is gathered once they exist; the
  // search walks every component, so an empty scene is searched twice a second, not every frame.
  if (!hudIcons.empty()) return;
  const double now = engine().clock().real_seconds();
  if (now < nextHudIconSearch_) return;
  nextHudIconSearch_ = now + 0.5;
  GatherHudIcons();
}

void GameplayController::GatherHudIcons() {
  hudIcons.clear();
  for (kit::kv_HudMarker* marker : kit::kv_HudMarker::FindAll(engine())) hudIcons.emplace_back(marker);
}

void GameplayController::on_focus_lost() {
  const bool busy = is_active(loadingPanel) || is_active(levelCompletePanel) || is_active(levelFailPanel) ||
                    is_active(settingPanel) || is_active(levelFailLabel) || is_active(levelCompleteLabel);
  if (!busy) _PauseButton();
}

// --- HUD ---

void GameplayController::UpdateText() {
  const engine::Prefs& prefs = engine().prefs();
  set_text(enemyKilledText, std::to_string(enemyKilled));
  set_text(remainingEnemyText, std::to_string(totalEnemies));
  set_text(grenadeText, std::to_string(keys::kGrenade.read(prefs)));
  set_text(injectionText, std::to_string(keys::kInjection.read(prefs)));
  set_text(secondChanceText, "Second Chances Left: " + std::to_string(keys::kSecondChance.read(prefs)));
}

void GameplayController::ShowPanel(engine::Entity* panel) {
  for (auto* overlay : {&levelPausePanel, &settingPanel, &levelFailLabel, &levelFailPanel, &levelCompleteLabel,
                        &levelCompletePanel, &shopPanel, &loadingPanel})
    set_active(*overlay, false);
  if (panel) panel->set_active(true);
}

void GameplayController::EnableHudIcons() {
  if (hudIcons.empty()) GatherHudIcons();
  for (auto& marker : hudIcons)
    if (kit::kv_HudMarker* m = marker.get()) m->enable();
}

void GameplayController::DisableHudIcons() {
  if (hudIcons.empty()) GatherHudIcons();
  for (auto& marker : hudIcons)
    if (kit::kv_HudMarker* m = marker.get()) m->disable();
}

void GameplayController::SetHealthBarShown(bool shown) { set_active(healthBarObject, shown); }

void GameplayController::SetFarClip(float distance) {
  if (engine::Camera* camera = mainCamera.get()) camera->set_far_clip_plane(distance);
}

void GameplayController::PlayClip(const engine::SoundClipRef& clip) {
  if (engine::SoundSource* source = _audioSource.get(); source && clip) source->play_once(clip);
}

float GameplayController::TimeNow() const { return static_cast<float>(engine().clock().game_seconds()); }

float GameplayController::PlayedTime() const { return TimeNow() - startPlayTime; }

kit::kv_PlayerDamage* GameplayController::PlayerDamage() const {
  engine::Entity* p = player.get();
  return p ? p->find<kit::kv_PlayerDamage>() : nullptr;
}

void GameplayController::HealPlayer() {
  if (kit::kv_PlayerDamage* damage = PlayerDamage()) damage->OnPickUp(kHealAmount);
}

void GameplayController::HealPlayerComplete() {
  if (kit::kv_PlayerDamage* damage = PlayerDamage()) damage->OnPickUp(kReviveAmount);
}

// --- Kills and completion ---

void GameplayController::OnEnemyKilled() {
  ++enemyKilled;
  UpdateText();
  // Kills beyond the target only move the counter.
  if (enemyKilled != totalEnemies) return;
  SetHealthBarShown(false);
  isLevelCompleted = true;
  engine::FrameClock& clock = engine().clock();
  clock.set_speed(kSlowMoScale);
  clock.set_physics_step_seconds(clock.speed() * kPhysicsStep);
  start_routine(SlowMo());
  UnlockNextLevel();
  start_routine(ShowLevelCompleteLabel());
}

engine::Routine GameplayController::SlowMo() {
  co_await engine::wait_seconds(kSlowMoSeconds);
  engine().clock().set_speed(1.0f);
  engine().clock().set_physics_step_seconds(kPhysicsStep);
}

void GameplayController::UnlockNextLevel() {
  engine::Prefs& prefs = engine().prefs();
  // The saved slot, not the substituted one: a replay past the campaign's end unlocks nothing real.
  const int saved = keys::kCurrentLevel.read(prefs);
  const auto unlocked = keys::levelUnlocked(saved + 1);
  if (unlocked.is_set(prefs)) return;
  // Together, so the level list never shows a slot unlocked with the old next level, or the reverse.
  prefs.transaction([&] {
    unlocked.write(prefs, 1);
    keys::kNextLevel.write(prefs, saved + 2);
  });
}

engine::Routine GameplayController::ShowLevelCompleteLabel() {
  co_await engine::wait_seconds(3.0);
  ShowPanel(levelCompleteLabel.get());
  PlayClip(completeClip);
  start_routine(ShowLevelComplete());
}

engine::Routine GameplayController::ShowLevelComplete() {
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  // 1.
  keys::kTotalShots.write(prefs, weapons::kv_Gun::bulletCount.get());
  const kit::kv_PlayerDamage* damage = PlayerDamage();
  e.analytics().log_event("LevelComplete", {{"levelIndex_111", tempLevel},
                                            {"death", keys::kDeath.read(prefs)},
                                            {"health", damage ? damage->health : 0.0f},
                                            {"TimePlayed", PlayedTime()},
                                            {"TotalShots", keys::kTotalShots.read(prefs)}});
  keys::kTotalShots.write(prefs, 0);
  DisableHudIcons();
  keys::kDeath.write(prefs, 0);
  co_await engine::wait_seconds(1.5);
  // 2.
  OnCompleteStats();
  co_await engine::wait_seconds(1.5);
  // 3.
  ShowPanel(levelCompletePanel.get());
  co_await engine::wait_seconds(0.3);
  // 4. Ask for a rating once, after the fifth mission.
  if (!keys::kISRATED.is_set(prefs) && currentLevel == 4) set_active(rateUsPanel, true);
}

// --- Score and level ---

void GameplayController::OnCompleteStats() {
  if (isShown) return;
  isShown = true;
  engine::Prefs& prefs = engine().prefs();
  const int headshots = keys::kTempHeadShots.read(prefs);
  const float played = PlayedTime();
  // 1.
  set_text(killsText, std::to_string(enemyKilled));
  set_text(headshotsText, std::to_string(headshots));
  set_text(timePlayedText, std::to_string(round_half_even(played)) + " S");
  // 2. A failed mission wins nothing, for the rest of the scene.
  if (isLevelCompleted) {
    set_text(winScoreText, std::to_string(scoreForWinMatch));
  } else {
    scoreForWinMatch = 0;
    set_text(winScoreText, "0");
  }
  const ScoreWeights weights{scorePerKill, scorePerHeadShot, scoreForWinMatch, scorePerTimePlayed};
  // 3.
  totalScore = mission_total_score(played, enemyKilled, headshots, weights, scoreForWinMatch);
  set_text(totalScoreText, std::to_string(totalScore));
  // 4. The gold is the same expression read again (a fresh game-time reading) over 8.
  gold = mission_gold(mission_total_score(PlayedTime(), enemyKilled, headshots, weights, scoreForWinMatch),
                      kControllerGoldDivisor);
  set_text(goldText, std::to_string(gold));
  // 5. The gold and the experience of one mission are paid in one commit.
  prefs.transaction([&] {
    keys::kGold.add(prefs, gold);
    keys::kExperience.add(prefs, totalScore);
  });
  // 6.
  start_routine(ShowLevelUpLater(false));
}

void GameplayController::AcceptPopupPayment(int popupTotalScore, int popupGold) {
  if (isShown) return;
  isShown = true;
  totalScore = popupTotalScore;
  gold = popupGold;
  start_routine(ShowLevelUpLater(true));
}

engine::Routine GameplayController::ShowLevelUpLater(bool real_time) {
  if (real_time) {
    co_await engine::wait_real_seconds(1.0);
  } else {
    co_await engine::wait_seconds(1.0);
  }
  ShowLevelUp();
}

int GameplayController::MultiPliyer(int n) {
  return static_cast<int>(std::min<std::int64_t>(economy::MultiPliyer(n), std::numeric_limits<int>::max()));
}

std::int64_t GameplayController::LevelThreshold(int level) { return economy::level_threshold(level); }

void GameplayController::ShowLevelUp() {
  // The shared level rule reads and writes the keys; the controller only shows its screen.
  const economy::LevelUpdate update = economy::apply_level_update(engine().prefs());
  if (update.rose) set_active(levelUp, true);
}

// --- Failure and revive ---

void GameplayController::OnLevelFailed() {
  // A mission already won cannot be lost by a stray hit during the completion sequence.
  if (isLevelCompleted || isLevelFailed) return;
  SetHealthBarShown(false);
  ShowPanel(levelFailLabel.get());
  PlayClip(completeClip);
  DisableHudIcons();
  isLevelFailed = true;
  engine().clock().set_speed(0.0f);
}

engine::Routine GameplayController::ShowLevelFail() {
  // The sequence counts one death per mission, whether the player died or ended the mission.
  if (failSequenceStarted_ || isLevelCompleted) co_return;
  failSequenceStarted_ = true;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  // 1.
  e.analytics().log_event("LevelFail",
                          {{"levelIndex_111", tempLevel}, {"EnemyKilled", enemyKilled}, {"TimePlayed", PlayedTime()}});
  keys::kDeath.add(prefs, 1);
  DisableHudIcons();
  // The weapon offer shows after the first two failures of a run of the game.
  if (keys::kWeaponPopCount.add(prefs, 1) <= 2) {
    e.analytics().log_event("OffersPopUpFail", {{"count", keys::kOffersPopUpFail.read(prefs) + 1}});
    set_active(weaponBuyPopUp, true);
  }
  co_await engine::wait_real_seconds(1.5);
  // 2.
  e.clock().set_speed(0.0f);
  ShowPanel(levelFailPanel.get());
}

void GameplayController::_ReviveButton() {
  kit::kv_PlayerDamage* damage = PlayerDamage();
  if (failSequenceStarted_ || (damage && damage->isDead())) {
    engine::log::warn("GameplayController: revive ignored: the mission has already failed");
    return;
  }
  engine::Engine& e = engine();
  e.clock().set_speed(1.0f);
  e.analytics().log_event("LevelFail", {{"levelIndex_111", tempLevel}, {"Revive", 1}});
  UpdateText();
  HealPlayerComplete();
  ShowPanel(gameplayPanel.get());
  EnableHudIcons();
  SetHealthBarShown(true);
}

void GameplayController::_EndMissionButton() {
  PlayClip(otherClip);
  start_routine(ShowLevelFail());
}

// --- Pause, settings ---

void GameplayController::_PauseButton() {
  PlayClip(otherClip);
  ShowPanel(levelPausePanel.get());
  DisableHudIcons();
  SetHealthBarShown(false);
  engine().clock().set_speed(0.0f);
  SetFarClip(kPausedFarClip);
}

void GameplayController::_ResumeButton() {
  PlayClip(otherClip);
  engine().clock().set_speed(1.0f);
  ShowPanel(gameplayPanel.get());
  EnableHudIcons();
  SetHealthBarShown(true);
  SetFarClip(kPlayingFarClip);
}

void GameplayController::_SettingButton() {
  PlayClip(settingClip);
  AudioState();
  set_active(settingPanel, true);
  DisableHudIcons();
  engine().clock().set_speed(0.0f);
}

void GameplayController::_CloseSettingButton() {
  if (!is_active(levelPausePanel)) {
    engine().clock().set_speed(1.0f);
    for (auto& marker : hudIcons)
      if (kit::kv_HudMarker* m = marker.get()) m->enable();
  }
  PlayClip(backClip);
  set_active(settingPanel, false);
}

void GameplayController::_MusicSlider(float value) {
  if (engine::SoundSource* music = bgMusic.get()) music->set_volume(value);
  keys::kMusic.write(engine().prefs(), value);
}

void GameplayController::_SoundSlider(float value) {
  engine::Audio::of(engine()).set_listener_volume(value);
  keys::kSound.write(engine().prefs(), value);
}

void GameplayController::AudioState() {
  const engine::Prefs& prefs = engine().prefs();
  const float music = keys::kMusic.read(prefs);
  const float sound = keys::kSound.read(prefs);
  if (auto* s = musicSlider.get()) s->set_value_without_notify(music);
  if (auto* s = soundSlider.get()) s->set_value_without_notify(sound);
  // The volumes follow the keys even when a slider already showed the same value.
  if (engine::SoundSource* source = bgMusic.get()) source->set_volume(music);
  engine::Audio::of(engine()).set_listener_volume(sound);
}

void GameplayController::_ToggleAutoFireButton() {
  if (toggle_on(autoShootOn)) {
    SwitchControls(1);
  } else if (toggle_on(autoShootOff)) {
    SwitchControls(2);
  }
}

void GameplayController::_ToggleQualityButton() {
  if (toggle_on(low)) {
    UpdateQuality(4);
  } else if (toggle_on(med)) {
    UpdateQuality(3);
  } else if (toggle_on(high)) {
    UpdateQuality(2);
  } else if (toggle_on(ultra)) {
    UpdateQuality(1);
  }
}

void GameplayController::SwitchControls(int mode) {
  keys::kFireMode.write(engine().prefs(), mode);
  kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  if (mode == 1) {
    set_active(fireButton1, false);
    set_active(fireButton2, false);
    set_toggle(autoShootOn, true);
    set_toggle(autoShootOff, false);
    fireType = 1;
    settings.AutoFire = true;
    start_routine(WeaponAutoFireLater());
  } else {
    set_active(fireButton1, true);
    set_active(fireButton2, true);
    set_toggle(autoShootOn, false);
    set_toggle(autoShootOff, true);
    fireType = 2;
    settings.AutoFire = false;
  }
}

engine::Routine GameplayController::WeaponAutoFireLater() {
  co_await engine::wait_seconds(5.0);
  WeaponAutoFire();
}

void GameplayController::WeaponAutoFire() {
  if (!autoFireScript) autoFireScript = engine().find_first<kit::kv_AutoFire>(true);
  if (kit::kv_AutoFire* sensor = autoFireScript.get()) sensor->set_enabled(true);
}

void GameplayController::UpdateQuality(int level) {
  keys::kQualitySetting.write(engine().prefs(), level);
  engine::Quality::of(engine()).set_level(4 - level, true);
  const std::array<engine::WeakRef<engine::Toggle>*, 4> toggles{&low, &med, &high, &ultra};
  if (level < 1 || level > 4) return;
  // Level 4 is low, 1 is ultra. The chosen toggle goes on first so a group never has none on.
  const std::size_t chosen = static_cast<std::size_t>(4 - level);
  set_toggle(*toggles[chosen], true);
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (i != chosen) set_toggle(*toggles[i], false);
}

// --- Supplies ---

void GameplayController::_GrenadeButton() {
  if (!allowGrenade) return;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  if (keys::kGrenade.read(prefs) > 0) {
    allowGrenade = false;
    // The throw and the count belong to the gun manager, asked through the touch controls.
    engine::Input::of(e).tap(engine::input_names::kGrenade);
    start_routine(GernadeInteractLater());
    start_routine(UpdateTextLater());
    start_routine(AllowGrenade());
    return;
  }
  GameplayShop* shop = _gameplayShop.get();
  if (!shop || keys::kGold.read(prefs) < shop->LowestGrenadePrice()) {
    ShowGoldNotice();
    return;
  }
  DisableHudIcons();
  set_active(shopPanel, true);
  shop->_GernadeButton();
  e.clock().set_speed(0.0f);
}

engine::Routine GameplayController::GernadeInteractLater() {
  co_await engine::wait_seconds(0.01);
  GernadeInteract();
}

void GameplayController::GernadeInteract() { set_interactable(grenadeButton, false); }

engine::Routine GameplayController::UpdateTextLater() {
  co_await engine::wait_seconds(1.0);
  UpdateText();
}

engine::Routine GameplayController::AllowGrenade() {
  co_await engine::wait_seconds(3.0);
  set_interactable(grenadeButton, true);
  allowGrenade = true;
}

void GameplayController::_InjectionButton() {
  if (!allowInjection) return;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  if (keys::kInjection.read(prefs) <= 0) {
    GameplayShop* shop = _gameplayShop.get();
    if (!shop || keys::kGold.read(prefs) < shop->LowestInjectionPrice()) {
      ShowGoldNotice();
      return;
    }
    DisableHudIcons();
    set_active(shopPanel, true);
    shop->_InjectionButton();
    e.clock().set_speed(0.0f);
    return;
  }
  allowInjection = false;
  set_interactable(medicKitButton, false);
  HealPlayer();
  keys::kInjection.add(prefs, -1);
  UpdateText();
  start_routine(AllowInjection());
}

engine::Routine GameplayController::AllowInjection() {
  co_await engine::wait_seconds(3.0);
  set_interactable(medicKitButton, true);
  allowInjection = true;
}

void GameplayController::ShowGoldNotice() {
  engine::Text* notice = _text.get();
  if (!notice) return;
  notice->entity().set_active(true);
  ++noticeSerial_;
  start_routine(HideNoticeLater());
}

engine::Routine GameplayController::HideNoticeLater() {
  const int serial = noticeSerial_;
  co_await engine::wait_real_seconds(noticeSeconds);
  // A newer notice keeps its own full time on screen.
  if (serial != noticeSerial_) co_return;
  if (engine::Text* notice = _text.get()) notice->entity().set_active(false);
}

// --- Leaving the mission and other buttons ---

void GameplayController::RestoreNormalTime() {
  engine().clock().set_speed(1.0f);
  engine().clock().set_physics_step_seconds(kPhysicsStep);
}

void GameplayController::_RestartButton() {
  PlayClip(otherClip);
  RestoreNormalTime();
  ShowPanel(loadingPanel.get());
  engine().load_scene(kGamePlayScene);
}

void GameplayController::_MainMenuButton() {
  PlayClip(otherClip);
  RestoreNormalTime();
  engine::Prefs& prefs = engine().prefs();
  keys::kNextButtonPressed.write(prefs, 0);
  keys::kOnceShow.add(prefs, 1);
  ShowPanel(loadingPanel.get());
  engine().load_scene(kMainMenuScene);
}

void GameplayController::OnGoToStore() {
  keys::kOpenStore.write(engine().prefs(), 1);
  _MainMenuButton();
}

void GameplayController::_NextButton() {
  PlayClip(otherClip);
  RestoreNormalTime();
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  keys::kNextButtonPressed.write(prefs, 1);
  ShowPanel(loadingPanel.get());
  const int next = keys::kCurrentLevel.add(prefs, 1);
  if (next >= kSlotCount) keys::kLevelIndex.write(prefs, e.random().range_inclusive(kReplayFirstSlot, kReplayLastSlot));
  keys::kTempLevel.add(prefs, 1);
  start_routine(loadingNext());
}

engine::Routine GameplayController::loadingNext() {
  co_await engine::wait_seconds(2.0);
  engine().load_scene(kGamePlayScene);
}

void GameplayController::_RateButton() {
  keys::kISRATED.write(engine().prefs(), 1);
  engine().device().open_url(storeAddress + applicationIdentifier);
}

void GameplayController::_CloseRateButton() { set_active(rateUsPanel, false); }

void GameplayController::_ZoomButton() { isZoom = !isZoom; }

}  // namespace mission
