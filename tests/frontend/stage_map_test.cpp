// The stage map: the fly-in and the fly-out always end at the places the screen was built with,
// the fly-out loads its scene once (after the top bar's motion) however often it is asked, the
// stage buttons choose only on a press that stays on them, and the pop-ups and the shop open
// from their templates, one at a time.
#include "stage_screens_fixture.hpp"

#include "engine/ui/text.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/defult_popup.hpp"
#include "frontend/stage.hpp"
#include "frontend/stage_controller.hpp"

#include <functional>
#include <vector>

namespace stage_test {
namespace {

using frontend::Stage;
using frontend::StageController;

// Every test here starts at the first frame of a new fly-in and knows the places where that fly-in
// must end.
class StageMap : public StageScreens {
 protected:
  void SetUp() override {
    StageScreens::SetUp();
    // The places the fly-in brings everything to, from one whole visit.
    open(GlobalDefines::kStage);
    // Two seconds are enough for the whole fly-in; the places read after it are the resting
    // places. The stage map is then loaded again, which puts the screen back at the start of its
    // motion and clears the build counts.
    run(2.0);
    left_ = place(names::kLeftArrow);
    right_ = place(names::kRightArrow);
    top_ = place(names::kTopBar);
    open(GlobalDefines::kStage);
  }
  // Throws when the screen's object is not there, so it can be called only while the stage map is
  // loaded.
  StageController& controller() { return *find(names::kStageScreen).find<StageController>(); }
  Stage& stage(int number) { return *find(names::stage_button(number)).find<Stage>(); }
  // The centre in screen coordinates, as the pointer calls take it.
  glm::vec2 centre_of(std::string_view name) {
    return engine::UiRect::of(find(name)).screen_rect(ui().screen_size()).center();
  }
  /// Runs until the top bar's fly-out has ended (the scene is still the stage map for the frames
  /// the load takes).
  void run_to_end_of_fly_out() {
    // Waits for the motion itself and not for a fixed time, so the checks after it see the frame
    // in which the top bar arrives, before the new scene replaces the objects.
    ASSERT_TRUE(runner_.run_until([&] { return !engine::Tween::is_tweening(find(names::kTopBar)); }, 200));
  }

