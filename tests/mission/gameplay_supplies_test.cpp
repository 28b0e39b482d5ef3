// The HUD's grenade and injection buttons: their cool-downs, the heal, and the way into the
// in-mission shop when the stock is empty.
#include "engine/input/input.hpp"
#include "gameplay_bench.hpp"

#include <gtest/gtest.h>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

/// Steps `seconds` of game time and counts the frames in which the "Grenade" action went down.
int grenade_actions_over(Bench& bench, double seconds) {
  int downs = 0;
  const double until = bench.engine.clock().game_seconds() + seconds;
  while (bench.engine.clock().game_seconds() < until) {
    bench.runner.step();
    if (engine::Input::of(bench.engine).was_pressed(engine::input_names::kGrenade)) ++downs;
  }
  return downs;
}

TEST(GrenadeButton, TwoPressesWithinThreeSecondsActOnce) {
  Bench bench;
  keys::kGrenade.write(bench.prefs(), 3);
  GameplayController& c = bench.start(0);
  c._GrenadeButton();
  EXPECT_FALSE(c.allowGrenade);
  int actions = grenade_actions_over(bench, 0.1);
  EXPECT_FALSE(c.grenadeButton->interactable);
  c._GrenadeButton();  // 0.1 s later
  actions += grenade_actions_over(bench, 2.0);
  c._GrenadeButton();  // 2.1 s after the first
  actions += grenade_actions_over(bench, 0.95);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(c.allowGrenade);
  EXPECT_TRUE(c.grenadeButton->interactable);
  c._GrenadeButton();  // past the cool-down: acts again
  EXPECT_EQ(grenade_actions_over(bench, 0.1), 1);
  // The buttons never take from the stock: the gun manager throws and counts.
  EXPECT_EQ(bench.key(keys::kGrenade), 3);
}

TEST(InjectionButton, HealsByTwentyFiveAndTakesOneOnlyOnceWithinItsCoolDown) {
  Bench bench;
  keys::kInjection.write(bench.prefs(), 2);
  GameplayController& c = bench.start(0);
  kit::kv_PlayerDamage& damage = bench.add_player(40.0f);
  c._InjectionButton();
  EXPECT_FLOAT_EQ(damage.health, 65.0f);
  EXPECT_EQ(bench.key(keys::kInjection), 1);
  EXPECT_EQ(bench.text_of(c.injectionText), "1");
  EXPECT_FALSE(c.medicKitButton->interactable);
  c._InjectionButton();
  EXPECT_EQ(bench.key(keys::kInjection), 1);
  bench.runner.run_game_seconds(3.05);
  EXPECT_TRUE(c.allowInjection);
  EXPECT_TRUE(c.medicKitButton->interactable);
  damage.health = 90.0f;
  c._InjectionButton();
  EXPECT_FLOAT_EQ(damage.health, 100.0f);  // capped at the maximum
  EXPECT_EQ(bench.key(keys::kInjection), 0);
}

struct EmptyStockCase {
  const char* name;
  bool grenade;  // else injection
  int gold;
  bool shop_opens;
};

class EmptyStock : public ::testing::TestWithParam<EmptyStockCase> {};

TEST_P(EmptyStock, OpensTheShopWithEnoughGoldAndOtherwiseOnlyTheNotice) {
  const EmptyStockCase& p = GetParam();
  Bench bench;
  keys::kGrenade.write(bench.prefs(), 0);
  keys::kInjection.write(bench.prefs(), 0);
  keys::kGold.write(bench.prefs(), p.gold);
  GameplayController& c = bench.start(0);
  if (p.grenade) {
    c._GrenadeButton();
  } else {
    c._InjectionButton();
  }
  EXPECT_EQ(c.shopPanel->active(), p.shop_opens);
  EXPECT_EQ((p.grenade ? bench.shop->gernadeBuy : bench.shop->injectionBuy)->active(), p.shop_opens);
  EXPECT_EQ(bench.speed(), p.shop_opens ? 0.0f : 1.0f);
  EXPECT_EQ(c._text->entity().active(), !p.shop_opens);
  EXPECT_EQ(bench.key(keys::kGrenade), 0);
  EXPECT_EQ(bench.key(keys::kInjection), 0);
  EXPECT_EQ(bench.key(keys::kGold), p.gold);
  if (!p.shop_opens) {
    // The notice goes again by itself.
    bench.runner.run_real_seconds(2.1);
    EXPECT_FALSE(c._text->entity().active());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyStock,
                         ::testing::Values(EmptyStockCase{"GrenadeEnoughGold", true, 25, true},
                                           EmptyStockCase{"GrenadeTooLittleGold", true, 24, false},
                                           EmptyStockCase{"InjectionEnoughGold", false, 20, true},
                                           EmptyStockCase{"InjectionTooLittleGold", false, 19, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
