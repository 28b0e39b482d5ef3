/*
 * Tests how rectangles are computed from anchors, pivot, position and size offset, and how they
 * relate to transforms, screen pixels and the canvas scale. Expected values are worked out by hand
 * for a 1280x720 layout whose scale follows the screen height. A rectangle can be asked for with a
 * screen size given in the call, or for the current screen after set_screen_size(); the tests use
 * both ways. Later cases go in the other direction, from a changed pose, a wanted size or a screen
 * point back to the layout values.
 */
#include "ui_fixture.hpp"

#include "engine/ui/ui_draw_item.hpp"

#include <glm/gtc/quaternion.hpp>

namespace ui_test {
namespace {

using engine::Rect;
using engine::UiRect;

// Compares edge by edge with a small tolerance, since the layout is float arithmetic; the label
// tells which of several checks in a test failed.
void expect_rect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

struct LayoutCase {
  const char* name;
  // The size offset is added to the span between the anchors: with equal anchors it is the size
  // itself, with stretched ones it is usually negative and acts as a margin.
  glm::vec2 anchor_min, anchor_max, pivot, position, size_offset;
  Rect at_1280x720;   // scale 1, canvas 1280x720
  Rect at_1920x720;   // a wider phone: scale 1, canvas 1920x720
  Rect at_2560x1440;  // scale 2, canvas 1280x720
};

// For the bottom bar the width is 1280 - 100 = 1180, centred on 640, which gives x 50 to 1230. On
// the 1920 wide screen it is 1820, so the bar grows and keeps its margins, and at scale 2 the
// first result doubles.
const LayoutCase kLayoutCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100},
     {{590, 310}, {690, 410}}, {{910, 310}, {1010, 410}}, {{1180, 620}, {1380, 820}}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50},
     {{1070, 660}, {1270, 710}}, {{1710, 660}, {1910, 710}}, {{2140, 1320}, {2540, 1420}}},
    {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
     {{10, 10}, {1270, 710}}, {{10, 10}, {1910, 710}}, {{20, 20}, {2540, 1420}}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 80},
     {{50, 20}, {1230, 100}}, {{50, 20}, {1870, 100}}, {{100, 40}, {2460, 200}}},
    {"left middle", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {100, 60},
     {{30, 330}, {130, 390}}, {{30, 330}, {130, 390}}, {{60, 660}, {260, 780}}},
};

class RectLayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, FollowsAnchorsAndPivotOnEveryScreen) {
  const LayoutCase& c = GetParam();
  auto& rt = UiRect::of(rect("Panel", root, c.anchor_min, c.anchor_max, c.pivot, c.position, c.size_offset));
  expect_rect(rt.screen_rect({1280, 720}), c.at_1280x720, "1280x720");
  expect_rect(rt.screen_rect({1920, 720}), c.at_1920x720, "1920x720");
  expect_rect(rt.screen_rect({2560, 1440}), c.at_2560x1440, "2560x1440");
  // Interface units are the screen divided by the scale factor.
  ui.set_screen_size({2560, 1440});
  expect_rect(rt.world_rect(), {c.at_2560x1440.min / 2.0f, c.at_2560x1440.max / 2.0f}, "canvas units");
  EXPECT_EQ(rt.anchor_offset(), c.position) << "a screen change keeps the anchored position";
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) {
                           // Test names may not hold spaces or hyphens, so "top-right corner"
                           // becomes "top_right_corner"; names must stay distinct after this.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

class UiRectTest : public UiFixture {};

TEST_F(UiRectTest, ChildIsLaidOutInItsParentsRectangle) {
  auto& panel = rect("Panel", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  auto& corner = UiRect::of(rect("Corner", panel, {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}));
  // The panel's top-left corner is at (10, 710), and 5 in and 5 down gives (15, 705). The wider
  // screen moves only the panel's right edge, so the result is the same.
  expect_rect(corner.screen_rect({1280, 720}), {{15, 655}, {65, 705}}, "1280x720");
  expect_rect(corner.screen_rect({1920, 720}), {{15, 655}, {65, 705}}, "1920x720");
  // Local position is relative to the parent's pivot (its centre, 1260x700 large).
  ui.layout();
  // The corner's own pivot is its top-left, so this is the panel's left edge at -630 plus 5.
  EXPECT_NEAR(corner.entity().transform().local_position.x, -630.0f + 5.0f, 1e-3f);
  EXPECT_NEAR(corner.entity().transform().local_position.y, 350.0f - 5.0f, 1e-3f);
}

TEST_F(UiRectTest, ScaleAndRotationComeFromTheTransform) {
  auto& o = box("Turned", root, {0, 0}, {100, 50});
  o.transform().local_scale = {2, 1, 1};
  o.transform().set_local_euler_angles({0, 0, 90});
  // Scaling makes the box 200x50 and the quarter turn makes it 50 wide and 200 tall around (640,
  // 360).
  expect_rect(UiRect::of(o).screen_rect({1280, 720}), {{615, 260}, {665, 460}}, "turned");
  const auto items = ui.collect_draw_items({1280, 720});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].rotation_degrees, 90.0f, 1e-3f);
  // Draw items keep the size before rotation and carry the angle apart from it, unlike the screen
  // rectangle above.
  EXPECT_NEAR(items[0].size.x, 200.0f, 1e-3f);
  EXPECT_NEAR(items[0].size.y, 50.0f, 1e-3f);
  EXPECT_NEAR(items[0].center.x, 640.0f, 1e-3f);
}

