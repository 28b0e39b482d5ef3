// The gun's fire button in each fire mode and on each kind of device: on a touch screen the held
// button fires the machine gun and a tap fires the others once; with a mouse, keys or a pad the
// held button fires every gun as it fires. The automatic mode's sensor never takes the button
// away, and still fires by itself at a target. The fire-mode key's label and message.
#include "gun_range.hpp"

#include "engine/audio/audio.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "core/combat_rules.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace {

using weapons::GunType;
using weapons_test::GunRange;
using Kind = kit::kv_WeaponSync::Record::Kind;

/// Rounds, pellets, knife strikes and grenade throws, as the weapon's network copy hears them.
int pulls(GunRange& range) {
  auto* sync = range.engine.find_first<kit::kv_WeaponSync>();
  return sync ? sync->CountOf(Kind::Fired) + sync->CountOf(Kind::GrenadeFired) : 0;
}

/// Sets the device and the fire mode: "FireMode" 1 switches the kit's auto-fire on (the rig's
/// sensor is awake), 2 leaves it off.
void set_up(GunRange& range, bool touch_screen, int fire_mode) {
  range.input().set_touch_screen(touch_screen);
  kit::kv_GameSettings::Instance().AutoFire = fire_mode == 1;
}

struct HoldRow {
  const char* name;
  int gun;
  bool burst;     ///< the gun switched to bursts first
  double hold;    ///< seconds the button stays down
  int held_min, held_max;   ///< pulls with a mouse, keys or a pad
  int touch_min, touch_max;  ///< pulls on a touch screen
};

// Counts from the guns' tuning: rifle 0.1 s; heavier pistol in bursts of 3 every two fire periods
// (0.36 s); pistol 0.2 s; shotgun 0.8 s and 10 pellets; sniper 1.2 s; knife 0.6 s; two grenades in
// the hand, two fire periods apart.
const HoldRow kHoldRows[] = {
    {"MachineGun", 1, false, 1.0, 10, 11, 10, 11},  // a machine gun fires while held, on any device
    {"Burst", 6, true, 1.0, 6, 12, 3, 3},
    {"Pistol", 5, false, 1.0, 5, 6, 1, 1},
    {"Shotgun", 3, false, 1.0, 20, 20, 10, 10},
    {"Sniper", 8, false, 1.5, 2, 2, 1, 1},
    {"Knife", 7, false, 1.0, 2, 2, 1, 1},
    {"Grenade", 0, false, 5.0, 2, 2, 1, 1},
};

using HoldParam = std::tuple<HoldRow, bool, int>;  // row, touch screen, fire mode

class HeldFireButton : public ::testing::TestWithParam<HoldParam> {};

TEST_P(HeldFireButton, FiresAsTheDeviceAndTheGunSay) {
  const auto& [row, touch, mode] = GetParam();
  GunRange::Options options;
  options.grenades = 2;
  GunRange range(options);
  set_up(range, touch, mode);
  range.step();
  auto& gun = range.draw(row.gun);
  if (row.burst) gun.Info.Type = GunType::Burst;
  range.step();
  const int before = pulls(range);
  range.input().press_button("Fire");
  range.seconds(row.hold);
  range.input().release_button("Fire");
  // A burst or a throw under way at the release finishes.
  range.seconds(1.0);
  const int fired = pulls(range) - before;
  EXPECT_GE(fired, touch ? row.touch_min : row.held_min);
  EXPECT_LE(fired, touch ? row.touch_max : row.held_max);
}

INSTANTIATE_TEST_SUITE_P(Guns, HeldFireButton,
                         ::testing::Combine(::testing::ValuesIn(kHoldRows), ::testing::Bool(), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "OnATouchScreen" : "WithAMouse") + "InFireMode" +
                                  std::to_string(std::get<2>(info.param));
                         });

struct DeviceMode {
  bool touch;
  int mode;
};
void PrintTo(const DeviceMode& d, std::ostream* os) { *os << (d.touch ? "touch" : "mouse") << " mode " << d.mode; }

class EveryDeviceAndMode : public ::testing::TestWithParam<DeviceMode> {};

// A quick click can come and go between two frames: the machine gun still fires its round.
TEST_P(EveryDeviceAndMode, AClickWithinOneFrameFiresTheMachineGunOnce) {
  GunRange range;
  set_up(range, GetParam().touch, GetParam().mode);
  range.step();
  range.draw(1);
  range.step();
  const int before = pulls(range);
  range.input().press_button("Fire");
  range.input().release_button("Fire");
  range.seconds(0.5);
  EXPECT_EQ(pulls(range) - before, 1);
}

