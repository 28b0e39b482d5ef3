/*
 * Sets up a mission that tests can drive by calling the controller directly and then reading its
 * state, saved keys, analytics events and clock speed. The constructor prepares the clock and
 * preferences, build writes the level keys and wires the controller and shop to fresh entities,
 * and start adds the first step that wakes them. Keys a mission reads at its start must therefore
 * be written before start. A player is added afterwards, because add_player hands it to the
 * controller that exists at that moment.
 */
#pragma once
// A bare mission controller for rule tests: the controller and its shop on one object, plain
// objects for its panels and environments, texts for its counters and score sheet, a stand-in
// player carrying the real damage handler, and a headless runner. No level, no soldiers.
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_shop.hpp"

#include <string>
#include <vector>

namespace mission_test {

namespace keys = core::keys;

// Everything hangs on the one engine held here, so each Bench has its own preferences, events and
// clock, and tests that loop over cases make a new one per case.
class Bench {
 public:
  // These values are defaults a test can overwrite before build. Setting kOnceRam marks the first
  // mission on the device as already done; a test of that first mission has to remove the key
  // again.
  explicit Bench(std::uint64_t seed = 3) : runner(engine, seed) {
    engine.clock().set_physics_step_seconds(mission::GameplayController::kPhysicsStep);
    engine::Prefs& prefs = engine.prefs();
    keys::kFireMode.write(prefs, 2);
    keys::kQualitySetting.write(prefs, 1);
    keys::kOnceRam.write(prefs, 1);
  }

  /// Builds the controller for saved slot `current_level` (the engine wakes and starts it on the
  /// next step).
  mission::GameplayController& build(int current_level) {
    // Both level keys are written before the controller is created. The temporary one is one
    // higher: slot 2 is saved with 3.
    keys::kCurrentLevel.write(engine.prefs(), current_level);
    keys::kTempLevel.write(engine.prefs(), current_level + 1);
    engine::Entity& object = engine.create_entity("GameplayController");
    controller = &object.add<mission::GameplayController>();
    shop = &object.add<mission::GameplayShop>();
    mission::GameplayController& c = *controller;
    // Only the gameplay panel begins active. The others begin hidden, so a test that finds one
    // showing knows the controller opened it.
    c.gameplayPanel = &panel("GameplayPanel", true);
    c.levelPausePanel = &panel("LevelPausePanel");
    c.settingPanel = &panel("SettingPanel");
    c.levelCompleteLabel = &panel("LevelCompleteLabel");
    c.levelCompletePanel = &panel("LevelCompletePanel");
    c.levelFailLabel = &panel("LevelFailLabel");
    c.levelFailPanel = &panel("LevelFailPanel");
    c.loadingPanel = &panel("LoadingPanel");
    c.shopPanel = &panel("ShopPanel");
    c.rateUsPanel = &panel("RateUsPanel");
    c.env1 = &panel("env1");
    c.env2 = &panel("env2");
    c.levelUp = &panel("LevelUp");
    c.weaponBuyPopUp = &panel("WeaponBuyPopUp");
    // The list index is the slot number, so there must be one entry for each slot. All begin
    // inactive, which lets a test see which pair the controller switches on.
    for (int slot = 0; slot < mission::GameplayController::kSlotCount; ++slot) {
      c.playerSpawnPoints.emplace_back(&panel("PlayerSpawn " + std::to_string(slot)));
      c.enemySpawnPoints.emplace_back(&panel("EnemySpawn " + std::to_string(slot)));
    }
    c.enemyKilledText = &text("EnemyKilledText");
    c.remainingEnemyText = &text("RemainingEnemyText");
    c.grenadeText = &text("GrenadeText");
    c.injectionText = &text("InjectionText");
    c.secondChanceText = &text("SecondChanceText");
    c.killsText = &text("KillsText");
    c.headshotsText = &text("HeadshotsText");
    c.timePlayedText = &text("TimePlayedText");
    c.winScoreText = &text("WinScoreText");
    c.goldText = &text("GoldText");
    c.totalScoreText = &text("TotalScoreText");
    c._text = &text("GoldNotice");
    // Entities made by text() are active, so the notices that should appear only on an occasion
    // are hidden by hand, here and for the shop's noGoldText.
    c._text->entity().set_active(false);
    c.grenadeButton = &button("GrenadeButton");
    c.medicKitButton = &button("InjectionButton");
    shop->gamePlayController = controller;
    shop->gernadeBuy = &panel("GrenadeBuy");
    shop->injectionBuy = &panel("InjectionBuy");
    shop->permissionBuyItem = &panel("PermissionBuyItem");
    shop->grenadeCount = &text("GrenadeCount");
    shop->injectionCount = &text("InjectionCount");
    shop->noGoldText = &text("NoGoldText");
    shop->noGoldText->entity().set_active(false);
    return c;
  }

  /// Builds and starts the controller.
  mission::GameplayController& start(int current_level) {
    build(current_level);
    runner.step();
    return *controller;
  }

  /// A stand-in player with the real damage handler, handed to the controller.
  kit::kv_PlayerDamage& add_player(float health) {
    engine::Entity& p = engine.create_entity("Player");
    p.tag = "Player";
    auto& damage = p.add<kit::kv_PlayerDamage>();
    damage.health = health;
    // Without a controller the player is created but handed to nobody, and a later build does not
    // pick it up from here.
    if (controller) controller->FindPlayer(p);
    return damage;
  }

  // Reports kills straight to the controller, with no soldier involved. It needs a controller from
  // build or start, as the pointer is not checked.
  void kill(int n) {
    for (int i = 0; i < n; ++i) controller->OnEnemyKilled();
  }

  // Counts over the whole life of the engine, so events from an earlier mission on the same bench
  // are included.
  int events_named(const std::string& name) {
    int n = 0;
    for (const auto& e : engine.analytics().events()) n += e.name == name ? 1 : 0;
    return n;
  }
  // The loop runs on past each match, so the latest event of that name wins; null means none was
  // logged. The pointer refers to an entry in the engine's record, so read it before driving the
  // mission further.
  const engine::AnalyticsEvent* last_event(const std::string& name) {
    const engine::AnalyticsEvent* found = nullptr;
    for (const auto& e : engine.analytics().events())
      if (e.name == name) found = &e;
    return found;
  }

  std::string text_of(const engine::WeakRef<engine::Text>& t) const { return t ? t->text : "<none>"; }
  template <typename Key>
  int key(const Key& k) {
    return k.read(engine.prefs());
  }
  engine::Prefs& prefs() { return engine.prefs(); }
  float speed() { return engine.clock().speed(); }

  // The runner is constructed from the engine, so the engine must stay declared first; it is then
  // also destroyed last.
  engine::Engine engine;
  engine::HeadlessRunner runner;
  // Both pointers are null until build and do not own their objects. Destroying the controller's
  // entity leaves them stale until the next build replaces them.
  mission::GameplayController* controller = nullptr;
  mission::GameplayShop* shop = nullptr;

 private:
  engine::Entity& panel(const std::string& name, bool active = false) {
    engine::Entity& o = engine.create_entity(name);
    o.set_active(active);
    return o;
  }
  engine::Text& text(const std::string& name) { return engine.create_entity(name).add<engine::Text>(); }
  engine::Button& button(const std::string& name) { return engine.create_entity(name).add<engine::Button>(); }
};

}  // namespace mission_test
