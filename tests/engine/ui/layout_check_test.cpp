// The layout check's rule on small scenes: what counts as an overlap, a cut, leaving the screen
// and overflowing, and what does not (a button's own caption, a dialog's layer over the screen
// below, an opaque card between two elements, a clipped list).
#include "ui_fixture.hpp"

#include "engine/ui/clip_area.hpp"
#include "engine/ui/layout_check.hpp"
#include "engine/ui/text.hpp"

namespace ui_test {
namespace {

using engine::Entity;
using engine::LayoutProblem;

class LayoutCheckTest : public UiFixture {
 protected:
  engine::Text& text(const std::string& name, Entity& parent, glm::vec2 offset, glm::vec2 size) {
    Entity& o = rect(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), offset, size);
    auto& t = o.add<engine::Text>();
    t.text = name;
    return t;
  }
  engine::Button& plain_button(const std::string& name, Entity& parent, glm::vec2 offset, glm::vec2 size) {
    return button(name, parent, offset, size, clicks);
  }
  /// "kind first [second]" of each problem, in the check's order.
  std::vector<std::string> found(const engine::LayoutCheckOptions& options = {}) {
    std::vector<std::string> out;
    for (const LayoutProblem& p : engine::check_layout(ui, options)) {
      const char* kind = p.kind == LayoutProblem::Kind::Overlap     ? "overlap"
                         : p.kind == LayoutProblem::Kind::Cut       ? "cut"
                         : p.kind == LayoutProblem::Kind::OffScreen ? "off-screen"
                                                                    : "overflow";
      std::string line = std::string(kind) + " " + p.first.substr(p.first.rfind('/') + 1);
      if (!p.second.empty()) line += " " + p.second.substr(p.second.rfind('/') + 1);
      out.push_back(line);
    }
    return out;
  }
  int clicks = 0;
};

using Problems = std::vector<std::string>;

TEST_F(LayoutCheckTest, TextsOverTextsAndButtonsOverButtonsAreOverlaps) {
  text("Title", root, {0, 0}, {300, 60});
  text("Tagline", root, {100, 20}, {300, 60});
  plain_button("Play", root, {0, -200}, {200, 60});
  plain_button("Quit", root, {150, -200}, {200, 60});
  text("Apart", root, {0, 200}, {100, 30});
  // A button drawn over part of another also cuts it.
  EXPECT_EQ(found(), (Problems{"cut Play Quit", "overlap Title Tagline", "overlap Play Quit"}));
}

TEST_F(LayoutCheckTest, APanelsOwnChildrenAndEdgesThatOnlyTouchAreFine) {
  engine::Button& play = plain_button("Play", root, {0, 0}, {200, 60});
  text("Caption", play.entity(), {0, 0}, {180, 50});
  Entity& card = box("Card", root, {0, 200}, {400, 120});
  text("Heading", card, {0, 30}, {380, 40});
  plain_button("Ok", card, {0, -30}, {100, 40});
  // Side by side, sharing an edge (and a pixel of rounding).
  text("Left", root, {-300, -200}, {100, 30});
  text("Right", root, {-199.5f, -200}, {100, 30});
  EXPECT_EQ(found(), Problems{});
}

TEST_F(LayoutCheckTest, AButtonDrawnOverATextCutsIt) {
  text("Title", root, {0, 0}, {400, 80});
  plain_button("Campaign", root, {150, 0}, {200, 60});
  EXPECT_EQ(found(), (Problems{"cut Title Campaign", "overlap Title Campaign"}));
}

TEST_F(LayoutCheckTest, ADialogsLayerHidesTheScreenBelowIt) {
  text("Title", root, {0, 0}, {600, 80});
  plain_button("Campaign", root, {0, -250}, {200, 60});
  Entity& scrim = rect("Scrim", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  scrim.add<engine::Image>().color = {0, 0, 0, 0.72f};
  Entity& card = box("Card", scrim, {0, 0}, {500, 300});
  text("Question", card, {0, 50}, {400, 60});
  plain_button("Yes", card, {0, -60}, {200, 60});
  EXPECT_EQ(found(), Problems{});
  // A see-through veil is no layer: the title still shows, cut by the card (whose own texts
  // stand on the card, over the title, and are no overlap).
  scrim.find<engine::Image>()->color.a = 0.25f;
  EXPECT_EQ(found(), (Problems{"cut Title Card"}));
}

TEST_F(LayoutCheckTest, AnOpaqueCardBetweenTwoElementsCoversTheirOverlap) {
  plain_button("Level", root, {-250, 0}, {200, 100});
  Entity& briefing = box("Briefing", root, {0, 0}, {400, 300});
  text("Objective", briefing, {-150, 0}, {100, 40});
  // The list's button is cut by the card: a fault, but the card's text does not overlap it.
  EXPECT_EQ(found(), (Problems{"cut Level Briefing"}));
}

TEST_F(LayoutCheckTest, ClippedContentCountsOnlyWhereItShows) {
  Entity& view = box("View", root, {0, 0}, {300, 200});
  view.add<engine::ClipArea>();
  view.find<engine::Image>()->color.a = 0.0f;
  plain_button("Card1", view, {0, 0}, {150, 150});
  plain_button("Card2", view, {220, 0}, {150, 150});  // mostly clipped, one edge showing
  plain_button("Card3", view, {1200, 0}, {150, 150});  // clipped away, off the screen
  text("Beside", root, {300, 0}, {100, 40});
  EXPECT_EQ(found(), Problems{});
}

TEST_F(LayoutCheckTest, WhatLeavesTheScreenIsReported) {
  text("Wide", root, {0, 300}, {1400, 40});
  plain_button("Corner", root, {-640, -360}, {100, 100});
  box("Decoration", root, {0, 0}, {3000, 4});  // an image, not an element
  EXPECT_EQ(found(), (Problems{"off-screen Wide", "off-screen Corner"}));
}

TEST_F(LayoutCheckTest, WithGlyphExtentsTextsAreTheirGlyphsAndMayOverflow) {
  engine::Text& long_one = text("Long", root, {0, 100}, {100, 30});
  text("Short", root, {0, 50}, {300, 30});
  text("Neighbour", root, {180, 50}, {100, 30});
  long_one.text = "a long caption";
  engine::LayoutCheckOptions options;
  // A stand-in measure: 10 pixels a character, from the rectangle's left edge, its height.
  options.text_extent = [](const engine::UiDrawItem& item) -> std::optional<engine::Rect> {
    const engine::Rect r = item.screen_rect;
    return engine::Rect{r.min, {r.min.x + 10.0f * static_cast<float>(item.text.size()), r.max.y}};
  };
  // By rectangles "Short" and "Neighbour" overlap; by glyphs they do not, and "Long" spills out.
  EXPECT_EQ(found(), (Problems{"overlap Short Neighbour"}));
  EXPECT_EQ(found(options), (Problems{"overflow Long"}));
}

TEST_F(LayoutCheckTest, OccupiedRectsAreTheVisibleElements) {
  text("Counter", root, {-500, 300}, {200, 60});
  plain_button("Pause", root, {600, 320}, {60, 60});
  box("Backdrop", root, {0, 0}, {1280, 720}).find<engine::Image>()->color.a = 0.2f;
  const auto rects = engine::occupied_rects(ui);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (engine::Rect{{40, 630}, {240, 690}}));
  EXPECT_EQ(rects[1], (engine::Rect{{1210, 650}, {1270, 710}}));
}

}  // namespace
}  // namespace ui_test
