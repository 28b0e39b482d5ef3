// The main menu's settings as a player uses them: each change applied at once, saved, read back
// when the menu opens again, and applied where it counts (the listener, the music, the quality,
// the render scale); the faults of stored values outside their ranges.
#include "frontend/menu_fixture.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_names.hpp"
#include "engine/quality.hpp"
#include "core/look_settings.hpp"
#include "scenes/settings_panel.hpp"

#include <cmath>
#include <limits>

namespace menu_test {
namespace {

namespace names = scenes::menu_parts::settings_names;
using frontend::MainMenuManager;

// Shared steps for the settings tests: opening the panel as a returning player, opening the menu
// again over the same stored values, and reading what the engine itself now uses.
class SettingsTest : public MenuFixture {
 protected:
  // Writes the returning player first, so any stored value a test needs to differ must be set
  // after this call, or the test must open the menu by itself. The waits let the menu and then the
  // panel finish opening before they are used.
  void open_settings() {
    write_returning_player();
    open_main_menu();
    run_seconds(0.6);
    ASSERT_TRUE(tap("SettingsButton"));
    run_seconds(0.6);
    ASSERT_TRUE(panel(MainMenuManager::kSettingsPanel).active_in_tree());
  }
  // Leaves the stored values as they are, unlike open_settings, so the menu that comes up shows
  // what was kept.
  void reopen() {
    open_main_menu();
    run_seconds(0.6);
  }
  engine::Quality& quality() { return engine::Quality::of(engine()); }
  // Read from the engine's audio and not from the slider, so a change that is only shown or only
  // stored is noticed.
  float listener() { return engine::Audio::of(engine()).listener_volume(); }
};

TEST_F(SettingsTest, ChangesAreSavedReadBackAndApplied) {
  open_settings();
  MainMenuManager& mm = menu();
  mm.mouseSensitivitySlider->set_value(4.0f);
  EXPECT_FLOAT_EQ(keys::kVoskSettingsSensitivity.read(prefs()), 4.0f);
  // The aim value is derived when the sensitivity changes. 4.0 gives 1.0 here and 1.0 gives -0.5
  // in the next test; both fit half the sensitivity less one.
  EXPECT_FLOAT_EQ(keys::kVoskSettingsSensitivityAim.read(prefs()), 1.0f) << "sensitivity 4 gives aim 1";
  mm.soundSlider->set_value(0.25f);
  EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), 0.25f);
  EXPECT_FLOAT_EQ(listener(), 0.25f) << "the effects volume applies at once";
  mm.musicSlider->set_value(0.75f);
  EXPECT_FLOAT_EQ(keys::kMusic.read(prefs()), 0.75f);
  EXPECT_FLOAT_EQ(mm.bgMusic->volume(), 0.75f);
  ASSERT_TRUE(tap(mm.autoShootOn->entity()));
  // The fire mode is stored as 1 for auto shoot on and 2 for off.
  EXPECT_EQ(keys::kFireMode.read(prefs()), 1);
  ASSERT_TRUE(tap(mm.autoShootOff->entity()));
  EXPECT_EQ(keys::kFireMode.read(prefs()), 2);
  ASSERT_TRUE(tap(mm.low->entity()));
  // Stored quality and engine level run in opposite directions: stored 1 is ultra and 4 is low,
  // while the engine's level 3 is the highest and 0 the lowest. In these tests the level is 4 less
  // the stored number, so low gives 4 and 0.
  EXPECT_EQ(keys::kQualitySetting.read(prefs()), 4);
  EXPECT_EQ(quality().level(), 0);
  ASSERT_TRUE(tap(mm.invertLook->entity()));
  EXPECT_EQ(keys::kInvertLook.read(prefs()), 1);
  mm.fieldOfViewSlider->set_value(92.0f);
  EXPECT_FLOAT_EQ(keys::kFieldOfView.read(prefs()), 92.0f);
  mm.renderScaleSlider->set_value(70.0f);
  // The slider works in percent, while the stored value and the engine take a fraction: 70 becomes
  // 0.7.
  EXPECT_FLOAT_EQ(keys::kRenderScale.read(prefs()), 0.7f);
  EXPECT_FLOAT_EQ(quality().render_scale(), 0.7f);
  // A frame passes before the value labels are read.
  step();
  EXPECT_EQ(text_of(child(names::kPanel, "Card/SensitivityRow/Value")), "4.0");
  EXPECT_EQ(text_of(child(names::kPanel, "Card/FieldOfViewRow/Value")), "92 DEG");
  EXPECT_EQ(text_of(child(names::kPanel, "Card/RenderScaleRow/Value")), "70%");

