/*
 * Tests which object receives a press, and when a press becomes a click. Most tests lay out a few
 * overlapping widgets, send pointer calls straight to the UI system in screen points made by at(),
 * and then read click counters, button states or recorded events. Sibling order, root sort order,
 * clipping, groups and scroll views each get a scene in which they change the outcome. The last
 * test goes through the engine's input object instead, where frames have to run before the UI sees
 * the pointer.
 */
#include "ui_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"

#include <vector>

namespace ui_test {
namespace {

using engine::Button;
using engine::Entity;
using engine::InteractionState;

class PointerRoutingTest : public UiFixture {};

// One finger path over a 200x80 button and the number of clicks it must give.
struct PressPath {
  const char* name;
  std::vector<glm::vec2> moves;  // canvas offsets after the press at the centre
  glm::vec2 release;
  int clicks;
};

class PressPathTest : public UiFixture, public ::testing::WithParamInterface<PressPath> {};

// Pressed is checked before the moves, so a case that expects no click still proves that the press
// reached the button.
TEST_P(PressPathTest, ClicksOnlyWhenThePressStaysOnTheButton) {
  const PressPath& p = GetParam();
  int clicks = 0;
  Button& b = button("Play", root, {0, 0}, {200, 80}, clicks);
  ui.pointer_down(at({0, 0}), 1);
  EXPECT_EQ(b.state(), InteractionState::Pressed);
  for (glm::vec2 m : p.moves) ui.pointer_move(at(m), 1);
  ui.pointer_up(at(p.release), 1);
  EXPECT_EQ(clicks, p.clicks);
  EXPECT_EQ(b.state(), InteractionState::Normal) << "a lifted finger leaves no highlight";
}

// The button reaches 100 units to either side of the centre, so a release at -90 is inside and one
// at 101 is just outside. Sliding off ends the press for good: coming back before the release
// still gives no click.
const PressPath kPressPaths[] = {
    {"StillPress", {}, {0, 0}, 1},
    {"MovesInside", {{30, 10}, {-60, -20}}, {-90, 0}, 1},
    {"SlidesOffAndLifts", {{300, 0}}, {300, 0}, 0},
    {"SlidesOffAndBack", {{300, 0}, {0, 0}}, {0, 0}, 0},
    {"LiftsJustOutside", {}, {101, 0}, 0},
};
// The names become part of the test names, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Paths, PressPathTest, ::testing::ValuesIn(kPressPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerRoutingTest, DisabledButtonEatsThePressWithoutClicking) {
  int below = 0, disabled = 0;
  button("Below", root, {0, 0}, {300, 300}, below);
  Button& top = button("Locked", root, {0, 0}, {100, 100}, disabled);
  top.interactable = false;
  // The return value tells whether a click happened, not whether something was hit: the locked
  // button takes this press and the result is still false.
  EXPECT_FALSE(ui.tap(at({0, 0})));
  EXPECT_EQ(disabled, 0);
  EXPECT_EQ(below, 0) << "the press does not fall through to what is behind";
  EXPECT_EQ(top.state(), InteractionState::Disabled);
  EXPECT_FALSE(ui.click(top.entity()));
  top.interactable = true;
  EXPECT_TRUE(ui.click(top.entity()));
  EXPECT_EQ(disabled, 1);
}

// Two overlapping buttons; each case changes the scene, then a tap on the overlap says who got it.
struct OverlapCase {
  const char* name;
  // Runs after both buttons exist and before the tap. It is a plain function pointer, so the
  // lambdas in the table cannot capture and get the fixture as an argument.
  void (*setup)(PointerRoutingTest&, Entity& back, Entity& front);
  int back_clicks, front_clicks;
};

class OverlapTest : public PointerRoutingTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, TopMostTargetGetsThePress) {
  int back = 0, front = 0;
  Button& b = button("Back", root, {0, 0}, {200, 200}, back);
  Button& f = button("Front", root, {20, 0}, {200, 200}, front);
  GetParam().setup(*this, b.entity(), f.entity());
  // Back spans x -100 to 100 and Front -80 to 120, so a tap at 10 lies on both and only the setup
  // decides who gets it.
  ui.tap(at({10, 0}));
  EXPECT_EQ(back, GetParam().back_clicks);
  EXPECT_EQ(front, GetParam().front_clicks);
}