// The automatic mode keeps its aid: the aim resting on a target fires without the button.
TEST_P(EveryDeviceAndMode, OnlyTheAutomaticModeFiresByItselfAtATarget) {
  GunRange range;
  set_up(range, GetParam().touch, GetParam().mode);
  range.add_dummy({0.0f, 0.0f, 15.0f});
  range.step();
  range.draw(1);
  range.aim_at({0.0f, 1.2f, 15.0f});
  const int before = pulls(range);
  range.seconds(2.0);
  if (GetParam().mode == 1) {
    EXPECT_GT(pulls(range) - before, 5);
  } else {
    EXPECT_EQ(pulls(range), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, EveryDeviceAndMode,
                         ::testing::Values(DeviceMode{true, 1}, DeviceMode{true, 2}, DeviceMode{false, 1},
                                           DeviceMode{false, 2}),
                         [](const auto& info) {
                           return std::string(info.param.touch ? "Touch" : "Mouse") + "Mode" + std::to_string(info.param.mode);
                         });

TEST(HeldFireButton, AnEmptyGunClicksOnceAtThePressAndAgainOnlyAfterTheLock) {
  GunRange range;
  set_up(range, false, 2);
  range.step();
  auto& gun = range.draw(5);
  gun.bulletsLeft = 0;
  gun.numberOfClips = 0;
  auto& audio = engine::Audio::of(range.engine);
  const auto clicks = audio.play_count("dry_fire");
  range.input().press_button("Fire");
  range.seconds(0.5);
  EXPECT_EQ(audio.play_count("dry_fire") - clicks, 1u);
  range.seconds(0.5);
  EXPECT_EQ(audio.play_count("dry_fire") - clicks, 2u) << "held, it clicks again once the 0.6 s lock is over";
}

// --- The fire-mode key ---

struct ModeKeyRow {
  const char* name;
  int gun;
  const char* label_drawn;
  const char* label_after;
  const char* message;  ///< the line at the left after the key, or empty for none
};

const ModeKeyRow kModeKeyRows[] = {
    {"RifleSwitchesToSemi", 1, "AUTO", "SEMI", "Fire mode: SEMI"},
    {"HeavyPistolSwitchesToBursts", 6, "SINGLE", "SEMI", "Fire mode: SEMI"},
    {"TheSquallHasOnlyAuto", 10, "AUTO", "AUTO", "Squall M100 fires AUTO only"},
    {"TheShotgunHasOnlySingle", 3, "SINGLE", "SINGLE", "Breaker S6 fires SINGLE only"},
    {"TheSniperHasOnlySingle", 8, "SINGLE", "SINGLE", "Longreach L5 fires SINGLE only"},
    {"TheKnifeHasNoMode", 7, "--", "--", ""},
    {"TheGrenadeHasNoMode", 0, "--", "--", ""},
};

void PrintTo(const ModeKeyRow& r, std::ostream* os) { *os << r.name; }

class FireModeKey : public ::testing::TestWithParam<ModeKeyRow> {};

TEST_P(FireModeKey, TheLabelShowsTheModeAndTheMessageSaysWhichIsOn) {
  const ModeKeyRow& row = GetParam();
  GunRange range;
  range.step();
  range.draw(row.gun);
  auto* ui = kit::kv_PlayerInterface::Find(range.engine);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->fireModeText, row.label_drawn);
  const std::size_t messages = ui->LeftMessages().size();
  range.input().tap("B");
  range.step(2);
  EXPECT_EQ(ui->fireModeText, row.label_after);
  if (*row.message) {
    ASSERT_EQ(ui->LeftMessages().size(), messages + 1);
    EXPECT_EQ(ui->LeftMessages().back().text, row.message);
  } else {
    EXPECT_EQ(ui->LeftMessages().size(), messages);
  }
}

INSTANTIATE_TEST_SUITE_P(Guns, FireModeKey, ::testing::ValuesIn(kModeKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FireModeText, NamesEveryType) {
  const std::pair<GunType, const char*> rows[] = {
      {GunType::Machinegun, "AUTO"}, {GunType::Burst, "SEMI"},   {GunType::Pistol, "SINGLE"}, {GunType::Shotgun, "SINGLE"},
      {GunType::Sniper, "SINGLE"},   {GunType::Knife, "--"},     {GunType::Grenade, "--"},    {static_cast<GunType>(42), "--"},
  };
  for (const auto& [type, text] : rows) EXPECT_EQ(weapons::fire_mode_text(type), text) << static_cast<int>(type);
}

}  // namespace
