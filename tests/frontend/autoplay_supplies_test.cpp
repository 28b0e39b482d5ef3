// The HUD's supply buttons in a real mission: a second press within the three-second cooldown does
// nothing, the grenade goes from the saved count once, the injection heals once, and an empty
// stock opens the supplies shop (time frozen) where the autoplay player buys a pack and closes it.
// The player stands still (a calm slot, nobody comes) while the test presses the HUD buttons.
#include "frontend/autoplay_fixture.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/ui_system.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_shop.hpp"
#include "scenes/gameplay_scene.hpp"

#include <functional>
#include <vector>

namespace autoplay_test {
namespace {

// An entity counts only if it and its parents are active, so a closed panel is reported as
// missing. The shop check below relies on that.
engine::Entity* find(engine::Engine& engine, const char* name) {
  for (engine::Entity* o : engine.entities())
    if (o->name == name && o->active_in_tree()) return o;
  return nullptr;
}

// A missing entity, one without a button and a disabled button all give false.
bool interactable(engine::Engine& engine, const char* name) {
  engine::Entity* o = find(engine, name);
  auto* button = o ? o->find<engine::Button>() : nullptr;
  return button && button->is_interactable();
}

// The frame hook works in two stages. It first runs the timed steps, the last of which opens the
// shop with no injections left. Then it waits for the autoplay player to close the shop, empties
// the grenades, opens the shop again and waits once more.
TEST(AutoplaySuppliesTest, CooldownsAndTheShop) {
  TempDir dir;
  Game game(dir.path(), 51);
  game.start_up();
  keys::kGrenade.write(game.prefs(), 2);
  keys::kInjection.write(game.prefs(), 2);
  keys::kGold.write(game.prefs(), 500);
  AutoplayOptions options = fight_slot(0);
  options.style = PlayStyle::Passive;
  options.buy_supplies = false;

  // The test's own steps, each waiting `after` game seconds from the last one's end.
  struct Step {
    double after;
    std::function<void()> act;
  };
  engine::Engine& e = game.engine();
  auto tap = [&](const char* name) { return engine::UiSystem::of(e).click(name); };
  auto controller = [] { return mission::GameplayController::Instance.get(); };
  // Both conditions are needed: the panel has to be showing and the game clock has to stand at
  // speed 0.
  auto shop_open = [&] { return find(e, scenes::kShopPanelName) != nullptr && e.clock().speed() == 0.0f; };

  // These start at values the checks at the end reject, so a step that never ran cannot pass
  // unnoticed.
  bool second_grenade_tap = true;
  bool grenade_cooling = false;
  int grenades_after_throw = -1;
  bool grenade_ready_again = false;
  bool second_injection_tap = true;
  float healed = -1.0f;
  int injections_after = -1;
  bool injection_ready_again = false;
  std::vector<bool> shop_frozen;
  int injections_bought = -1;
  int grenades_bought = -1;
  int gold_after_shop = -1;
  float scale_after_shop = -1.0f;
  const mission::GameplayShop* shop = nullptr;

  std::vector<Step> steps = {
      {7.0, [&] { ASSERT_TRUE(tap(scenes::kGrenadeButtonName)); }},
      {0.05, [&] { second_grenade_tap = tap(scenes::kGrenadeButtonName); }},
      {1.5,
       [&] {
         // About 1.55 s after the throw (0.05 + 1.5), still inside the three seconds. The next
         // step comes 1.6 s later, at about 3.15 s, just past them.
         grenade_cooling = !interactable(e, scenes::kGrenadeButtonName);
         grenades_after_throw = keys::kGrenade.read(game.prefs());
       }},
      {1.6, [&] { grenade_ready_again = interactable(e, scenes::kGrenadeButtonName); }},
      {0.5,
       [&] {
         // Hurt enough that a heal shows.
         controller()->PlayerDamage()->OnEnemyDamage(50.0f, glm::vec3(0.0f), -1);
         ASSERT_TRUE(tap(scenes::kInjectionButtonName));
       }},
      {0.05,
       [&] {
         second_injection_tap = tap(scenes::kInjectionButtonName);
         // Read after both taps, so a second dose would show in the health as well as in the
         // count.
         healed = controller()->PlayerDamage()->health;
         injections_after = keys::kInjection.read(game.prefs());
       }},
      {3.1, [&] { injection_ready_again = interactable(e, scenes::kInjectionButtonName); }},
      {0.5,
       [&] {
         // The stock is emptied in the saves behind the HUD's back, so the texts are refreshed
         // before the button is pressed.
         keys::kInjection.write(game.prefs(), 0);
         controller()->UpdateText();
         shop = controller()->_gameplayShop.get();
         ASSERT_TRUE(tap(scenes::kInjectionButtonName));
         // Checked right after the tap, in the same frame, before the autoplay player can react to
         // the panel.
         shop_frozen.push_back(shop_open());
       }},
  };
  std::size_t next = 0;
  double last_at = -1.0;
  bool shopping = false;
  bool grenade_shopping = false;
  bool done = false;
  RoadLimits limits;
  limits.after_frame = [&] {
    const auto* c = controller();
    if (!c || game.scene() != scenes::kGamePlay || !find(e, scenes::kGrenadeButtonName)) return false;
    // The first wait starts when the grenade button is first seen on the HUD, not when the scene
    // loads.
    if (last_at < 0.0) last_at = e.clock().game_seconds();
    if (next < steps.size()) {
      if (e.clock().game_seconds() - last_at >= steps[next].after) {
        // The index moves on before the step runs, so each step runs once. A failed ASSERT inside
        // a step leaves just that lambda, and the steps after it still run.
        steps[next++].act();
        last_at = e.clock().game_seconds();
        shopping = next == steps.size();
      }
      return false;
    }
    // The autoplay player buys in the shop and closes it; then the same for grenades.
    if (shopping && !shop_open() && injections_bought < 0) {
      // Storing the count also closes this branch, as its condition asks for a negative value.
      injections_bought = keys::kInjection.read(game.prefs());
      keys::kGrenade.write(game.prefs(), 0);
      controller()->UpdateText();
      // Returning true ends the run early. With done still false, the first assertion after the
      // run then fails.
      if (!tap(scenes::kGrenadeButtonName)) return true;
      grenade_shopping = true;
      shop_frozen.push_back(shop_open());
      return false;
    }
    if (grenade_shopping && !shop_open() && !done) {
      grenades_bought = keys::kGrenade.read(game.prefs());
      gold_after_shop = keys::kGold.read(game.prefs());
      scale_after_shop = e.clock().speed();
      done = true;
    }
    return done;
  };

  // The hook stops the run in the middle of the mission, so the result serves for its message and
  // its state is not checked.
  const RoadResult result = game.play(options, limits);

  ASSERT_TRUE(done) << result.message;
  EXPECT_FALSE(second_grenade_tap) << "a second press within the cooldown does nothing";
  EXPECT_TRUE(grenade_cooling);
  EXPECT_EQ(grenades_after_throw, 1) << "one grenade thrown, from the saved count";
  EXPECT_TRUE(grenade_ready_again);
  EXPECT_FALSE(second_injection_tap);
  EXPECT_FLOAT_EQ(healed, 75.0f);
  EXPECT_EQ(injections_after, 1);
  EXPECT_TRUE(injection_ready_again);
  // One entry for each opening of the shop. It has to be an ASSERT because the elements are
  // indexed next.
  ASSERT_EQ(shop_frozen.size(), 2u);
  EXPECT_TRUE(shop_frozen[0]) << "an empty stock with gold opens the shop and freezes time";
  EXPECT_TRUE(shop_frozen[1]);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(injections_bought, mission::GameplayShop::kSmallPackCount);
  EXPECT_EQ(grenades_bought, mission::GameplayShop::kSmallPackCount);
  // Both packs come out of the 500 gold written at the start, one purchase for each opening.
  EXPECT_EQ(gold_after_shop, 500 - shop->injectionPriceMin - shop->gernadePriceMin);
  EXPECT_EQ(scale_after_shop, 1.0f) << "closing the shop lets time run again";
}

}  // namespace
}  // namespace autoplay_test