const OverlapCase kOverlapCases[] = {
    {"LaterSiblingIsOnTop", [](PointerRoutingTest&, Entity&, Entity&) {}, 0, 1},
    {"SiblingOrderChanged", [](PointerRoutingTest&, Entity&, Entity& f) { f.set_sibling_index(0); }, 1, 0},
    {"GroupLetsPressesThrough",
     [](PointerRoutingTest&, Entity&, Entity& f) {
       // Letting presses through and being non-interactable are separate: this group hands the
       // press to Back, while the non-interactable one in the next case swallows it and neither
       // button clicks.
       f.add<engine::UiGroup>().blocks_presses = false;
     },
     1, 0},
    {"NonInteractableGroupStillBlocks",
     [](PointerRoutingTest&, Entity&, Entity& f) { f.add<engine::UiGroup>().interactable = false; },
     0, 0},
    {"NotARaycastTarget",
     [](PointerRoutingTest&, Entity&, Entity& f) { f.find<engine::Image>()->catches_presses = false; },
     1, 0},
    {"InactiveFront", [](PointerRoutingTest&, Entity&, Entity& f) { f.set_active(false); }, 1, 0},
    {"FullyTransparentStillBlocks",
     [](PointerRoutingTest&, Entity&, Entity& f) { f.find<engine::Image>()->color.a = 0.0f; }, 0, 1},
    {"HigherRootWins",
     [](PointerRoutingTest& t, Entity& b, Entity&) {
       // Sort order 5 beats the fixture root's 0, so Back ends up above Front although Front is
       // the later sibling.
       Entity& top = t.make_ui_root("Popups", 5);
       b.set_parent(&top, false);
     },
     1, 0},
    {"FrontClippedByMask",
     [](PointerRoutingTest& t, Entity&, Entity& f) {
       // A viewport that ends left of the tapped point hides the front button there.
       Entity& view = t.box("View", t.root, {-100, 0}, {100, 400});
       // The view covers x -150 to -50. The tap at 10 misses both the view's own image and the
       // strip of Front that still shows.
       view.add<engine::ClipArea>();
       f.set_parent(&view, true);
     },
     1, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, OverlapTest, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerRoutingTest, LabelOnAButtonPassesThePressToTheButton) {
  int clicks = 0;
  Button& b = button("Store", root, {0, 0}, {200, 80}, clicks);
  Entity& label = rect("Text", b.entity(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label.add<engine::Text>().text = "STORE";
  // The hit test returns the label itself, the topmost object there; the click is then passed up
  // to the button that holds it.
  EXPECT_EQ(ui.press_target_at(at({0, 0})), &label);
  EXPECT_TRUE(ui.tap(at({0, 0})));
  EXPECT_TRUE(ui.click(label)) << "tapping the label reaches its button";
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRoutingTest, ClickRefusesCoveredAndHiddenButtons) {
  int under = 0, cover = 0;
  Button& hidden = button("Under", root, {0, 0}, {100, 100}, under);
  button("Cover", root, {0, 0}, {300, 300}, cover);
  // A click by entity acts like a real tap at that place, so the covering button is clicked and
  // the call reports false for the one asked for.
  EXPECT_FALSE(ui.click(hidden.entity()));
  EXPECT_EQ(under, 0);
  EXPECT_EQ(cover, 1) << "the tap went to what the player would have touched";
  // Index 5 is past the end of the two siblings, which puts the button last and therefore on top.
  hidden.entity().set_sibling_index(5);
  EXPECT_TRUE(ui.click("Under"));
  hidden.entity().set_active(false);
  EXPECT_FALSE(ui.click(hidden.entity()));
  EXPECT_EQ(under, 1);
}

TEST_F(PointerRoutingTest, ListsVisibleButtonsWithTheirScreenRects) {
  int n = 0;
  button("Left", root, {-300, 0}, {100, 50}, n);
  button("Covered", root, {300, 0}, {100, 50}, n);
  box("Curtain", root, {300, 0}, {200, 200});
  button("Off", root, {0, 0}, {100, 50}, n).interactable = false;
  button("Hidden", root, {0, 200}, {100, 50}, n).entity().set_active(false);
  // Passing false also lists buttons that are not interactable, which gives Left, Covered and Off.
  // The inactive one is left out either way, while a covered one stays in the list and is marked
  // unreachable.
  const auto all = ui.interactives(false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name, "Left");
  // The centre is at x 640 - 300 = 340, so a 100x50 button runs from 290 to 390 and from 335 to
  // 385.
  EXPECT_EQ(all[0].screen_rect, (engine::Rect{{290, 335}, {390, 385}}));
  EXPECT_TRUE(all[0].reachable);
  EXPECT_EQ(all[1].name, "Covered");
  EXPECT_FALSE(all[1].reachable);
  EXPECT_FALSE(all[2].interactable);
  EXPECT_EQ(ui.interactives().size(), 2u) << "only the interactable ones by default";
}

// A component that hears the raw events, as a stage tile of the menus does.
class PressRecorder : public engine::Component,
                      public engine::PointerDownListener,
                      public engine::PointerUpListener,
                      public engine::PointerExitListener {
 public:
  std::vector<std::string> log;
  void on_pointer_down(const engine::PointerEvent&) override { log.push_back("down"); }
  void on_pointer_up(const engine::PointerEvent&) override { log.push_back("up"); }
  void on_pointer_exit(const engine::PointerEvent&) override { log.push_back("exit"); }
};

TEST_F(PointerRoutingTest, CustomHandlersHearPressReleaseAndExit) {
  Entity& tile = box("Stage", root, {0, 0}, {100, 100});
  auto& rec = tile.add<PressRecorder>();
  ui.pointer_down(at({0, 0}), 2);
  ui.pointer_move(at({200, 0}), 2);
  ui.pointer_up(at({200, 0}), 2);
  // The object that took the press still hears the release after the pointer has left it, so a
  // handler can pair every down with an up here.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down", "exit", "up"}));
  rec.set_enabled(false);
  rec.log.clear();
  ui.tap(at({0, 0}));
  EXPECT_TRUE(rec.log.empty()) << "a disabled component hears nothing";
}

TEST_F(PointerRoutingTest, DragInAScrollViewCancelsTheButtonPress) {
  Entity& view = box("View", root, {0, 0}, {400, 300});
  view.add<engine::ClipArea>();
  auto& scroll = view.add<engine::ScrollView>();
  Entity& content = rect("Content", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
  scroll.content = &engine::UiRect::of(content);
  scroll.horizontal = false;
  scroll.inertia = false;
  int clicks = 0;
  Entity& entry = rect("Entry", content, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -50}, {300, 80});
  entry.add<engine::Image>();
  entry.add<Button>().on_click.add_listener([&] { ++clicks; });
  // The view's top edge is 150 above the centre and the entry's centre is 50 below that edge.
  const glm::vec2 on_entry = at({0, 150 - 50});
  ui.pointer_down(on_entry, 1);
  // 40 pixels are enough to turn the press into a drag: the content moves by the full distance and
  // the button loses its click.
  ui.pointer_move(on_entry + glm::vec2(0, 40), 1);
  ui.pointer_up(on_entry + glm::vec2(0, 40), 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(engine::UiRect::of(content).anchor_offset().y, 40.0f, 1e-3f);
  scroll.set_enabled(false);  // a list that may not scroll: the drag is just a press that slid
  // The content is still 40 up, so the entry's centre is now at 140 and it covers 100 to 180. Both
  // 120 and 135 lie on it and inside the view, which ends at 150.
  ui.pointer_down(at({0, 120}), 1);
  ui.pointer_move(at({0, 135}), 1);
  ui.pointer_up(at({0, 135}), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(engine::UiRect::of(content).anchor_offset().y, 40.0f, 1e-3f);
}

TEST_F(PointerRoutingTest, HandlerThatDestroysItsButtonIsSafe) {
  int clicks = 0;
  Button& b = button("Close", root, {0, 0}, {100, 100}, clicks);
  // Added after the counting listener, and it destroys the button while its own click is being
  // handled.
  b.on_click.add_listener([&] { engine.destroy(b.entity()); });
  engine.step_frame(1.0f / 60.0f);
  EXPECT_TRUE(ui.click(b.entity()));
  engine.step_frame(1.0f / 60.0f);
  // Looked up by name, because the reference to the button must not be used once the entity is
  // gone.
  EXPECT_EQ(engine.find("Close"), nullptr);
  EXPECT_FALSE(ui.tap(at({0, 0})));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TakesPointersFromTheInput) {
  int clicks = 0;
  button("Play", root, {0, 0}, {200, 80}, clicks);
  auto& input = engine::Input::of(engine);
  input.pointer_down(3, at({0, 0}));
  // Nothing is handed to the UI directly here; the frames carry the press from the input to it.
  engine.step_frame(1.0f / 60.0f);
  engine.step_frame(1.0f / 60.0f);
  EXPECT_TRUE(ui.is_pointer_over_ui(3));
  // Released 5 pixels from the press but still on the button, so it counts as a click.
  input.pointer_up(3, at({5, 0}));
  engine.step_frame(1.0f / 60.0f);
  engine.step_frame(1.0f / 60.0f);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui.is_pointer_down(3));
}

}  // namespace
}  // namespace ui_test
