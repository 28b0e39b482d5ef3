// "GamePlay 1" tells the player what to do: the mission's objective line from the catalogue in a
// banner when the mission shows (it fades a few seconds later) and on the pause panel; a hint of
// the controls of the device in use at the start for a player who has never won a mission, and
// the same controls on the pause panel for everyone. A slot without an objective shows none.
#include "campaign/missions_abstract.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/mission_guidance.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/guidance_widgets.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace keys = core::keys;
using mission::GameplayController;
using mission::MissionGuidance;

// The shipped catalogue's line for slot 0. The fallback tests compare with it too, so a change to
// the shipped text has to be made here as well.
constexpr const char* kFirstObjective = "Eliminate the 2 smugglers guarding the east warehouse";

// Runs the real gameplay scene over a data folder of its own. Preferences, device and catalogue
// have to be set before load, which builds the scene; the lookups below work on what is then in
// the engine.
class GuidanceScene : public ::testing::Test {
 protected:
  GuidanceScene() : runner(engine, 7) {
    engine.set_data_directory(data_dir);
  }

  /// Loads the mission of `slot` and steps until it shows (the loading panel gone).
  GameplayController& load(int slot) {
    engine::Prefs& prefs = engine.prefs();
    // Slots count from zero while the second key holds one more: load(2) writes 2 and 3.
    keys::kCurrentLevel.write(prefs, slot);
    keys::kTempLevel.write(prefs, slot + 1);
    keys::kFireMode.write(prefs, 2);
    keys::kQualitySetting.write(prefs, 1);
    keys::kOnceRam.write(prefs, 1);
    engine.add_scene("MainMenu", [](engine::Engine& e) { e.create_entity("MainMenu"); });
    engine.add_scene("GamePlay 1", scenes::build_gameplay_scene);
    engine.load_scene("GamePlay 1");
    // A few frames take the scene past its loading panel; the expectation below fails if that ever
    // needs more.
    runner.step(3);
    GameplayController* controller = GameplayController::Instance.get();
    EXPECT_NE(controller, nullptr);
    EXPECT_FALSE(controller->loadingPanel->active());
    return *controller;
  }

  /// A catalogue file of `records` that the mission reads instead of the shipped one.
  void write_catalogue(const std::vector<campaign::Mission>& records) {
    // Call it before load. The file and the key go together: the key tells the mission that there
    // is a catalogue in the data folder to read.
    campaign::MissionsAbstract catalogue;
    catalogue.mission = records;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the mission reads it.
    std::ofstream(data_dir / "Missions.xml") << catalogue.to_xml();
    keys::kMissionXML.write(engine.prefs(), 1);
  }

  // Needs a loaded scene, since the result of the search is dereferenced directly.
  MissionGuidance& guidance() { return *engine.find_first<MissionGuidance>(); }
  // Returns the first object of that name that is active along with its parents and has `under`
  // among itself and its ancestors. A hidden object gives null, so this also serves as the
  // visibility check. The second name is needed because the banner and the pause panel use the
  // same names for their texts and rows.
  engine::Entity* named(std::string_view name, std::string_view under) {
    for (engine::Entity* e : engine.entities())
      if (e->name == name && e->active_in_tree())
        for (const engine::Entity* p = e; p; p = p->parent())
          if (p->name == under) return e;
    return nullptr;
  }
  /// The text of the visible object `name` under `under`, or "<hidden>".
  std::string shown_text(std::string_view name, std::string_view under) {
    // The two placeholder results keep a hidden object apart from a visible one without a text
    // component in a failure message.
    engine::Entity* e = named(name, under);
    if (!e) return "<hidden>";
    const engine::Text* t = e->find<engine::Text>();
    return t ? t->text : "<no text>";
  }
  /// The controls rows under `under` as "action: control" lines.
  std::string rows(std::string_view under) {
    // Looks for "Row 1" to "Row 8" and skips rows that are hidden or have an empty action. Two
    // filled rows might give "Move: W A S D", a line break, then "Fire: Left mouse button". A
    // ninth row would not be seen unless the bound is raised.
    std::string out;
    for (int i = 1; i <= 8; ++i) {
      engine::Entity* row = named("Row " + std::to_string(i), under);
      if (!row) continue;
      const std::string action = row->find_child(scenes::kHintActionName)->find<engine::Text>()->text;
      const std::string control = row->find_child(scenes::kHintControlName)->find<engine::Text>()->text;
      if (action.empty()) continue;
      if (!out.empty()) out += '\n';
      out += action + ": " + control;
    }
    return out;
  }
  bool banner_shown() { return named(scenes::kObjectiveBannerName, scenes::kGameplayPanelName) != nullptr; }
  bool hint_shown() { return named(scenes::kControlsHintName, scenes::kGameplayPanelName) != nullptr; }
  // Clicks the button by name, so the scene's wiring is exercised too. The wait is in real time
  // because pausing stops the game clock. A failed assertion here leaves only this helper, not the
  // calling test.
  void pause() {
    ASSERT_TRUE(engine::UiSystem::of(engine).click(scenes::kPauseButtonName));
    runner.run_real_seconds(0.8);  // the panel's opening motion
  }

