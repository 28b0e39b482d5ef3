/*
 * Drives sliders, toggles and text fields with simulated pointer and keyboard input, then checks
 * the values they hold, the events their listeners hear and what they show on screen. Fixture
 * helpers build small widget trees under the shared root, and the tests act on them through the
 * shared `ui` object or the setters. Listeners append to local vectors, so comparing a whole
 * vector also checks the order of events. Typed text reaches a field only while that field has the
 * focus.
 */
#include "ui_fixture.hpp"

#include "engine/headless_runner.hpp"
#include "engine/ui/text_field.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/radio_group.hpp"

#include <vector>

namespace ui_test {
namespace {

using engine::Entity;
using engine::TextFieldContent;
using engine::TextField;
using engine::Slider;
using engine::Toggle;

class WidgetsTest : public UiFixture {
 protected:
  Slider& slider(glm::vec2 offset, glm::vec2 size) {
    Entity& o = box("Slider", root, offset, size);
    return o.add<Slider>();
  }
  Toggle& toggle(const std::string& name, glm::vec2 offset) {
    Entity& o = box(name, root, offset, {40, 40});
    auto& t = o.add<Toggle>();
    Entity& check = box("Checkmark", o, {0, 0}, {30, 30});
    t.set_checkmark(check.find<engine::Image>());
    return t;
  }
  // A `limit` of 0 leaves only the cap of `TextField::kMaxCharacters`. The text appears in a
  // separate child label, reached through `shown_text`, so tests can tell the stored text from the
  // displayed one.
  TextField& field(int limit, TextFieldContent type) {
    Entity& o = box("NameField", root, {0, 0}, {300, 50});
    auto& f = o.add<TextField>();
    f.max_characters = limit;
    f.content_type = type;
    Entity& label = box("Text", o, {0, 0}, {280, 40});
    f.shown_text = &label.add<engine::Text>();
    return f;
  }
};

TEST_F(WidgetsTest, SliderFollowsThePointerAndTellsOnlyChanges) {
  Slider& s = slider({0, 0}, {200, 20});
  s.set_min_value(0.0f);
  s.set_max_value(10.0f);
  std::vector<float> heard;
  s.on_value_changed.add_listener([&](float v) { heard.push_back(v); });
  // The slider is centred on the screen and 200 wide, so an offset x lies at (x + 100) / 200 of
  // the range: -50 gives 0.25 and the value 2.5, 60 gives 0.8 and 8, and 400 is clamped to 10.
  ui.pointer_down(at({-50, 0}), 1);   // a quarter of the way
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  ui.pointer_move(at({60, 5}), 1);    // dragging past the threshold keeps following
  EXPECT_FLOAT_EQ(s.value(), 8.0f);
  ui.pointer_move(at({400, 0}), 1);   // beyond the end: the maximum
  ui.pointer_up(at({400, 0}), 1);
  EXPECT_FLOAT_EQ(s.value(), 10.0f);
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 8.0f, 10.0f}));

  s.set_whole_numbers(true);
  // 3.4 is rounded to 3 and heard. NaN is then ignored, and the silent change to 7 leaves the next
  // `set_value` nothing to change, so the last event is still 3.
  s.set_value(3.4f);
  EXPECT_FLOAT_EQ(s.value(), 3.0f);
  s.set_value(std::nanf(""));
  s.set_value_without_notify(7.0f);
  s.set_value(7.0f);  // no change, no event
  EXPECT_EQ(heard.back(), 3.0f);
  s.set_max_value(5.0f);
  EXPECT_FLOAT_EQ(s.value(), 5.0f) << "a smaller range pulls the value in";
  EXPECT_EQ(heard.back(), 5.0f);
}