  // The next visit shows and applies what was kept.
  quality().set_level(3);
  // Level, scale and listener volume are moved away from the kept values before the menu opens
  // again. Without this the later checks would pass on what the first visit left in the engine.
  quality().set_render_scale(1.0f);
  engine::Audio::of(engine()).set_listener_volume(1.0f);
  reopen();
  MainMenuManager& again = menu();
  EXPECT_FLOAT_EQ(again.mouseSensitivitySlider->value(), 4.0f);
  EXPECT_FLOAT_EQ(again.soundSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(again.musicSlider->value(), 0.75f);
  EXPECT_FLOAT_EQ(listener(), 0.25f);
  EXPECT_TRUE(again.autoShootOff->is_on());
  EXPECT_FALSE(again.autoShootOn->is_on());
  EXPECT_TRUE(again.low->is_on());
  EXPECT_FALSE(again.ultra->is_on());
  EXPECT_EQ(quality().level(), 0);
  EXPECT_TRUE(again.invertLook->is_on());
  EXPECT_FLOAT_EQ(again.fieldOfViewSlider->value(), 92.0f);
  EXPECT_FLOAT_EQ(again.renderScaleSlider->value(), 70.0f);
  EXPECT_FLOAT_EQ(quality().render_scale(), 0.7f);
}

TEST_F(SettingsTest, ALowSensitivityKeepsTheStoredAimValue) {
  open_settings();
  menu()._MouseSensitivitySlider(1.0f);
  EXPECT_FLOAT_EQ(keys::kVoskSettingsSensitivityAim.read(prefs()), -0.5f)
      << "stored as the rig has always read it; the rig holds it above zero where it turns the view";
}

TEST_F(SettingsTest, QualityOutsideTheFourLevelsChangesNothing) {
  open_settings();
  MainMenuManager& mm = menu();
  // Starts from a known valid choice, high, so that the refused numbers below have something to
  // leave unchanged.
  mm.UpdateQuality(2);
  ASSERT_EQ(quality().level(), 2);
  // 0 and 5 are the nearest numbers outside 1 to 4; -1 and 99 lie further out. Stored value,
  // engine level and shown toggle must all stay at high.
  for (int n : {0, -1, 5, 99}) {
    SCOPED_TRACE(n);
    mm.UpdateQuality(n);
    EXPECT_EQ(keys::kQualitySetting.read(prefs()), 2);
    EXPECT_EQ(quality().level(), 2);
    EXPECT_TRUE(mm.high->is_on());
  }
  mm.UpdateQuality(1);
  EXPECT_EQ(quality().level(), 3) << "ultra is the highest of the four levels";
  EXPECT_TRUE(mm.ultra->is_on());
  EXPECT_FALSE(mm.high->is_on());
  EXPECT_FALSE(mm.low->is_on());
  EXPECT_FALSE(mm.med->is_on());
}

TEST_F(SettingsTest, ANeverWrittenQualityLeavesTheEngineAlone) {
  write_returning_player();
  // Removed after the player is written, so that the key is absent whatever that player holds.
  // Opening the menu must then neither choose a level nor write one.
  keys::kQualitySetting.remove(prefs());
  quality().set_level(2);
  open_main_menu();
  EXPECT_EQ(quality().level(), 2);
  EXPECT_FALSE(keys::kQualitySetting.exists(prefs()));
}

// A volume as found in the store, and the volume that must be played, shown and written back for
// it.
struct VolumeCase {
  float stored;
  float used;
};

TEST_F(SettingsTest, VolumesAreHeldBetweenSilenceAndFull) {
  // Too loud is held at 1 and below silence at 0. NaN needs a case of its own, because every
  // ordered comparison with it is false and a plain clamp would let it through; it must become
  // silence.
  const VolumeCase cases[] = {{5.0f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.3f, 0.3f}};
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.stored);
    write_returning_player();
    keys::kSound.write(prefs(), c.stored);
    keys::kMusic.write(prefs(), c.stored);
    reopen();
    EXPECT_FLOAT_EQ(listener(), c.used);
    EXPECT_FLOAT_EQ(menu().bgMusic->volume(), c.used);
    EXPECT_FLOAT_EQ(menu().soundSlider->value(), c.used);
    // The handlers are called directly with the raw value, so the slider's own range cannot
    // correct it first. The store still holds the raw value from above until they write.
    menu()._SoundSlider(c.stored);
    menu()._MusicSlider(c.stored);
    EXPECT_FLOAT_EQ(keys::kSound.read(prefs()), c.used) << "a handler stores only a volume it can play";
    EXPECT_FLOAT_EQ(keys::kMusic.read(prefs()), c.used);
  }
}

