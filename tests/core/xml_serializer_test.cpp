/*
 * Pins how values and whole documents pass between C++ and the stored XML. Scalars come first,
 * formatted and parsed on their own, then ASCII folding, then documents written and read through
 * pugixml. The value parsers return an empty optional for text they refuse, while parse_document
 * and read_float turn bad input into a DocumentError whose message names the source.
 */
#include "core/xml_serializer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <locale>

namespace core::xml {
namespace {

using ::testing::HasSubstr;

// One pair checked both ways: value must format to text, and text must parse back to the same
// bits.
struct FloatCase {
  float value;
  const char* text;
};

TEST(XmlSerializerTest, FloatsUseTheShortestTextThatReadsBackWithAPoint) {
  // Streams under a comma locale must not leak into the stored form.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // std::locale::global returns the locale it replaces, kept for the restore at the end. The new
  // locale takes ownership of the Comma facet, so nothing deletes it here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  // Shortest means as few digits as still identify the float: 0.1f needs one, while 1/3 needs
  // eight because 0.3333333 reads back as a different value.
  const FloatCase cases[] = {
      {0.5f, "0.5"},         {1e-07f, "1e-07"},   {100.0f, "100"},        {-2.25f, "-2.25"},
      {0.1f, "0.1"},         {0.0f, "0"},         {1.0f / 3.0f, "0.33333334"},
      {3.4028235e38f, "3.4028235e+38"},           {1e-45f, "1e-45"},  // smallest subnormal
      {std::numeric_limits<float>::infinity(), "INF"}, {-std::numeric_limits<float>::infinity(), "-INF"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(format_float(c.value), c.text);
    const std::optional<float> back = parse_float(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(c.value)) << c.text;
  }
  // NaN has many bit patterns, so it stays out of the bitwise table and isnan decides.
  EXPECT_EQ(format_float(NAN), "NaN");
  EXPECT_TRUE(std::isnan(parse_float("NaN").value()));
  std::locale::global(previous);
}

TEST(XmlSerializerTest, ValueTextsParseOrAreRefused) {
  struct IntCase {
    const char* text;
    std::optional<int> value;
  };
  // 2147483647 is the largest 32-bit int; one more is refused, not wrapped. Surrounding whitespace
  // and a single sign are accepted, trailing letters are not.
  const IntCase ints[] = {{"42", 42},      {" -7\n", -7},  {"+3", 3},        {"2147483647", 2147483647},
                          {"2147483648", {}}, {"1.5", {}}, {"", {}},         {"abc", {}},
                          {"+-1", {}},     {"12abc", {}}};
  for (const IntCase& c : ints) EXPECT_EQ(parse_int(c.text), c.value) << c.text;

  struct FloatText {
    const char* text;
    std::optional<float> value;
  };
  // 1e99 is beyond float and is refused, not turned into infinity; a comma is refused rather than
  // cutting 1,5 down to 1.
  const FloatText floats[] = {{"1E-07", 1e-07f}, {" 2.5 ", 2.5f}, {".5", 0.5f}, {"+1", 1.0f},
                              {"1,5", {}},       {"", {}},        {"x", {}},    {"1e99", {}}};
  for (const FloatText& c : floats) EXPECT_EQ(parse_float(c.text), c.value) << c.text;

  struct BoolCase {
    const char* text;
    std::optional<bool> value;
  };
  const BoolCase bools[] = {{"true", true}, {"false", false}, {" 1", true}, {"0", false},
                            {"True", {}},   {"yes", {}},      {"", {}}};
  for (const BoolCase& c : bools) EXPECT_EQ(parse_bool(c.text), c.value) << c.text;
}

TEST(XmlSerializerTest, NonAsciiBecomesOneQuestionMarkPerCharacter) {
  EXPECT_EQ(fold_to_ascii("caf\xC3\xA9"), "caf?");                     // é
  EXPECT_EQ(fold_to_ascii("\xE6\x97\xA5\xE6\x9C\xAC-x"), "?" "?-x");    // two CJK characters
  EXPECT_EQ(fold_to_ascii("\xF0\x9F\x98\x80!"), "?!");                  // one emoji, four bytes
  EXPECT_EQ(fold_to_ascii("a\x80\x80z"), "a??z");                       // stray continuation bytes
  EXPECT_EQ(fold_to_ascii("plain <ascii> & text"), "plain <ascii> & text");
}

TEST(XmlSerializerTest, WritesDeclarationNamespacesAndEscapedText) {
  pugi::xml_document doc;
  pugi::xml_node root = begin_document(doc, "Root");
  write_string(root, "s", "a < b & \xC3\xA9");
  write_string(root, "empty", "");
  write_int(root, "i", -12);
  write_float(root, "f", 0.5f);
  write_bool(root, "b", true);
  EXPECT_EQ(to_text(doc),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <s>a &lt; b &amp; ?</s>\n"
            "  <empty />\n"
            "  <i>-12</i>\n"
            "  <f>0.5</f>\n"
            "  <b>true</b>\n"
            "</Root>\n");
}

TEST(XmlSerializerTest, BadDocumentsAreClearErrors) {
  struct BadCase {
    const char* text;
    const char* message;
  };
  const BadCase cases[] = {
      {"", "test.xml: not well-formed XML at line 1, column 1"},
      {"<Root>\n  <a>1</b>\n</Root>", "test.xml: not well-formed XML at line 2"},
      {"<Other/>", "test.xml: root element is <Other>, expected <Root>"},
      {"just text", "test.xml: not well-formed XML"},
  };
  for (const BadCase& c : cases) {
    pugi::xml_document doc;
    try {
      parse_document(doc, c.text, "Root", "test.xml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DocumentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(XmlSerializerTest, BadValueNamesTheElement) {
  pugi::xml_document doc;
  // The document itself is well-formed, so this call succeeds and the error comes from reading the
  // value.
  pugi::xml_node root = parse_document(doc, "<Root><Rec><Damage>1,5</Damage></Rec></Root>", "Root", "w.xml");
  try {
    read_float(root.child("Rec").child("Damage"), "w.xml");
    FAIL();
  } catch (const DocumentError& e) {
    EXPECT_STREQ(e.what(), "w.xml: element <Damage> in <Rec> holds \"1,5\", which is not a number");
  }
}

TEST(XmlSerializerTest, ReadsThroughByteOrderMarksAndEntities) {
  pugi::xml_document doc;
  pugi::xml_node root =
      parse_document(doc, "\xEF\xBB\xBF<Root><s>x&amp;y<!-- c --><![CDATA[<z>]]></s></Root>", "Root", "bom.xml");
  // The text on both sides of the comment is joined, and the brackets inside the CDATA part arrive
  // as plain characters.
  EXPECT_EQ(read_string(root.child("s")), "x&y<z>");
  // A DOCTYPE with an entity is skipped, never expanded.
  pugi::xml_document doc2;
  pugi::xml_node root2 = parse_document(
      doc2, "<!DOCTYPE Root [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Root><s>&e;</s></Root>", "Root", "x.xml");
  EXPECT_EQ(read_string(root2.child("s")), "&e;");
}

}  // namespace
}  // namespace core::xml
