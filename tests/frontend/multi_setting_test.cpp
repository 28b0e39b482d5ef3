// The match scene's controls: adrenaline spent only on a heal and once per cool-down, grenades
// only while owned, the health bars hidden under the settings whenever they open, and the first
// match's quality from the device's memory.
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/headless_runner.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/multi_setting.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/health_bar.hpp"

#include <gtest/gtest.h>

namespace {

namespace keys = core::keys;

class MultiSettingFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  frontend::MultiSetting* ms = nullptr;
  kit::kv_PlayerDamage* damage = nullptr;

  void build(bool with_player = true) {
    if (with_player) {
      engine::Entity& player = engine.create_entity("Player");
      player.tag = "Player";
      damage = &player.add<kit::kv_PlayerDamage>();
      damage->isSinglePlayer = false;
      damage->SpawnProtectionTime = 0.0f;
    }
    ms = &engine.create_entity("MultiSetting").add<frontend::MultiSetting>();
    runner.step();
  }
};

TEST_F(MultiSettingFixture, TwoPressesWithinTheCoolDownHealOnceAndSpendOne) {
  keys::kInjection.write(engine.prefs(), 2);
  build();
  damage->GetDamage(weapons::DamageData{50.0f});
  ms->_InjectionButton();
  runner.run_game_seconds(1.0);
  ms->_InjectionButton();
  EXPECT_EQ(damage->health, 75.0f);
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), 1);
  runner.run_game_seconds(2.5);
  ms->_InjectionButton();
  EXPECT_EQ(damage->health, 100.0f);
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), 0);
}

TEST_F(MultiSettingFixture, WithoutALivePlayerNoInjectionIsSpent) {
  keys::kInjection.write(engine.prefs(), 2);
  build(false);
  ms->_InjectionButton();
  EXPECT_EQ(keys::kInjection.read(engine.prefs()), 2);
  EXPECT_TRUE(ms->allowInjection);
}

TEST_F(MultiSettingFixture, WithoutGrenadesTheGrenadeButtonDoesNothing) {
  keys::kGrenade.write(engine.prefs(), 0);
  build();
  ms->_GrenadeButton();
  EXPECT_TRUE(ms->allowGrenade);
  keys::kGrenade.write(engine.prefs(), 1);
  ms->_GrenadeButton();
  EXPECT_FALSE(ms->allowGrenade);
  runner.run_game_seconds(3.1);
  EXPECT_TRUE(ms->allowGrenade);
}

TEST_F(MultiSettingFixture, TheSettingsHideTheBarsEvenBeforeTheyWereLookedUp) {
  build();
  ms->OnSetting();  // no bars in the scene yet: nothing to hide, nothing to fail
  engine::Entity& bars = engine.create_entity(kit::HealthBar::kRootName);
  ms->OnSetting();
  EXPECT_FALSE(bars.active());
  ms->OnCrossSetting();
  EXPECT_TRUE(bars.active());
  EXPECT_TRUE(frontend::MainMenuManager::kickedFromMulti.get()) << "left abnormally until the finish says otherwise";
}

// The first run chose the quality; the first match only marks that it came, and a player's
// choice stays whatever the memory.
TEST(MultiSettingQualityTest, TheFirstMatchKeepsThePlayersQuality) {
  for (const auto& [megabytes, chosen] : std::vector<std::pair<int, int>>{{1999, 1}, {2000, 4}, {4000, 3}, {4001, 2}}) {
    engine::Engine engine;
    auto device = std::make_unique<engine::FakeDevice>();
    device->set_memory_megabytes(megabytes);
    engine.set_device(std::move(device));
    keys::kQualitySetting.write(engine.prefs(), chosen);
    engine::HeadlessRunner runner(engine, 1);
    engine.create_entity("MultiSetting").add<frontend::MultiSetting>();
    runner.step();
    EXPECT_EQ(keys::kQualitySetting.read(engine.prefs()), chosen) << megabytes;
    EXPECT_EQ(engine::Quality::of(engine).level(), 4 - chosen) << megabytes;
    EXPECT_EQ(keys::kOnceRam.read(engine.prefs()), 1);
  }
}

}  // namespace