  // Resting places of the two arrows and the top bar; tests give the places off the screen as
  // distances from these.
  glm::vec3 left_{0.0f}, right_{0.0f}, top_{0.0f};
};

// Checks the start of the fly-in before any time has run, then the top bar, which arrives first,
// and then everything at rest. The stages grow from a height of zero to full scale.
TEST_F(StageMap, FliesInToTheBuiltPlaces) {
  EXPECT_FLOAT_EQ(place(names::kLeftArrow).x, left_.x - 200.0f) << "the left arrow starts 200 units left";
  EXPECT_FLOAT_EQ(place(names::kRightArrow).x, right_.x + 200.0f);
  EXPECT_FLOAT_EQ(find(names::stage_button(8)).transform().local_scale.y, 0.0f);
  run(0.3);
  EXPECT_NEAR(place(names::kTopBar).y, top_.y, 1e-3f) << "the top bar is down within 0.25 s";
  run(1.0);
  for (int i = 1; i <= names::kStageCount; ++i)
    EXPECT_FLOAT_EQ(find(names::stage_button(i)).transform().local_scale.y, 1.0f) << i;
  EXPECT_FLOAT_EQ(find("Page1").transform().local_scale.x, 1.0f);
  EXPECT_FLOAT_EQ(place(names::kLeftArrow).x, left_.x);
  EXPECT_FLOAT_EQ(place(names::kRightArrow).x, right_.x);
}

// With speed 0 the game clock stands still, so a motion timed by it would never end and the screen
// could not be left.
TEST_F(StageMap, WithTheGamePausedItStillFliesInAndOut) {
  engine_.clock().set_speed(0.0f);
  const double paused_at = engine_.clock().game_seconds();
  open(GlobalDefines::kStage);
  run(1.5);
  EXPECT_FLOAT_EQ(place(names::kLeftArrow).x, left_.x) << "the fly-in runs on real time";
  controller().BackTtitle();
  run(0.6);
  EXPECT_EQ(scene(), GlobalDefines::kTitle);
  // The exact comparison shows that no game time passed, so the motions cannot have used it.
  EXPECT_EQ(engine_.clock().game_seconds(), paused_at);
}

// One way of leaving the stage map: how far the fly-in has come, what is asked of the controller,
// and which scene must follow.
struct LeaveCase {
  const char* name;
  double after;  // seconds of the fly-in before the first call
  // Made one after another with no frame between them, as when two requests arrive together.
  std::vector<std::function<void(StageController&)>> calls;
  const char* loads;
};

// Found by GoogleTest through the argument's type; a failure then shows the case's name and not
// the bytes of the struct.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class StageMapLeaving : public StageMap, public ::testing::WithParamInterface<LeaveCase> {};

// The same end is required whichever part of the fly-in was cut short. A fly-in motion left
// running would pull the arrows or stages back, and a fly-out measured from the current place
// would end somewhere else.
TEST_P(StageMapLeaving, FliesOutOnceAndLoadsOnceTheTopBarIsUp) {
  const LeaveCase& c = GetParam();
  if (c.after > 0.0) run(c.after);
  for (const auto& call : c.calls) call(controller());
  runner_.step();
  EXPECT_EQ(scene(), GlobalDefines::kStage) << "the screen stays while it flies out";
  // The places are checked at this moment because the objects go when the next scene is loaded.
  run_to_end_of_fly_out();
  EXPECT_EQ(scene(), GlobalDefines::kStage) << "the load begins when the top bar's motion ends";
  // A second request that added its own motion would leave the arrow 400 units away and not 200.
  EXPECT_FLOAT_EQ(place(names::kLeftArrow).x, left_.x - 200.0f) << "one move away, however often it was asked";
  EXPECT_FLOAT_EQ(place(names::kRightArrow).x, right_.x + 200.0f);
  EXPECT_FLOAT_EQ(place(names::kTopBar).y, top_.y + 300.0f);
  for (int i = 1; i <= names::kStageCount; ++i)
    EXPECT_FLOAT_EQ(find(names::stage_button(i)).transform().local_scale.y, 0.0f) << "the fly-in stopped: stage " << i;
  EXPECT_FLOAT_EQ(find("Page3").transform().local_scale.x, 0.0f);
  run(0.5);
  EXPECT_EQ(scene(), c.loads);
  // The counts were cleared when the stage map opened, so they hold only what was built since
  // then.
  EXPECT_EQ(builds(c.loads), 1) << "loaded once";
  EXPECT_EQ(builds_.size(), 1u) << "and nothing else";
}

const auto back = [](StageController& s) { s.BackTtitle(); };
// Asks for another scene than the back button does; followed by back, it shows that the first
// request decides where the screen goes.
const auto to_complete = [](StageController& s) { s.OutAnimations(GlobalDefines::kComplete); };

// The delays place the first call at different points: before any motion, during the stages'
// growth, during the arrows' motion and after everything is at rest. The last argument turns each
// case's name into the end of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageMapLeaving,
    ::testing::Values(LeaveCase{"BackAtOnce", 0.0, {back}, GlobalDefines::kTitle},
                      LeaveCase{"BackWhileTheStagesGrow", 0.05, {back}, GlobalDefines::kTitle},
                      LeaveCase{"BackWhileTheArrowsComeIn", 0.45, {back}, GlobalDefines::kTitle},
                      LeaveCase{"BackAfterTheFlyIn", 2.0, {back}, GlobalDefines::kTitle},
                      LeaveCase{"BackTwice", 2.0, {back, back}, GlobalDefines::kTitle},
                      LeaveCase{"BackTwiceDuringTheFlyIn", 0.1, {back, back}, GlobalDefines::kTitle},
                      LeaveCase{"CompleteThenBack", 2.0, {to_complete, back}, GlobalDefines::kComplete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageMap, TheBackButtonPressedTwiceLoadsTheTitleOnce) {
  run(0.1);
  ASSERT_TRUE(click(names::kBackButton));
  run(0.1);
  // The result is left unchecked, since the button may or may not take a second press while the
  // screen leaves; what counts is that the title is built once.
  click(names::kBackButton);
  run(1.0);
  EXPECT_EQ(scene(), GlobalDefines::kTitle);
  EXPECT_EQ(builds(GlobalDefines::kTitle), 1);
}

// --- The stage buttons ---

struct PressCase {
  const char* name;
  // When true, the pointer is moved off the button and back again before it is released.
  bool leaves_before_release;
  bool chosen;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class StagePress : public StageMap, public ::testing::WithParamInterface<PressCase> {};

// The release is over the button in both cases, so the place of the release alone cannot decide.
// Leaving the button must cancel the press for good.
TEST_P(StagePress, OnlyAPressThatStaysOnTheButtonChoosesIt) {
  run(2.0);
  const glm::vec2 at = centre_of(names::stage_button(3));
  ui().pointer_down(at, 4);
  runner_.step();
  if (GetParam().leaves_before_release) {
    // 400 units straight up or down from the centre takes the pointer off the button while it is
    // still pressed.
    ui().pointer_move(at + glm::vec2(0.0f, 400.0f), 4);
    runner_.step();
    ui().pointer_move(at, 4);  // back over the button before the release: still nothing
    runner_.step();
  }
  ui().pointer_up(at, 4);
  runner_.step();
  EXPECT_EQ(stage(3).chosen(), GetParam().chosen);
  engine::Entity* popup = find_or_null(names::kStagePopupReplay);
  ASSERT_EQ(popup != nullptr, GetParam().chosen) << "the stage's pop-up opens only when it was chosen";
  // In the case that chooses nothing there is no pop-up, and the absence was already checked, so
  // the rest does not apply.
  if (!popup) return;
  EXPECT_EQ(popup->parent(), &find(names::kPanelTransform));
  EXPECT_FLOAT_EQ(popup->transform().local_position.y, 60.0f) << "placed at (0, 60) within the panel";
  EXPECT_EQ(stage(3).myText->color, Stage::kChosenMark);
}

INSTANTIATE_TEST_SUITE_P(Cases, StagePress,
                         ::testing::Values(PressCase{"PressAndRelease", false, true},
                                           PressCase{"PressLeaveAndComeBack", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageMap, ChoosingAStageReturnsThePreviousOneToNormal) {
  run(2.0);
  Stage& first = stage(1);
  // Read before the first choice, because choosing overwrites both colours and they are needed to
  // check the return to normal.
  const glm::vec4 star = first.starImage->color;
  const glm::vec4 normal = first.myImage->color;
  first.Choose();
  EXPECT_EQ(first.myText->color, Stage::kChosenMark);
  EXPECT_EQ(first.starImage->color, Stage::kChosenMark);
  EXPECT_EQ(first.myImage->color, first.activeBg.color);
  // Closed first and given half a second to go, because the controller opens no second pop-up
  // while one is open.
  find(names::kStagePopupComplete).find<frontend::DefultPopup>()->Close();
  run(0.5);
  stage(4).Choose();
  // The second choice alone must undo the first: nothing here tells the first stage to change
  // back.
  EXPECT_TRUE(stage(4).chosen());
  EXPECT_FALSE(first.chosen());
  EXPECT_EQ(first.myText->color, Stage::kNormalNumber);
  EXPECT_EQ(first.starImage->color, star) << "the star back in the colour it had when the button was made";
  EXPECT_EQ(first.myImage->color, normal);
}

TEST_F(StageMap, OnePopupAtATime) {
  run(2.0);
  // Three requests in the same frame. The first one wins and the other two are dropped, not kept
  // for later: no pop-up or shop object is made for them.
  controller().StageFirst();
  controller().StageReplay();
  controller().BuyGem();
  EXPECT_NE(find_or_null(names::kStagePopupFirst), nullptr);
  EXPECT_EQ(find_or_null(names::kStagePopupReplay), nullptr);
  EXPECT_EQ(find_or_null(names::kStageShop), nullptr);
  EXPECT_EQ(controller().open_popup(), find_or_null(names::kStagePopupFirst));
}

// A button of the top bar, the shop tab it must open on, and the text that tab shows. The button's
// name also names the test, so it may hold only letters, digits and underscores.
struct ShopCase {
  const char* name;
  const char* tab;
  const char* shown;
};

void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }

class StageShop : public StageMap, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(StageShop, OpensOnItsTab) {
  const ShopCase& c = GetParam();
  run(2.0);
  ASSERT_TRUE(click(c.name));
  engine::Entity& shop = find(names::kStageShop);
  EXPECT_FLOAT_EQ(shop.transform().local_position.y, 60.0f);
  // Each toggle must be on exactly when it carries the expected tab's name, so a second tab left
  // on fails as well as the right one left off.
  for (engine::Toggle* t : shop.find_all_below<engine::Toggle>(true))
    EXPECT_EQ(t->is_on(), t->entity().name == c.tab) << t->entity().name;
  EXPECT_EQ(find(names::kShopTabLabel).find<engine::Text>()->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Tabs, StageShop,
                         ::testing::Values(ShopCase{names::kLifeButton, StageController::kLifeTab, "5 lives for 200 coins"},
                                           ShopCase{names::kCoinButton, StageController::kCoinTab, "1000 coins for 10 gems"},
                                           ShopCase{names::kGemButton, StageController::kGemTab, "25 gems for one video"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageMap, ThePlayButtonPressedTwiceGoesToTheCompletionScreenOnce) {
  run(2.0);
  // Chosen through the stage itself and not by a press, since only the pop-up's play button
  // matters here; the wait lets the pop-up finish opening.
  stage(4).Choose();
  run(0.6);
  ASSERT_TRUE(click(names::kPopupStartButton));
  // Pressed again in the same frame, and once more 0.1 s later while the screen is leaving.
  // Neither result is checked, as a refused press is as good as an ignored one.
  click(names::kPopupStartButton);
  run(0.1);
  click(names::kPopupStartButton);
  run(1.5);
  EXPECT_EQ(scene(), GlobalDefines::kComplete);
  EXPECT_EQ(builds(GlobalDefines::kComplete), 1);
}

// --- A stage button on a screen without its controller ---

TEST(StageAlone, SaysSoAndStillChangesItsOwnLook) {
  // A bare engine with no scene and one entity, so nothing carries the tag the stage looks for.
  // The log capture is made before the first frame, where the message is expected.
  engine::Engine e;
  engine::log::Capture log;
  engine::Entity& object = e.create_entity("Stage9");
  auto& image = object.add<engine::Image>();
  auto& stage = object.add<Stage>();
  // A colour given by hand, so that the image's change on being chosen can be recognised.
  stage.activeBg.color = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
  engine::HeadlessRunner runner(e, 1);
  runner.step();
  EXPECT_TRUE(log.contains("Stage \"Stage9\": no object tagged \"StageController\"")) << "a clear line when the screen is missing";
  // Choosing must work without a controller: the stage marks itself and recolours its image, and
  // no pop-up is asked for here.
  stage.Choose();
  EXPECT_TRUE(stage.chosen());
  EXPECT_EQ(image.color, stage.activeBg.color);
}

}  // namespace
}  // namespace stage_test