TEST_F(SettingsTest, RestoringTheQualityMakesNoClickButAPlayersChoiceDoes) {
  open_settings();
  MainMenuManager& mm = menu();
  // This counter must still be 0 here: had restoring the toggles raised events, they would have
  // used up the silent ones and the first tap would click.
  EXPECT_EQ(mm.onceQuality, 0) << "restoring the toggles fires no change events";
  engine::Audio& audio = engine::Audio::of(engine());
  const auto clicks = [&] { return audio.play_count("ui/click"); };
  // Opening the settings took a tap of its own, so clicks are compared with the count from this
  // point and not with zero.
  const auto before = clicks();
  ASSERT_TRUE(tap(mm.med->entity()));
  ASSERT_TRUE(tap(mm.high->entity()));
  EXPECT_EQ(clicks(), before) << "the first two quality events are silent";
  ASSERT_TRUE(tap(mm.low->entity()));
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(keys::kQualitySetting.read(prefs()), 4);
}

TEST_F(SettingsTest, TheControlsScreenNamesEachControlAndTheBackKeyClosesItFirst) {
  open_settings();
  ASSERT_TRUE(tap(names::kControls));
  step();
  ASSERT_TRUE(active(names::kControlsPanel));
  EXPECT_FALSE(text_of(child(names::kControlsPanel, "Card/FireControl/Key")).empty());
  engine::Input& input = engine::Input::of(engine());
  // The key is held over one frame and released in the next, so the menu has a whole frame in
  // which to see it pressed.
  input.press_button(engine::input_names::kBack);
  step();
  input.release_button(engine::input_names::kBack);
  step();
  EXPECT_FALSE(active(names::kControlsPanel));
  EXPECT_TRUE(panel(MainMenuManager::kSettingsPanel).active_in_tree()) << "the settings stay under it";
}

// The player's setting in degrees, the window's width divided by its height, and the vertical
// angle expected from them, also in degrees.
struct FieldOfViewCase {
  float setting;
  float aspect;
  float vertical;
};

// The setting is the horizontal angle at 4:3. From that shape on, wider windows keep the same
// vertical angle; narrower ones keep the horizontal angle and open the vertical one.
TEST(FieldOfView, WideScreensSeeMoreAtTheSidesAndTallOnesMoreAboveAndBelow) {
  // The half angle's tangent is divided by the aspect, with the aspect held at no more than 4/3.
  // For 90 that is 1 / (4/3) = 0.75, or 73.74 degrees, at 4:3 and wider; a square window gives 1
  // and 90 degrees; 9:16 gives 1.78 and 121.28 degrees.
  const FieldOfViewCase cases[] = {
      {90.0f, 4.0f / 3.0f, 73.7398f}, {90.0f, 16.0f / 9.0f, 73.7398f}, {90.0f, 21.0f / 9.0f, 73.7398f},
      {90.0f, 1.0f, 90.0f},           {70.0f, 16.0f / 9.0f, 55.4133f}, {100.0f, 16.0f / 9.0f, 83.5817f},
      {40.0f, 16.0f / 9.0f, 55.4133f},  // below the range: held at 70
      {90.0f, 9.0f / 16.0f, 121.2845f},
  };
  for (const FieldOfViewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << " at " << c.aspect);
    // The expected angles are rounded to four decimals, which the tolerance of a thousandth allows
    // for.
    EXPECT_NEAR(kit::vertical_field_of_view(c.setting, c.aspect), c.vertical, 1e-3f);
  }
}

}  // namespace
}  // namespace menu_test
