// Labels laid out in DejaVu Sans: decoding, wrapping inside the box, colour tags, and best fit.
#include "render/text_layout.hpp"
#include "render/ui_renderer.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace render {
namespace {

// Checks how text becomes laid-out glyphs, from decoding UTF-8 through wrapping and colour tags to
// choosing a size for a box. The layout tests share one font face, which the suite loads once and
// deletes after its last test, so they must not change or free it. SetUp stops a test before its
// body when the face is null, which lets the bodies dereference it unchecked. The decoding and
// font loading tests need no face and run without the fixture.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { face_ = FontFace::load(UiRenderer::kRegularFontFile).release(); }
  static void TearDownTestSuite() {
    delete face_;
    face_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(face_, nullptr) << "fonts-dejavu-core is not installed"; }
  static FontFace* face_;
};
FontFace* TextLayoutTest::face_ = nullptr;

struct Utf8Case {
  const char* name;
  std::string text;
  std::u32string expected;
};

// Bad input costs one U+FFFD per broken sequence, not per byte: "ok" followed by the two bytes e2
// 98 ends in a single marker.
const Utf8Case kUtf8[] = {
    {"Ascii", "Gold 20", U"Gold 20"},
    {"TwoBytes", "Caf\xc3\xa9", U"Caf\u00e9"},
    {"ThreeBytes", "\xe2\x98\x85 5", U"\u2605 5"},
    {"StrayContinuation", "a\x80z", U"a\uFFFDz"},
    {"CutShort", "ok\xe2\x98", U"ok\uFFFD"},
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};
TEST_P(Utf8, DecodesOrMarksTheBadBytes) { EXPECT_EQ(decode_utf8(GetParam().text), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Texts, Utf8, ::testing::ValuesIn(kUtf8), [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, LongTextWrapsBetweenWordsInsideTheWidth) {
  const std::string text = "Twenty missions wait in the campaign. Each one pays gold and experience.";
  const TextBlock block = layout_text(*face_, text, 22.0f, 300.0f);
  ASSERT_GT(block.line_widths.size(), 1u);
  // The half unit of slack absorbs rounding when the advances are summed.
  for (float w : block.line_widths) EXPECT_LE(w, 300.5f);
  EXPECT_LE(block.size.x, 300.5f);
  // No line starts with the space it broke at.
  for (std::size_t i = 1; i < block.glyphs.size(); ++i) {
    if (block.glyphs[i].line != block.glyphs[i - 1].line) {
      EXPECT_NE(block.glyphs[i].codepoint, U' ');
    }
  }
  // A width of 0 turns wrapping off, so the same text stays on one line.
  const TextBlock one_line = layout_text(*face_, text, 22.0f, 0.0f);
  EXPECT_EQ(one_line.line_widths.size(), 1u);
}

TEST_F(TextLayoutTest, LineBreaksAndLineSpacingSetTheHeight) {
  const TextBlock single = layout_text(*face_, "A\nB\nC", 20.0f, 0.0f, 1.0f);
  const TextBlock spaced = layout_text(*face_, "A\nB\nC", 20.0f, 0.0f, 1.5f);
  EXPECT_EQ(single.line_widths.size(), 3u);
  EXPECT_GT(spaced.size.y, single.size.y);
  // Line breaks produce no glyph, so index 2 is the C, two lines below the A at index 0.
  EXPECT_FLOAT_EQ(single.glyphs[2].pen.y - single.glyphs[0].pen.y, 2.0f * single.line_height);
}

TEST_F(TextLayoutTest, ColourTagsColourTheirSpanAndOtherTagsStayText) {
  const TextBlock b = layout_text(*face_, "a<color=#FFB020>b</color><b>c</b><blink>", 20.0f, 0.0f);
  std::u32string shown;
  for (const auto& g : b.glyphs) shown.push_back(g.codepoint);
  EXPECT_EQ(shown, U"abc<blink>");
  EXPECT_FALSE(b.glyphs[0].color.has_value());
  ASSERT_TRUE(b.glyphs[1].color.has_value());
  EXPECT_NEAR(b.glyphs[1].color->r, 1.0f, 1e-3f);
  // 0xB0 is 176, and 176 / 255 is about 0.690.
  EXPECT_NEAR(b.glyphs[1].color->g, 0.69f, 0.01f);
  EXPECT_FALSE(b.glyphs[2].color.has_value());
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
  const std::string text = "MISSION COMPLETE";
  const float small = best_fit_size(*face_, text, {200.0f, 40.0f}, 8.0f, 100.0f);
  // Three times the box in both directions, so whichever side limits the size, the result must
  // grow.
  const float large = best_fit_size(*face_, text, {600.0f, 120.0f}, 8.0f, 100.0f);
  EXPECT_GT(large, small);
  const TextBlock fitted = layout_text(*face_, text, small, 200.0f);
  EXPECT_LE(fitted.size.x, 200.5f);
  EXPECT_LE(fitted.size.y, 40.5f);
  EXPECT_EQ(best_fit_size(*face_, text, {5.0f, 5.0f}, 8.0f, 100.0f), 8.0f) << "the minimum when nothing fits";
}

TEST(FontFace, AMissingFontIsRefusedNotACrash) {
  EXPECT_EQ(FontFace::load("/no/such/font.ttf"), nullptr);
  // This path names plain text, so it covers content that is not a font, unlike the missing path
  // above.
  EXPECT_EQ(FontFace::load("/etc/hostname"), nullptr);
}

}  // namespace
}  // namespace render
