// Fitting an interface to the window: the canvas that keeps its whole design in view, a
// rectangle with a landscape and a portrait placement, a card that shrinks to fit, and the scale
// a shrunk object's text is drawn at.
#include "ui_fixture.hpp"

#include "engine/ui/text.hpp"
#include "engine/ui/ui_aspect_switch.hpp"
#include "engine/ui/ui_fit_inside.hpp"

#include <cmath>

namespace ui_test {
namespace {

using engine::Entity;
using engine::UiAspectSwitch;

class AdjustersTest : public UiFixture {
 protected:
  /// One canvas unit a pixel, so the expected rectangles read as the layout.
  void one_to_one() {
    auto& canvas = *root.find<engine::UiRoot>();
    canvas.scale_mode = engine::UiScaleMode::FixedPixels;
    canvas.scale_factor = 1.0f;
  }
  void screen(glm::vec2 size) {
    ui.set_screen_size(size);
    ui.layout();
  }
};

TEST_F(AdjustersTest, TheWholeDesignStaysInViewTurnedUprightOnAPortraitScreen) {
  auto& canvas = *root.find<engine::UiRoot>();
  canvas.scale_mode = engine::UiScaleMode::FitDesign;
  canvas.design_size = {960, 720};
  const struct {
    glm::vec2 screen;
    float scale;
    glm::vec2 size;
  } cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},      {{1920, 1080}, 1.5f, {1280, 720}},
      {{800, 600}, 800.0f / 960.0f, {960, 720}}, {{2560, 1080}, 1.5f, {2560.0f / 1.5f, 720}},
      {{1280, 1024}, 1280.0f / 960.0f, {960, 768}}, {{720, 1280}, 1.0f, {720, 1280}},
      {{500, 700}, 500.0f / 720.0f, {720, 1008}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    EXPECT_NEAR(canvas.scale_factor_for(c.screen), c.scale, 1e-4f);
    const glm::vec2 size = canvas.size_for(c.screen);
    EXPECT_NEAR(size.x, c.size.x, 0.01f);
    EXPECT_NEAR(size.y, c.size.y, 0.01f);
  }
}

TEST_F(AdjustersTest, APlacementForEachShapeIsAppliedBeforeTheLayout) {
  one_to_one();
  Entity& column = rect("Column", root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {300, 200});
  auto& fit = column.add<UiAspectSwitch>();
  fit.wide = {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {300, 200}};
  fit.tall = {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {300, 200}};
  std::vector<bool> told;
  fit.on_switch = [&told](bool wide) { told.push_back(wide); };
  fit.reapply();
  auto& r = engine::UiRect::of(column);

  screen({1280, 720});
  EXPECT_EQ(r.screen_rect(), (engine::Rect{{960, 260}, {1260, 460}}));
  screen({720, 1280});
  EXPECT_EQ(fit.applied(), false);
  EXPECT_EQ(r.screen_rect(), (engine::Rect{{210, 20}, {510, 220}})) << "at the bottom's middle, this very layout";
  // A move made in between (a list gliding) stays until the shape changes again.
  r.set_anchor_offset({0, 60});
  screen({720, 1300});
  EXPECT_EQ(r.anchor_offset(), glm::vec2(0, 60));
  screen({1280, 720});
  EXPECT_EQ(r.anchor_offset(), glm::vec2(-20, 0));
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST_F(AdjustersTest, ACardShrinksEvenlyToFitAndGrowsBackToItsSize) {
  one_to_one();
  Entity& card = box("Card", root, {0, 0}, {940, 620});
  auto& fit = card.add<engine::UiFitInside>();
  fit.margin = 16;
  Entity& caption = rect("Caption", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 50});
  auto& text = caption.add<engine::Text>();
  text.text = "MISSION COMPLETE";
  const struct {
    glm::vec2 screen;
    float scale;  // the card's
  } cases[] = {
      {{1280, 720}, 1.0f},                              // room enough: never enlarged
      {{720, 1280}, (720.0f - 32.0f) / 940.0f},         // too narrow
      {{1280, 600}, (600.0f - 32.0f) / 620.0f},         // too low
      {{1920, 1080}, 1.0f},                             // room again: back to its size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    screen(c.screen);
    EXPECT_NEAR(fit.scale(), c.scale, 1e-4f);
    EXPECT_EQ(card.transform().local_scale.x, card.transform().local_scale.y);
    const engine::Rect r = engine::UiRect::of(card).screen_rect();
    EXPECT_LE(r.width(), c.screen.x + 0.01f);
    EXPECT_LE(r.height(), c.screen.y + 0.01f);
    // The caption is drawn at the card's scale: its letters shrink with its box.
    for (const auto& item : ui.collect_draw_items())
      if (item.object == &caption) EXPECT_NEAR(item.scale_factor, c.scale, 1e-4f);
  }
}

}  // namespace
}  // namespace ui_test
