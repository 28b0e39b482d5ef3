/*
 * Tests the flat list of draw items that the interface produces from its object tree. The tests
 * build a small tree with the fixture's helpers, collect the items and check which objects appear,
 * in what order, and with what colour, clipping and widget data. The list is collected afresh on
 * each call, so changing an object and collecting again shows the new state at once.
 */
#include "ui_fixture.hpp"

#include "engine/ui/ui_group.hpp"
#include "engine/ui/clip_area.hpp"
#include "engine/ui/text.hpp"

namespace ui_test {
namespace {

using engine::Entity;
using engine::UiDrawItem;

class DrawItemsTest : public UiFixture {
 protected:
  // Reduces items to their object names, so order and omissions are checked in a single
  // comparison.
  std::vector<std::string> names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.object->name);
    return out;
  }
};

TEST_F(DrawItemsTest, DrawOrderIsCanvasOrderThenHierarchy) {
  Entity& popups = make_ui_root("Popups", 10);
  box("Dialog", popups, {0, 0}, {100, 100});
  Entity& panel = box("Panel", root, {0, 0}, {500, 500});
  box("PanelIcon", panel, {0, 0}, {50, 50});
  box("Badge", root, {0, 0}, {20, 20});
  Entity& nested = box("Tooltip", panel, {0, 0}, {30, 30});
  auto& nested_canvas = nested.add<engine::UiRoot>();
  // Lifts the tooltip out of its parent's place in the order. Without its own draw order it would
  // be drawn with the rest of Panel's subtree, before Badge.
  nested_canvas.own_draw_order = true;
  nested_canvas.sort_order = 20;
  EXPECT_EQ(names(ui.collect_draw_items()),
            (std::vector<std::string>{"Panel", "PanelIcon", "Badge", "Dialog", "Tooltip"}));
  // Below the main canvas now, so the dialog moves from behind Badge in the list to the very
  // front, while the order within the main canvas stays the same.
  popups.find<engine::UiRoot>()->sort_order = -1;
  EXPECT_EQ(names(ui.collect_draw_items()),
            (std::vector<std::string>{"Dialog", "Panel", "PanelIcon", "Badge", "Tooltip"}));
}

TEST_F(DrawItemsTest, GroupsMultiplyAlphaAndTransparentItemsAreLeftOut) {
  Entity& outer = box("Outer", root, {0, 0}, {400, 400});
  outer.find<engine::Image>()->color = {1, 0.5f, 0.25f, 0.8f};
  outer.add<engine::UiGroup>().alpha = 0.5f;
  Entity& inner = box("Inner", outer, {0, 0}, {100, 100});
  inner.add<engine::UiGroup>().alpha = 0.5f;
  Entity& loner = box("Loner", inner, {0, 0}, {10, 10});
  // Cuts off both groups above it, so its alpha stays at 1 instead of 0.25.
  loner.add<engine::UiGroup>().ignores_outer_groups = true;
  box("Ghost", root, {0, 0}, {10, 10}).find<engine::Image>()->color.a = 0.0f;
  const auto items = ui.collect_draw_items();
  ASSERT_EQ(names(items), (std::vector<std::string>{"Outer", "Inner", "Loner"}));
  // The image's own alpha 0.8 times the group's 0.5 gives 0.4; red, green and blue are untouched.
  EXPECT_EQ(items[0].color, glm::vec4(1, 0.5f, 0.25f, 0.4f));
  // Two nested groups of 0.5 multiply to 0.25.
  EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(items[2].color.a, 1.0f);
}

TEST_F(DrawItemsTest, ButtonStateTintsItsGraphic) {
  int clicks = 0;
  engine::Button& b = button("Buy", root, {0, 0}, {100, 40}, clicks);
  // Collects again at each call, so it sees the latest button state. It relies on the button being
  // the first item drawn.
  auto item_of = [&] { return ui.collect_draw_items().front(); };
  EXPECT_EQ(item_of().selection_state, engine::InteractionState::Normal);
  ui.pointer_down(at({0, 0}), 1);
  EXPECT_EQ(item_of().selection_state, engine::InteractionState::Pressed);
  EXPECT_EQ(item_of().color, b.colors.pressed);
  ui.pointer_up(at({0, 0}), 1);
  // Set after the pointer is released, so the disabled state is not mixed up with a press.
  b.interactable = false;
  EXPECT_EQ(item_of().selection_state, engine::InteractionState::Disabled);
  EXPECT_FLOAT_EQ(item_of().color.a, 0.5f);
}