  /// A folder of this test's own: others running side by side never share it.
  test_support::TempDir temp{"graylock-guidance"};
  // Member order matters: the path comes from the folder above, and the engine must exist before
  // the runner is built on it. All are ready when the constructor's body hands over the path.
  std::filesystem::path data_dir = temp.path();
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

// Times come from the component's own fields, so retuning them does not break the test.
TEST_F(GuidanceScene, TheObjectiveShowsWhenTheMissionShowsAndFadesAfterAFewSeconds) {
  load(0);
  ASSERT_TRUE(banner_shown());
  EXPECT_EQ(shown_text(scenes::kObjectiveTextName, scenes::kObjectiveBannerName), kFirstObjective);
  EXPECT_EQ(guidance().Objective().value_or(""), kFirstObjective);

  // The 0.2 s margin covers the frames that load has already spent while the banner was up.
  runner.run_game_seconds(guidance().objectiveSeconds - 0.2);
  EXPECT_TRUE(banner_shown());
  // In total this reaches the full showing time plus the fade, with 0.1 s to spare.
  runner.run_game_seconds(0.2 + guidance().fadeSeconds + 0.1);
  EXPECT_FALSE(banner_shown());
}

// Slot 2 has a different line from slot 0, so a panel that always showed the first objective would
// fail.
TEST_F(GuidanceScene, ThePausePanelShowsTheObjectiveAndTheControls) {
  load(2);
  runner.run_game_seconds(20.0);  // long after the banner and the hint went
  EXPECT_FALSE(banner_shown());
  pause();
  EXPECT_EQ(shown_text(scenes::kObjectiveTextName, scenes::kPauseObjectiveName),
            "Clear 5 hostiles from the loading bays");
  // Headless runs play by touch, so the mission's own buttons are named.
  const std::string controls = rows(scenes::kPauseControlsName);
  // Searches for single lines within the joined rows, so reordering or adding controls does not
  // break the test.
  EXPECT_NE(controls.find("Move: Drag on the left"), std::string::npos) << controls;
  EXPECT_NE(controls.find("Heal: HEAL button"), std::string::npos) << controls;
}

// The records must be a full catalogue: one that is too short is replaced by the shipped lines,
// and the slot would then have an objective after all.
struct MissingCase {
  const char* name;
  int slot;
  std::vector<campaign::Mission> records;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class NoObjective : public GuidanceScene, public ::testing::WithParamInterface<MissingCase> {};

// An empty objective hides only its own widgets: the controls stay on the pause panel, and the
// mission can be paused and resumed.
TEST_P(NoObjective, ShowsNothingAndTheMissionPlaysOn) {
  write_catalogue(GetParam().records);
  GameplayController& c = load(GetParam().slot);
  EXPECT_FALSE(guidance().Objective().has_value());
  EXPECT_FALSE(banner_shown());
  pause();
  // The pause panel is open at this point, so null means that the objective's own block is hidden.
  EXPECT_EQ(named(scenes::kPauseObjectiveName, scenes::kPausePanelName), nullptr);
  EXPECT_FALSE(rows(scenes::kPauseControlsName).empty()) << "the controls are there all the same";
  ASSERT_TRUE(engine::UiSystem::of(engine).click(scenes::kResumeButtonName));
  runner.run_game_seconds(1.0);
  // The same controller is still in charge, so resuming neither ended the mission nor loaded the
  // scene again.
  EXPECT_EQ(GameplayController::Instance.get(), &c);
}

// Without a value the record has no line at all, which is a different case from a line that is
// empty or only spaces.
campaign::Mission record_with(std::optional<std::string> line) {
  campaign::Mission m;
  m.mission1 = std::move(line);
  return m;
}

/// A whole catalogue (as many records as the game ships) whose record for `slot` is `record`.
std::vector<campaign::Mission> catalogue_with(int slot, campaign::Mission record) {
  // The filler line is not blank, so reading the wrong slot would show "Clear the area" and fail
  // the test. The slot must be from 0 to 19, as the index below is not checked.
  std::vector<campaign::Mission> records(20, record_with("Clear the area"));
  records[static_cast<std::size_t>(slot)] = std::move(record);
  return records;
}

// An absent line, one of spaces and an empty one must all count as no objective. The case for slot
// 5 shows that the mission's own record decides, not the first.
INSTANTIATE_TEST_SUITE_P(Catalogues, NoObjective,
                         ::testing::Values(MissingCase{"RecordWithoutALine", 0, catalogue_with(0, record_with(std::nullopt))},
                                           MissingCase{"BlankLine", 0, catalogue_with(0, record_with("   "))},
                                           MissingCase{"BlankLineLaterSlot", 5, catalogue_with(5, record_with(""))}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unreadable, cut short, or without the records of every slot: the store falls back to what ships
// with the game rather than showing nothing.
struct DamagedCase {
  const char* name;
  // No value and an empty list are different cases: the first writes a file cut off in
  // mid-element, the second a well-formed catalogue without records.
  std::optional<std::vector<campaign::Mission>> records;  // none: a file that does not parse
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedCatalogue : public GuidanceScene, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedCatalogue, FallsBackToTheShippedObjectives) {
  // Tests whether there is a list, not whether it has entries, so the "NoRecord" case still writes
  // a proper file.
  if (GetParam().records) {
    write_catalogue(*GetParam().records);
  } else {
    std::ofstream(data_dir / "Missions.xml") << "<Missions><Mission><mission1>broken";
    // Set as in write_catalogue, so that the damaged file is really tried and not just passed
    // over.
    keys::kMissionXML.write(engine.prefs(), 1);
  }
  // The "OneRecord" file does have a line for slot 0, "Only one", yet the shipped line is
  // expected: a short catalogue is rejected as a whole, not slot by slot.
  load(0);
  EXPECT_EQ(guidance().Objective().value_or("<none>"), kFirstObjective);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, DamagedCatalogue,
                         ::testing::Values(DamagedCase{"Unreadable", std::nullopt},
                                           DamagedCase{"OneRecord", std::vector<campaign::Mission>{record_with("Only one")}},
                                           DamagedCase{"NoRecord", std::vector<campaign::Mission>{}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HintCase {
  const char* name;
  engine::InputDevice device;
  // Maps an action to the control shown for it. The touch case leaves it empty, because there the
  // mission's own buttons are named.
  std::map<std::string, std::string, std::less<>> labels;
  bool has_won;
  const char* expected_fire;  // null: no hint at the start
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class StartHint : public GuidanceScene, public ::testing::WithParamInterface<HintCase> {};

// The hint depends on two things: whether a win is on record, and which device is in use. The
// pause panel lists the controls in either case.
TEST_P(StartHint, ANewcomerIsShownTheControlsOfTheDeviceInUse) {
  const HintCase& c = GetParam();
  engine::Input& input = engine::Input::of(engine);
  // Device and labels are set before loading, so the hint is right from its first showing.
  input.set_device(c.device);
  input.set_control_labels(c.labels);
  // An unlocked level 1 is how the saves show that a mission has been won, which turns the hint
  // off.
  if (c.has_won) keys::levelUnlocked(1).write(engine.prefs(), 1);
  load(0);
  if (!c.expected_fire) {
    EXPECT_FALSE(hint_shown());
  } else {
    ASSERT_TRUE(hint_shown());
    const std::string hint = rows(scenes::kControlsHintName);
    // The action is part of the search, so a label in the wrong row does not pass: the gamepad
    // case needs "Fire: Right trigger".
    EXPECT_NE(hint.find(std::string("Fire: ") + c.expected_fire), std::string::npos) << hint;
    // The hint's showing time and its fade, with 0.1 s to spare.
    runner.run_game_seconds(guidance().hintSeconds + guidance().fadeSeconds + 0.1);
    EXPECT_FALSE(hint_shown());
  }
  // Everyone finds them on the pause panel.
  pause();
  EXPECT_FALSE(rows(scenes::kPauseControlsName).empty());
}

// "AfterAWin" uses the same device and fire label as the keyboard case, so the win alone accounts
// for the hint's absence.
INSTANTIATE_TEST_SUITE_P(
    Devices, StartHint,
    ::testing::Values(HintCase{"Touch", engine::InputDevice::Touch, {}, false, "FIRE button"},
                      HintCase{"KeyboardAndMouse", engine::InputDevice::KeyboardMouse,
                               {{"Fire", "Left mouse button"}, {"Grenade", "G"}}, false, "Left mouse button"},
                      HintCase{"Gamepad", engine::InputDevice::Gamepad, {{"Fire", "Right trigger"}}, false,
                               "Right trigger"},
                      HintCase{"AfterAWin", engine::InputDevice::KeyboardMouse, {{"Fire", "Left mouse button"}}, true,
                               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The labels are replaced while the hint is still up, and a single frame must be enough to redraw
// it. The rows are read only where visible, so a hint that vanished on the change would fail as
// well.
TEST_F(GuidanceScene, TheHintFollowsADevicePickedUpMidMission) {
  engine::Input& input = engine::Input::of(engine);
  input.set_device(engine::InputDevice::KeyboardMouse);
  input.set_control_labels({{"Fire", "Left mouse button"}, {"Move", "W A S D"}});
  load(0);
  EXPECT_NE(rows(scenes::kControlsHintName).find("Move: W A S D"), std::string::npos);
  input.set_device(engine::InputDevice::Gamepad);
  input.set_control_labels({{"Fire", "Right trigger"}, {"Move", "Left stick"}});
  runner.step();
  EXPECT_NE(rows(scenes::kControlsHintName).find("Move: Left stick"), std::string::npos);
}

// The HUD's widgets the guidance must stay clear of, wherever they are shown.
const char* const kHudWidgets[] = {
    "KillCounter",  "Loadout",     "PreviousWeaponButton", "NextWeaponButton", "PauseButton", "Ammo",
    "Messages",     "FireModeText", "GoldNotice",          "Crosshair",        "AutoFireBar", "FireButton1",
    "FireButton2",  "ReloadButton", "AimButton",           "ZoomButton",       "JumpButton",  "CrouchButton",
    "GrenadeButton", "InjectionButton", "PlayerHealth",
};
// The marker belongs here although it may be hidden at the start: it must have a free place for
// when it is shown.
const char* const kGuidanceWidgets[] = {scenes::kObjectiveBannerName, scenes::kControlsHintName,
                                        scenes::kEnemyMarkerName};

// Runs once per screen size.
class GuidanceLayout : public GuidanceScene, public ::testing::WithParamInterface<glm::vec2> {
 protected:
  // Unlike named, this ignores whether the object is visible, because the layout has to hold for
  // widgets that are hidden just now. Objects without a UI rectangle are passed over.
  engine::Entity* object(std::string_view name) {
    for (engine::Entity* e : engine.entities())
      if (e->name == name && e->find<engine::UiRect>()) return e;
    return nullptr;
  }
  // Dereferences the lookup directly, so the test first asserts that a name exists before asking
  // for its rectangle.
  engine::Rect rect(std::string_view name) { return engine::UiRect::of(*object(name)).screen_rect(GetParam()); }
};

TEST_P(GuidanceLayout, TheGuidanceWidgetsOverlapNoneOfTheHudsAtThisResolution) {
  load(0);
  // The size is changed after loading, and one frame is stepped before anything is measured.
  engine::UiSystem::of(engine).set_screen_size(GetParam());
  runner.step();
  const glm::vec2 screen = GetParam();
  for (const char* mine : kGuidanceWidgets) {
    ASSERT_NE(object(mine), nullptr) << mine;
    const engine::Rect r = rect(mine);
    EXPECT_GE(r.min.x, 0.0f) << mine;
    EXPECT_GE(r.min.y, 0.0f) << mine;
    EXPECT_LE(r.max.x, screen.x) << mine;
    EXPECT_LE(r.max.y, screen.y) << mine;
    for (const char* theirs : kHudWidgets) {
      ASSERT_NE(object(theirs), nullptr) << theirs;
      EXPECT_FALSE(r.overlaps(rect(theirs))) << mine << " overlaps " << theirs;
    }
  }
  // The loop compares guidance only with the HUD; these two can be up together at the start, so
  // they are checked against each other here.
  EXPECT_FALSE(rect(scenes::kObjectiveBannerName).overlaps(rect(scenes::kControlsHintName)));
  // The arrow turns inside the marker's place whichever way it points.
  engine::Entity& arrow = *object(scenes::kEnemyMarkerArrowName);
  // Turning widens the space needed: a square of side 10 turned by 45 degrees spans about 14.1.
  // The diagonals are therefore tried as well as the right angles.
  for (float turn : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f}) {
    arrow.transform().local_rotation = glm::angleAxis(glm::radians(turn), glm::vec3(0, 0, 1));
    // Measured again for each angle, since the rectangle depends on the rotation just set.
    const engine::Rect a = engine::UiRect::of(arrow).screen_rect(GetParam());
    for (const char* theirs : kHudWidgets) EXPECT_FALSE(a.overlaps(rect(theirs))) << "arrow at " << turn << " on " << theirs;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, GuidanceLayout,
                         ::testing::Values(glm::vec2(800, 600), glm::vec2(1280, 720), glm::vec2(1920, 1080)),
                         [](const auto& info) {
                           // The casts give names such as "800x600"; a float would print with a
                           // decimal point, which a test name may not contain.
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
