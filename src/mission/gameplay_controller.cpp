#include "mission/gameplay_controller.hpp"

#include "mission/detail/controller_widgets.hpp"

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
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_hud_marker.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_shop.hpp"
#include "weapons/kv_gun.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mission {
namespace keys = core::keys;
using namespace detail;

namespace {

constexpr const char* kGamePlayScene = "GamePlay 1";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kHealthBarRootName = "HealthbarRoot";

// The campaign's slot table, as the controller shows it (environment 1 or 2).
constexpr std::array<GameplayController::LevelRow, GameplayController::kSlotCount> kLevelTable = [] {
  static_assert(core::kCampaignSlotCount == GameplayController::kSlotCount);
  std::array<GameplayController::LevelRow, GameplayController::kSlotCount> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = {core::kCampaignSlots[i].environment == "env1" ? 1 : 2, core::kCampaignSlots[i].kill_target};
  return rows;
}();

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

  // The health bars' root and the camera are looked up once the player has surely spawned.
  start_routine(GetHealthObject());
  start_routine(GetMainCamera());
  // The headshots of this mission count from zero.
  keys::kTempHeadShots.write(prefs, 0);
  // Once per run of the game the resolution goes down to 80 %.
  if (pixelDown.get()) {
    pixelDown = false;
    engine::Screen& screen = engine::Screen::of(e);
    width = static_cast<int>(static_cast<float>(screen.width()) * 0.8f);
    height = static_cast<int>(static_cast<float>(screen.height()) * 0.8f);
    screen.set_resolution(width, height, true);
  }
  // The play panel shows while the loading panel covers the start.
  if (!_gameplayShop) _gameplayShop = entity().find<GameplayShop>();
  ShowPanel(gameplayPanel.get());
  set_active(loadingPanel, true);
  // Past the last slot the campaign replays a drawn slot.
  currentLevel = keys::kCurrentLevel.read(prefs);
  if (currentLevel >= kSlotCount) currentLevel = keys::kLevelIndex.read(prefs);
  // The slot's kill target and its environment.
  if (const LevelRow* row = LevelTableRow(currentLevel)) {
    totalEnemies = row->kills;
    set_active(row->environment == 1 ? env1 : env2, true);
  } else {
    engine::log::error("GameplayController: level slot {} is outside 0 to 19; no environment is shown", currentLevel);
  }
  // Only the slot's own spawn points stay on.
  auto show_only_current = [this](std::vector<engine::WeakRef<engine::Entity>>& points) {
    for (auto& point : points) set_active(point, false);
    if (currentLevel >= 0 && currentLevel < static_cast<int>(points.size()))
      set_active(points[static_cast<std::size_t>(currentLevel)], true);
  };
  show_only_current(enemySpawnPoints);
  show_only_current(playerSpawnPoints);
  UpdateText();
  // The settings panel's sliders show the saved values.
  if (auto* s = mouseSensitivitySlider.get()) s->set_value(keys::kVoskSettingsSensitivity.read(prefs));
  if (auto* s = soundSlider.get()) s->set_value(keys::kSound.read(prefs));
  if (auto* s = musicSlider.get()) s->set_value(keys::kMusic.read(prefs));
  AudioState();
  // The saved control layout and quality.
  SwitchControls(keys::kFireMode.read(prefs));
  UpdateQuality(keys::kQualitySetting.read(prefs));
  // The first run chose the quality from what the machine holds; the first mission only marks
  // that it came, and never overwrites what the player has chosen since.
  if (!keys::kOnceRam.is_set(prefs)) keys::kOnceRam.write(prefs, 1);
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