TEST_F(DrawItemsTest, ItemsCarryTheirWidgetData) {
  Entity& bar = box("XpBar", root, {0, -200}, {300, 20});
  auto& fill = *bar.find<engine::Image>();
  fill.sprite = "bar_fill";
  fill.type = engine::ImageType::Filled;
  // Beyond the full range on purpose; the item must carry 1.0.
  fill.set_fill_amount(1.7f);
  Entity& label = rect("Level", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
  auto& text = label.add<engine::Text>();
  text.text = "120/ 780";
  text.font_size = 24;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.font_style = engine::FontStyle::Bold;
  rect("Empty", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}).add<engine::Text>();
  const auto items = ui.collect_draw_items({2560, 1440});
  ASSERT_EQ(items.size(), 2u) << "an empty label draws nothing";
  EXPECT_EQ(items[0].sprite, "bar_fill");
  EXPECT_EQ(items[0].image_type, engine::ImageType::Filled);
  EXPECT_EQ(items[0].fill_amount, 1.0f);
  // At 2560 by 1440 one canvas unit is two pixels. The bar's centre is at 1280 across and 720 -
  // 400 = 320 up, and its size is 600 by 40, which gives 980 to 1580 and 300 to 340.
  EXPECT_EQ(items[0].screen_rect, (engine::Rect{{980, 300}, {1580, 340}}));
  EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(items[1].text, "120/ 780");
  // The font size stays in canvas units; the scale travels separately in scale_factor, so the two
  // must not be multiplied twice.
  EXPECT_EQ(items[1].font_size, 24);
  EXPECT_EQ(items[1].scale_factor, 2.0f);
  EXPECT_EQ(items[1].alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(items[1].font_style, engine::FontStyle::Bold);
}

TEST_F(DrawItemsTest, MaskClipsAndCullsWhatLiesOutside) {
  Entity& view = box("View", root, {0, 0}, {200, 200});
  view.add<engine::ClipArea>();
  // Centred on the view's right edge, it reaches from 690 to 790 and sticks out past 740. It is
  // kept whole and gets a clip rectangle.
  box("Half", view, {100, 0}, {100, 100});
  // Lies wholly beyond the view and is dropped. The box called Free has the same position but
  // another parent, and stays.
  box("Outside", view, {300, 0}, {50, 50});
  box("Free", root, {300, 0}, {50, 50});
  const auto items = ui.collect_draw_items();
  ASSERT_EQ(names(items), (std::vector<std::string>{"View", "Half", "Free"}));
  // The area clips its children, not its own graphic.
  EXPECT_FALSE(items[0].clip_rect.has_value());
  ASSERT_TRUE(items[1].clip_rect.has_value());
  // This is the view's full rectangle, 200 by 200 around (640, 360), not its overlap with the
  // child.
  EXPECT_EQ(*items[1].clip_rect, (engine::Rect{{540, 260}, {740, 460}}));
}

TEST_F(DrawItemsTest, InactiveAndDisabledThingsAreNotDrawn) {
  // Three ways to hide something: an inactive object, a disabled graphic and a disabled canvas
  // above an otherwise visible box. The box named Shown proves that the list is not simply empty.
  box("Hidden", root, {0, 0}, {10, 10}).set_active(false);
  box("Off", root, {0, 0}, {10, 10}).find<engine::Image>()->set_enabled(false);
  Entity& other = make_ui_root("Other");
  box("InOffCanvas", other, {0, 0}, {10, 10});
  other.find<engine::UiRoot>()->set_enabled(false);
  box("Shown", root, {0, 0}, {10, 10});
  EXPECT_EQ(names(ui.collect_draw_items()), (std::vector<std::string>{"Shown"}));
}

}  // namespace
}  // namespace ui_test
