// The touch controls as the guns read them, and the grenade action that needs a grenade to raise.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_gun_manager.hpp"

#include <gtest/gtest.h>

namespace {

// Feeds button presses to the touch controls in a headless engine and checks what they pass on.
// Presses go in through the engine's input, a step lets the controls read them, and the results
// come back as events, held states or the grenade request.
struct GrenadeCase {
  int grenades;
  bool raised;
};

class GrenadeAction : public ::testing::TestWithParam<GrenadeCase> {};

TEST_P(GrenadeAction, RaisesTheRequestOnlyWithAGrenadeSaved) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  engine.create_entity("Touch").add<kit::kv_TouchControls>();
  // The count is saved before the tap is processed, because it decides whether the request is
  // raised.
  engine.prefs().set_int("Grenade", GetParam().grenades);
  engine::Input::of(engine).tap("Grenade");
  runner.step();
  EXPECT_EQ(kit::kv_TouchControls::GrenadeRequest.get(), GetParam().raised);
}

// A negative count is treated like an empty pocket.
INSTANTIATE_TEST_SUITE_P(Counts, GrenadeAction,
                         ::testing::Values(GrenadeCase{0, false}, GrenadeCase{1, true}, GrenadeCase{5, true},
                                           GrenadeCase{-2, false}));

TEST(TouchControls, TapsAreRaisedOnceAndTheAimCanToggle) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& touch = engine.create_entity("Touch").add<kit::kv_TouchControls>();
  int fires = 0;
  int reloads = 0;
  touch.FireTap.subscribe([&] { ++fires; });
  touch.ReloadTap.subscribe([&] { ++reloads; });
  auto& input = engine::Input::of(engine);
  input.press_button("Fire");
  // Fire stays down for three frames but must raise a single tap; FireHeld is what reports the
  // lasting press.
  runner.step(3);
  EXPECT_EQ(fires, 1);
  EXPECT_TRUE(touch.FireHeld());
  input.release_button("Fire");
  input.tap("Reload");
  runner.step(2);
  EXPECT_FALSE(touch.FireHeld());
  EXPECT_EQ(reloads, 1);

  touch.aimToggles = true;
  input.tap("Aim");
  // The tap is over well before these frames end, so the aim stays up through the toggle alone
  // until the next tap.
  runner.step(3);
  EXPECT_TRUE(touch.AimState());
  input.tap("Aim");
  runner.step(3);
  EXPECT_FALSE(touch.AimState());
}

}  // namespace