TEST_F(WidgetsTest, SliderShowsItsValueWithFillAndHandle) {
  Slider& s = slider({0, 0}, {200, 20});
  Entity& fill = rect("Fill", s.entity(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Entity& handle = rect("Handle", s.entity(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
  s.fill_rect = &engine::UiRect::of(fill);
  s.handle_rect = &engine::UiRect::of(handle);
  s.set_value(0.75f);
  // The centre of the 1280 by 720 screen is (640, 360), so the slider spans x from 540 to 740.
  // Three quarters of 200 is 150, which puts the fill's right edge and the handle's centre at 690.
  EXPECT_EQ(engine::UiRect::of(fill).screen_rect({1280, 720}), (engine::Rect{{540, 350}, {690, 370}}));
  EXPECT_NEAR(engine::UiRect::of(handle).screen_rect({1280, 720}).center().x, 690.0f, 1e-3f);
}

TEST_F(WidgetsTest, ToggleSwitchesOnClickAndTellsTheNewState) {
  Toggle& t = toggle("AutoFire", {0, 0});
  std::vector<bool> heard;
  t.on_value_changed.add_listener([&](bool on) { heard.push_back(on); });
  auto* check = t.checkmark();
  EXPECT_FALSE(check->enabled());
  EXPECT_TRUE(ui.click(t.entity()));
  EXPECT_TRUE(t.is_on());
  EXPECT_TRUE(check->enabled()) << "the check mark shows";
  ui.click(t.entity());
  t.set_is_on_without_notify(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
  auto& group = root.add<engine::RadioGroup>();
  Toggle& low = toggle("Low", {-100, 0});
  Toggle& high = toggle("High", {100, 0});
  low.set_group(&group);
  high.set_group(&group);
  std::vector<std::string> heard;
  low.on_value_changed.add_listener([&](bool on) { heard.push_back(on ? "low on" : "low off"); });
  high.on_value_changed.add_listener([&](bool on) { heard.push_back(on ? "high on" : "high off"); });
  low.set_is_on(true);
  // Pressing one member switches the other off first, so "low off" is heard before "high on".
  ui.click(high.entity());
  EXPECT_FALSE(low.is_on());
  EXPECT_TRUE(high.is_on());
  ui.click(high.entity());
  EXPECT_TRUE(high.is_on()) << "the one that is on cannot be pressed off";
  EXPECT_EQ(heard, (std::vector<std::string>{"low on", "low off", "high on"}));
  group.allow_all_off = true;
  ui.click(high.entity());
  EXPECT_FALSE(group.any_on());
}

struct TypingCase {
  const char* name;
  TextFieldContent type;
  int limit;
  std::vector<std::string> typed;  // each piece; "\b" is a backspace
  std::string expected;
};

class InputFieldTypingTest : public WidgetsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(InputFieldTypingTest, KeepsOnlyWhatTheFieldAccepts) {
  const TypingCase& c = GetParam();
  TextField& f = field(c.limit, c.type);
  ASSERT_TRUE(ui.click(f.entity()));
  ASSERT_TRUE(f.is_focused());
  for (const std::string& piece : c.typed) {
    // The piece is compared as a whole, so a "\b" inside a longer string would be typed as text
    // and would not act as a backspace.
    if (piece == "\b") ui.backspace();
    else ui.type_text(piece);
  }
  EXPECT_EQ(f.text(), c.expected);
  EXPECT_LE(f.character_count(), c.limit > 0 ? c.limit : TextField::kMaxCharacters);
}

// "\xC3\xA9" is one character of two bytes, so a limit of 3 keeps six bytes. In the bad-bytes row
// \xC3 is dropped alone, because "(" cannot continue it, and "(" survives. The integer row keeps
// only the first minus. The name row drops leading spaces, reduces two spaces to one, and drops
// the digit but not the space before it.
const TypingCase kTypingCases[] = {
    {"LimitCutsTheRest", TextFieldContent::Standard, 5, {"Operative"}, "Opera"},
    {"LimitCountsCharactersNotBytes", TextFieldContent::Standard, 3, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
     "\xC3\xA9\xC3\xA9\xC3\xA9"},
    {"BackspaceRemovesAWholeCharacter", TextFieldContent::Standard, 0, {"a\xE2\x82\xAC", "\b", "b"}, "ab"},
    {"BadBytesAndControlsAreDropped", TextFieldContent::Standard, 0, {"a\xFF\xC3(b\n\tc\x7F"}, "a(bc"},
    {"IntegerTakesDigitsAndALeadingMinus", TextFieldContent::IntegerNumber, 0, {"-12-3x4"}, "-1234"},
    {"NameCapitalisesWords", TextFieldContent::Name, 0, {"  jOHN  o'neil 7"}, "John O'neil "},
    {"AlphanumericDropsTheRest", TextFieldContent::Alphanumeric, 0, {"R2-D2 !"}, "R2D2"},
    {"NothingBeyondTheHardCap", TextFieldContent::Standard, 0, {std::string(5000, 'x')}, std::string(1024, 'x')},
};
INSTANTIATE_TEST_SUITE_P(Cases, InputFieldTypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetsTest, InputFieldEndsItsEditOnSubmitOrAPressElsewhere) {
  TextField& f = field(12, TextFieldContent::Standard);
  std::vector<std::string> ended;
  f.on_edit_ended.add_listener([&](const std::string& t) { ended.push_back(t); });
  ui.type_text("ignored");  // nothing has the focus yet
  EXPECT_EQ(f.text(), "");
  ui.click(f.entity());
  ui.type_text("Ghost");
  EXPECT_EQ(f.shown_text->text, std::string("Ghost") + TextField::kCaret) << "the caret follows the typing";
  ui.submit();
  EXPECT_EQ(f.shown_text->text, "Ghost") << "no caret once the edit ends";
  EXPECT_FALSE(f.is_focused());
  ui.click(f.entity());
  ui.type_text("1");
  ui.tap({5, 5});  // a press on nothing
  EXPECT_EQ(ended, (std::vector<std::string>{"Ghost", "Ghost1"}));
  EXPECT_EQ(ui.focused_text_field(), nullptr);

  f.content_type = TextFieldContent::Password;
  // The newline is dropped here as it is from typed text. The password type masks only the
  // display: three characters stored, three stars shown.
  f.set_text("abc\n");
  EXPECT_EQ(f.text(), "abc");
  EXPECT_EQ(f.shown_text->text, "***");
}

TEST_F(WidgetsTest, AFocusedFieldBlinksItsCaretAndHidesItsPlaceholder) {
  TextField& f = field(12, TextFieldContent::Standard);
  Entity& hint = box("Placeholder", f.entity(), {0, 0}, {280, 40});
  auto& placeholder = hint.add<engine::Text>();
  placeholder.text = "Type a name";
  f.placeholder = &placeholder;
  engine::HeadlessRunner runner(engine, 0, 0.05f);
  runner.step();
  EXPECT_TRUE(placeholder.enabled()) << "an empty field shows what it is for";
  EXPECT_EQ(f.shown_text->text, "");

  f.activate();
  EXPECT_FALSE(placeholder.enabled()) << "the caret, not the hint, shows where typing goes";
  // The times fit a caret that is half a second on and half a second off. Each sample lies at
  // least 0.1 seconds from a switch, so a small error in frame timing cannot flip the result.
  const struct {
    double after;  // seconds since the focus
    bool caret;
  } blink[] = {{0.2, true}, {0.6, false}, {0.9, false}, {1.1, true}, {1.6, false}};
  double elapsed = 0.0;
  for (const auto& b : blink) {
    runner.run_real_seconds(b.after - elapsed);
    elapsed = b.after;
    EXPECT_EQ(f.caret_shown(), b.caret) << b.after;
    EXPECT_EQ(f.shown_text->text, b.caret ? std::string(TextField::kCaret) : std::string()) << b.after;
  }
  f.deactivate();
  EXPECT_TRUE(placeholder.enabled());
  EXPECT_EQ(f.shown_text->text, "");
}

TEST_F(WidgetsTest, AFieldThatTakesTheFocusWhenShownGetsTheTyping) {
  TextField& f = field(12, TextFieldContent::Standard);
  f.focus_when_shown = true;
  // The field was already showing when the flag was set, so it is hidden and shown again to
  // produce the moment at which it takes the focus. No click is needed before typing.
  f.entity().set_active(false);
  EXPECT_EQ(ui.focused_text_field(), nullptr);
  f.entity().set_active(true);
  EXPECT_EQ(ui.focused_text_field(), &f);
  ui.type_text("Ghost");
  EXPECT_EQ(f.text(), "Ghost");
}

}  // namespace
}  // namespace ui_test
