/*
 * Checks the conversion of a SaveState to XML text and back. One test pins the exact output, one
 * sends a fully populated state through both directions, and the others feed hand-written
 * documents to the reader, which must either fill a state or throw DocumentError.
 */
#include "core/save_state.hpp"
#include "core/xml_serializer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SaveStateXml, IsWrittenAsTheObjectSerializerWritesIt) {
  core::SaveState state;
  state.cash = -12;
  // 0.1f has to come out as 0.1, not as the longer digits it shows once widened to double.
  state.soundFxVolume = 0.1f;
  // Hex 0x206 is 2 * 256 + 6, so the element holds decimal 518.
  state.weaponUnlocked = 0x206;
  EXPECT_EQ(core::save_state_to_xml(state),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<SaveState xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <loadFirstTime>0</loadFirstTime>\n"
            "  <playingFirstTime>0</playingFirstTime>\n"
            "  <cash>-12</cash>\n"
            "  <soundFxVolume>0.1</soundFxVolume>\n"
            "  <backgroundVolume>0.5</backgroundVolume>\n"
            "  <weaponUnlocked>518</weaponUnlocked>\n"
            "  <selectedWeaponIndex>0</selectedWeaponIndex>\n"
            "  <autoShoot>1</autoShoot>\n"
            "  <nextButtonPressed>0</nextButtonPressed>\n"
            "  <medicKit>0</medicKit>\n"
            "  <grenade>0</grenade>\n"
            "  <invulnerable>0</invulnerable>\n"
            "  <megaPackCount>0</megaPackCount>\n"
            "</SaveState>\n");
}

TEST(SaveStateXml, ReadsBackEveryField) {
  // The values are positional and all different, so two fields swapped on either side would break
  // the equality.
  core::SaveState state{1, 2, 3, 0.25f, 1e-7f, -1, 5, 0, 7, 8, 9, 10, 2147483647};
  EXPECT_EQ(core::save_state_from_xml(core::save_state_to_xml(state)), state);
}

TEST(SaveStateXml, MatchesByNameSkipsUnknownAndDefaultsMissing) {
  // As the older version may have written it: another declared encoding, its own order, extra elements.
  const auto state = core::save_state_from_xml(
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"
      "<SaveState xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
      "  <grenade> 4 </grenade>\r\n"
      "  <retiredField>99</retiredField>\r\n"
      "  <cash>250</cash>\r\n"
      "  <backgroundVolume>1E-07</backgroundVolume>\r\n"
      "</SaveState>");
  // Starts from the defaults, so elements absent from the document must keep them; autoShoot, for
  // one, stays 1 rather than dropping to 0.
  core::SaveState expected;
  expected.grenade = 4;
  expected.cash = 250;
  expected.backgroundVolume = 1e-7f;
  EXPECT_EQ(state, expected);
}

TEST(SaveStateXml, RejectsWhatIsNotASavedState) {
  // Each reason is a fragment the error message must contain. 4294967296 is 2^32, which would wrap
  // to 0 in 32 bits, so it must be refused instead.
  const struct { const char* xml; const char* reason; } cases[] = {
      {"<SaveState><cash>5</SaveState>", "not well-formed"},
      {"<Weapons/>", "root element"},
      {"<SaveState><cash>lots</cash></SaveState>", "<cash>"},
      {"<SaveState><cash>4294967296</cash></SaveState>", "<cash>"},
      {"<SaveState><soundFxVolume>0,75</soundFxVolume></SaveState>", "<soundFxVolume>"},
  };
  for (const auto& c : cases) {
    try {
      core::save_state_from_xml(c.xml);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.xml;
    } catch (const core::DocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