TEST_F(UiRectTest, WritesToThePoseAreAdopted) {
  auto& rt = UiRect::of(rect("Badge", root, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}));
  ui.set_screen_size({1280, 720});
  (void)rt.anchor_offset();
  rt.entity().transform().local_position.y -= 40.0f;  // code that moves the Transform itself
  EXPECT_EQ(rt.anchor_offset(), glm::vec2(-10, -50));
  // A new layout on another screen must not undo the move: the top edge is at 720 - 50 = 670 and
  // the right one at 1920 - 10 = 1910.
  ui.set_screen_size({1920, 720});
  ui.layout();
  expect_rect(rt.screen_rect(), {{1810, 570}, {1910, 670}}, "still anchored top-right after the move");
}

TEST_F(UiRectTest, SizeHelpers) {
  auto& bar = UiRect::of(rect("Bar", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}));
  bar.set_extent(UiRect::Axis::Horizontal, 300.0f);
  EXPECT_NEAR(bar.size().x, 300.0f, 1e-3f);
  // The anchors still span the full 1280, so a width of 300 is stored as an offset of -980.
  EXPECT_NEAR(bar.size_offset().x, 300.0f - 1280.0f, 1e-3f);
  // The inset is measured from the parent's right edge: 1280 - 20 = 1260, and 100 wide from there.
  // The vertical layout is left alone.
  bar.attach_to_edge(UiRect::Edge::Right, 20.0f, 100.0f);
  expect_rect(bar.screen_rect({1280, 720}), {{1160, 0}, {1260, 40}}, "right edge");
}

TEST_F(UiRectTest, OverlayCanvasMakesWorldPositionsScreenPixels) {
  ui.set_screen_size({2560, 1440});
  auto& o = box("Marker", root, {100, 50}, {10, 10});
  ui.layout();
  const glm::vec3 world = o.transform().position();
  // At scale 2 the centre is at 1280 and the offset of 100 units becomes 200 pixels.
  EXPECT_NEAR(world.x, 1280.0f + 200.0f, 1e-2f);
  EXPECT_NEAR(world.y, 720.0f + 100.0f, 1e-2f);
  // And a screen point can be turned back into a place.
  auto& rt = UiRect::of(o);
  // The pivot lands on the given pixel, and the box of 10 units is 20 pixels wide, hence 90 to
  // 110.
  rt.set_screen_position({100, 200});
  expect_rect(rt.screen_rect(), {{90, 190}, {110, 210}}, "placed by screen position");
}

TEST_F(UiRectTest, CanvasScaleFollowsTheMatchSetting) {
  auto& canvas = *root.find<engine::UiRoot>();
  struct Case { float match; glm::vec2 screen; float scale; };
  // Match 0 uses the width (2560 / 1280 = 2) and match 1 the height (1080 / 720 = 1.5); halfway is
  // their geometric mean, the root of 3. An empty screen gives the scale of one pixel of height,
  // never zero.
  const Case cases[] = {{0.0f, {2560, 1080}, 2.0f}, {1.0f, {2560, 1080}, 1.5f},
                        {0.5f, {2560, 1080}, std::sqrt(3.0f)}, {1.0f, {0, 0}, 1.0f / 720.0f}};
  for (const Case& c : cases) {
    canvas.width_height_balance = c.match;
    EXPECT_NEAR(canvas.scale_factor_for(c.screen), c.scale, 1e-4f) << c.match;
  }
  // In this mode the screen size has no influence on the scale, and the canvas size is the screen
  // divided by it: 300 / 3 and 600 / 3.
  canvas.scale_mode = engine::UiScaleMode::FixedPixels;
  canvas.scale_factor = 3.0f;
  EXPECT_EQ(canvas.scale_factor_for({100, 100}), 3.0f);
  EXPECT_EQ(canvas.size_for({300, 600}), glm::vec2(100, 200));
}

}  // namespace
}  // namespace ui_test
