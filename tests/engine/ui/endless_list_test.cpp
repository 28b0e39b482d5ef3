/*
 * Tests a scrolling list that builds entries just for the lines near its viewport and reuses them
 * as it moves. The fixture prepares the viewport, an entry template and a filler; a test then sets
 * the axis, entry size and count, moves the list by drag, index or normalized position, and
 * usually compares the live indices with a computed range. Those ranges follow one sum: the lines
 * touching the view, plus one line of margin at either end, cut to the bounds of the list.
 */
#include "ui_fixture.hpp"

#include "engine/ui/endless_list.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/text.hpp"

#include <memory>
#include <set>
#include <vector>

namespace ui_test {
namespace {

using engine::EndlessList;
using engine::Entity;
using engine::UiRect;

// Remembers the name its object had each time it was enabled (entries read their index so).
class NameOnEnable : public engine::Component {
 public:
  explicit NameOnEnable(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
  void on_enabled() override { log_->push_back(entity().name); }

 private:
  // Shared, because entries live in the engine, a base-class member destroyed after the fixture's
  // own fields.
  std::shared_ptr<std::vector<std::string>> log_;
};

class EndlessListTest : public UiFixture {
 protected:
  EndlessListTest() {
    // A 400x300 viewport in the middle of the screen (top edge at y 510, bottom at 210).
    Entity& view = box("LevelList", root, {0, 0}, {400, 300});
    view.add<engine::ClipArea>();
    list = &view.add<EndlessList>();
    content = &rect("Content", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    list->content = &UiRect::of(*content);
    // Without inertia the content stays where a drag leaves it, so ranges can be computed from the
    // drag distance.
    list->inertia = false;
    list->entry_template = engine::Template("LevelButton", [log = enabled_names](Entity& entry) {
      entry.add<engine::Image>();
      entry.add<engine::Button>();
      entry.add<NameOnEnable>(log);
      Entity& label = entry.engine().create_entity("Text", &entry);
      label.add<engine::Text>();
    });
    list->set_filler([this](Entity& entry, int index) {
      ++fills;
      entry.find_below<engine::Text>()->text = std::to_string(index + 1);
    });
  }

  void vertical_list(int count) {
    list->horizontal = false;
    list->vertical = true;
    list->set_entry_size(glm::vec2(100, 60));
    list->set_total_count(count);
  }

  // Checks each live entry's name and label against its index on the way, so a reused entry with
  // stale contents fails here even when the range is right.
  std::vector<int> live_indices() const {
    std::vector<int> out;
    for (const auto& [index, object] : list->visible_entries()) {
      EXPECT_EQ(object->name, std::to_string(index));
      EXPECT_EQ(object->find_below<engine::Text>()->text, std::to_string(index + 1));
      out.push_back(index);
    }
    return out;
  }

  static std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
  }

  /// Drags the list by `delta` pixels with one finger.
  void drag_by(glm::vec2 delta) {
    // A long drag leaves the viewport (330 up from y 360 ends at 690, above the top edge at 510)
    // and the list must still follow it the whole way.
    const glm::vec2 start = at({0, 0});
    ui.pointer_down(start, 1);
    ui.pointer_move(start + delta * 0.5f, 1);
    ui.pointer_move(start + delta, 1);
    ui.pointer_up(start + delta, 1);
  }

  // Initialised before the constructor body runs, so the copy captured by the template points at
  // this vector.
  std::shared_ptr<std::vector<std::string>> enabled_names = std::make_shared<std::vector<std::string>>();
  EndlessList* list = nullptr;
  Entity* content = nullptr;
  int fills = 0;
};

TEST_F(EndlessListTest, ThousandEntriesBuildOnlyTheVisibleOnes) {
  vertical_list(1000);
  EXPECT_EQ(live_indices(), range(0, 5)) << "five lines fill the view, plus one line of margin";
  EXPECT_EQ(content->children().size(), 6u);
  EXPECT_NEAR(UiRect::of(*content).size().y, 60000.0f, 1e-2f);
  EXPECT_EQ(*enabled_names, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(UiRect::of(*list->entry(2)).screen_rect(), (engine::Rect{{440, 330}, {540, 390}}));
}

TEST_F(EndlessListTest, ScrollingRefillsFromThePool) {
  vertical_list(1000);
  drag_by({0, 330});
  EXPECT_EQ(live_indices(), range(4, 11));
  EXPECT_LE(content->children().size(), 8u) << "entries that left the view were reused";
  EXPECT_EQ(enabled_names->back(), "11") << "a reused entry is renamed before it wakes";

  list->set_vertical_normalized_position(0.0f);
  EXPECT_EQ(live_indices(), range(994, 999));
  EXPECT_NEAR(UiRect::of(*list->entry(999)).screen_rect().min.y, 210.0f, 1e-2f);

  list->scroll_to_index(500);
  EXPECT_EQ(live_indices(), range(499, 505));
  EXPECT_NEAR(UiRect::of(*list->entry(500)).screen_rect().max.y, 510.0f, 0.05f);
  EXPECT_LE(content->children().size(), 8u);
  const int fills_before = fills;
  list->refresh_entries();
  EXPECT_EQ(fills - fills_before, 7);
}

TEST_F(EndlessListTest, ShrinkingTheListKeepsTheViewFilled) {
  vertical_list(1000);
  list->scroll_to_index(900);
  list->set_total_count(3);
  EXPECT_EQ(live_indices(), range(0, 2));
  EXPECT_NEAR(UiRect::of(*list->entry(0)).screen_rect().max.y, 510.0f, 1e-2f) << "back at the top";
  EXPECT_GE(list->pooled_count(), 3);
  list->set_total_count(-5);
  EXPECT_TRUE(list->visible_entries().empty());
}

TEST_F(EndlessListTest, WithoutRecyclingEntriesAreDestroyed) {
  list->recycle = false;
  vertical_list(1000);
  drag_by({0, 600});
  engine.step_frame(1.0f / 60.0f);
  EXPECT_EQ(list->pooled_count(), 0);
  EXPECT_EQ(content->children().size(), list->visible_entries().size());
}

TEST_F(EndlessListTest, HorizontalListOfLevelButtons) {
  list->horizontal = true;
  list->vertical = false;
  list->set_entry_size(glm::vec2(120, 120));
  UiRect::of(*content).set_layout({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  list->set_total_count(1000);
  EXPECT_EQ(live_indices(), range(0, 4));
  drag_by({-600, 0});
  EXPECT_EQ(live_indices(), range(4, 9));
  // A list told to stop scrolling ignores drags but keeps up with moves made by other code (a glide).
  list->scrolling_enabled = false;
  drag_by({-600, 0});
  EXPECT_EQ(live_indices(), range(4, 9));
  auto& rt = UiRect::of(*content);
  rt.set_anchor_offset(rt.anchor_offset() - glm::vec2(1200, 0));
  engine.step_frame(1.0f / 60.0f);
  EXPECT_EQ(live_indices(), range(14, 19));
}

}  // namespace
}  // namespace ui_test
