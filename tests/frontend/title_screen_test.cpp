// The title screen: its entry plays on real time (also with the game paused), the long entry
// only on the first visit of the run, leaving loads the chosen scene once however often the
// buttons are pressed, and the menu buttons open one copy of their panel.
#include "stage_screens_fixture.hpp"

#include "engine/ui/text.hpp"
#include "engine/quality.hpp"
#include "engine/ui/ui_group.hpp"

namespace stage_test {
namespace {

using frontend::TitleController;

// Plays the title scene from entry to exit and reads its state through named widgets. The fixture
// looks up the controller, a widget's alpha and the title's height by name on each call, so the
// helpers still work after a scene reload has rebuilt the objects. Tests open the scene, let
// seconds pass with run, then compare alpha and position with the entry's timetable. Successive
// run calls add up, so a change to one of them shifts the later checks in that test.
class TitleScreen : public StageScreens {
 protected:
  TitleController& title() { return *find("TitleScreen").find<TitleController>(); }
  float alpha_of(std::string_view name) { return find(name).find<engine::UiGroup>()->alpha; }
  float title_y() { return place(names::kImageTitle).y; }
};

TEST_F(TitleScreen, TheFirstEntryRunsOnRealTimeWhileTheGameIsPaused) {
  // Stopped before the scene opens, so the whole entry has to play without game time; the zero
  // game_seconds check near the end confirms that none passed.
  engine_.clock().set_speed(0.0f);
  open(GlobalDefines::kTitle);
  const float low = title_y();
  run(1.4);
  EXPECT_FLOAT_EQ(alpha_of(names::kImageTitle), 0.0f) << "the first visit waits 1.5 s";
  // The fade starts at 1.5 s and lasts 2 s, so it is over at 3.5 s; the rise starts at 1.5 + 3 =
  // 4.5 s. At 3.6 s the title is therefore opaque but has not moved.
  run(2.2);  // 3.6 s
  EXPECT_FLOAT_EQ(alpha_of(names::kImageTitle), 1.0f) << "faded in over 2 s";
  EXPECT_FLOAT_EQ(title_y(), low) << "the rise waits 3 s after the fade began";
  run(2.0);  // 5.6 s
  EXPECT_NEAR(title_y(), low + TitleController::kTitleRise, 1e-3f);
  EXPECT_FALSE(title().entered());
  run(0.6);  // 6.2 s: the top bar came in at about 6.05 s
  // The entry counts as finished once the top bar is in, although its buttons are still fading.
  EXPECT_TRUE(title().entered());
  EXPECT_LT(alpha_of(names::kMessageButton), 1.0f) << "the top buttons fade in over a second";
  run(1.0);
  EXPECT_FLOAT_EQ(alpha_of(names::kMessageButton), 1.0f);
  EXPECT_EQ(engine_.clock().game_seconds(), 0.0) << "game time stood still";
  EXPECT_EQ(engine::Quality::of(engine_).target_frame_rate(), TitleController::kFrameRate);
}

TEST_F(TitleScreen, LaterVisitsSkipTheLongEntry) {
  open(GlobalDefines::kTitle);
  run(7.5);
  ASSERT_TRUE(title().entered());
  // Kept as plain values, because opening the scene again replaces the objects they were read
  // from.
  const glm::vec3 bar = place(names::kImgButtom);
  const float top = title_y();
  open(GlobalDefines::kTitle);
  EXPECT_FLOAT_EQ(title_y(), top) << "the title is already in place";
  // The 5% slack lets the bar have covered up to 40 of its 800 units by the time it is measured.
  EXPECT_LT(place(names::kImgButtom).y, bar.y - 0.95f * TitleController::kBarDrop) << "the bar starts 800 units down";
  run(0.4);
  EXPECT_NEAR(place(names::kImgButtom).y, bar.y, 1e-3f) << "the bottom bar comes up at once";
  run(0.6);
  EXPECT_TRUE(title().entered());
  const engine::Text& start = *find(names::kStartButton).find_below<engine::Text>();
  EXPECT_EQ(start.color, title().textActiveColor) << "the start text back in its own colour";
}

// One way of leaving: seconds to wait after opening, the buttons pressed in order, and the one
// scene that must load.
struct LeaveCase {
  const char* name;
  double after;
  std::vector<const char*> presses;
  const char* loads;
};

// GoogleTest finds this by argument type and prints the case name in place of raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TitleLeaving : public TitleScreen, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TitleLeaving, LoadsTheChosenSceneOnce) {
  const LeaveCase& c = GetParam();
  // Chooses the short entry, whose bottom bar takes 0.4 s: a press at 0.3 s lands mid-entry, one
  // at 1.5 s after it.
  frontend::TitleController::firstVisit = false;
  open(GlobalDefines::kTitle);
  run(c.after);
  for (const char* button : c.presses) {
    ASSERT_TRUE(click(button)) << button;
    // Two frames apart, a second press arrives while the first is still moving the bars out,
    // before the new scene loads.
    runner_.step(2);
  }
  run(0.5);
  EXPECT_EQ(scene(), GlobalDefines::kTitle) << "the bars leave first";
  run(1.0);
  EXPECT_EQ(scene(), c.loads);
  EXPECT_EQ(builds(c.loads), 1);
  // One build in total, so a later press on another button did not load its scene as well:
  // Elements then Start builds just the element scene.
  EXPECT_EQ(builds_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleLeaving,
    ::testing::Values(LeaveCase{"Start", 1.5, {names::kStartButton}, GlobalDefines::kStage},
                      LeaveCase{"Elements", 1.5, {names::kElementsButton}, GlobalDefines::kElement},
                      LeaveCase{"StartTwice", 1.5, {names::kStartButton, names::kStartButton}, GlobalDefines::kStage},
                      LeaveCase{"StartMidEntry", 0.3, {names::kStartButton, names::kStartButton}, GlobalDefines::kStage},
                      LeaveCase{"ElementsThenStart", 1.5, {names::kElementsButton, names::kStartButton}, GlobalDefines::kElement}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreen, LeavingMidEntryKeepsTheTopBarAway) {
  open(GlobalDefines::kTitle);
  run(5.4);  // the bottom bar is coming up; the top bar is not in yet
  // Calls the handler directly, so the result does not depend on whether the button takes presses
  // this early.
  title()._StartButton();
  run(0.6);
  EXPECT_FALSE(title().entered()) << "the entry stopped where it was";
  EXPECT_GT(place(names::kTopButtonGroup).y, place(names::kImgButtom).y + 700.0f) << "the top bar stays up";
}

// A menu button and the name of the panel copy it must open; two buttons may share a panel, as
// messages and quests do.
struct PanelCase {
  const char* button;
  const char* copy;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.button; }

class TitlePanels : public TitleScreen, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(TitlePanels, AMenuButtonOpensOneCopyOfItsPanel) {
  frontend::TitleController::firstVisit = false;
  open(GlobalDefines::kTitle);
  run(2.5);
  ASSERT_TRUE(click(GetParam().button));
  // The result is left unchecked, since the opened panel may or may not block the button; what
  // counts is the number of copies.
  click(GetParam().button);
  runner_.step();
  int copies = 0;
  // Copies already marked for destruction are skipped, so replacing the panel would pass as well
  // as keeping it.
  for (engine::Entity* o : engine_.entities())
    if (o->name == GetParam().copy && !o->is_destroying()) ++copies;
  EXPECT_EQ(copies, 1);
  engine::Entity& copy = find(GetParam().copy);
  EXPECT_EQ(copy.parent(), &find(names::kPanelTransform));
  EXPECT_EQ(title().activePopup.get(), &copy);
}

INSTANTIATE_TEST_SUITE_P(Panels, TitlePanels,
                         ::testing::Values(PanelCase{names::kMessageButton, names::kPanelMessage},
                                           PanelCase{names::kShopButton, names::kPanelShop},
                                           PanelCase{names::kQuestsButton, names::kPanelMessage},
                                           PanelCase{names::kSettingsButton, names::kPanelSettings},
                                           PanelCase{names::kLoginButton, names::kPanelLogin}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace stage_test
