/*
 * Checks the mission catalogue first as XML text and then as a file shared by several readers. The
 * document tests build or parse catalogues in memory and pin the layout, the treatment of absent
 * values and the error messages, and the shipped resource is held to the same layout. The install
 * tests load through each reader's entry point over a temporary folder and in-memory prefs. There
 * they follow the file from seeding through saved stars to recovery from damage.
 */
#include "campaign/missions_abstract.hpp"

#include "core/saved_keys.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"

#include "support/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace campaign {
namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;
using ::testing::HasSubstr;

using test_support::TempDir;

// Captures info lines too, whatever level GRAYLOCK_LOG sets for the run.
class LogCapture : public engine::log::Capture {
 public:
  // The previous level is stored before the body changes it, so the destructor can put it back and
  // later tests log as configured.
  LogCapture() : level_(engine::log::logger().level()) { engine::log::logger().set_level(spdlog::level::info); }
  ~LogCapture() { engine::log::logger().set_level(level_); }

 private:
  spdlog::level::level_enum level_;
};

// Binary mode keeps line endings untouched, which the byte comparisons rely on. A file that cannot
// be opened gives an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string shipped_resource() { return engine::TextResources().load_text("Missions").value(); }

// The values probe the edges of the format: an empty string as against an absent one, characters
// that XML must escape, a negative number and the largest 32-bit int.
Mission full_record() {
  Mission m;
  m.objective = std::vector<std::string>{"line one", "line two"};
  m.instructions = std::vector<std::string>{"first", "second"};
  m.mission1 = "main";
  m.mission2 = "";  // present but empty: must stay present
  m.mission3 = "third & <last>";
  m.xp = 150;
  m.cash = -3;
  m.gold = 2147483647;
  m.star1 = 2;  // any value is carried, only 1 shows a star
  m.star2 = 1;
  m.star3 = 0;
  return m;
}

TEST(MissionsAbstractTest, RoundTripKeepsEveryFieldAndTheRecordOrder) {
  MissionsAbstract catalogue;
  catalogue.mission.push_back(full_record());
  // Every optional field stays absent here, so the round trip must not turn missing text into
  // empty text.
  Mission bare;  // nothing but numbers
  bare.xp = 7;
  catalogue.mission.push_back(bare);
  Mission third = full_record();
  third.mission1 = "third record";
  catalogue.mission.push_back(third);

  const MissionsAbstract back = MissionsAbstract::from_xml(catalogue.to_xml());
  EXPECT_EQ(back, catalogue);
  // Writing the parsed copy again must give the same text, so repeated loading and saving does not
  // alter the file.
  EXPECT_EQ(back.to_xml(), catalogue.to_xml());
}

TEST(MissionsAbstractTest, LayoutAsWritten) {
  MissionsAbstract catalogue;
  Mission m;
  m.objective = std::vector<std::string>{"Go"};
  // Such a sequence would read back as absent, so this record could not pass a round trip; the
  // test compares the written text instead.
  m.instructions = std::vector<std::string>{};  // an empty sequence is written as nothing
  // The two UTF-8 bytes of the accented letter become a single question mark, because the document
  // is declared as us-ascii.
  m.mission1 = "Caf\xC3\xA9 run";
  // An empty string is written as a self-closing element, while the unset mission3 leaves no
  // element at all. Numbers are written even when they are 0.
  m.mission2 = "";
  m.xp = 10;
  m.star1 = 1;
  catalogue.mission.push_back(m);
  EXPECT_EQ(catalogue.to_xml(),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<Missions xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Mission>\n"
            "    <objective>Go</objective>\n"
            "    <mission1>Caf? run</mission1>\n"
            "    <mission2 />\n"
            "    <xp>10</xp>\n"
            "    <cash>0</cash>\n"
            "    <gold>0</gold>\n"
            "    <star1>1</star1>\n"
            "    <star2>0</star2>\n"
            "    <star3>0</star3>\n"
            "  </Mission>\n"
            "</Missions>\n");
}

TEST(MissionsAbstractTest, MissingElementsReadAsNothingOrZeroAndUnknownOnesAreSkipped) {
  // Text keeps its surrounding spaces but numbers do not mind them, so " 12 " reads as 12. The
  // record nested in the unknown element is not picked up, which makes two records and not three.
  const MissionsAbstract catalogue = MissionsAbstract::from_xml(
      "<Missions>\n"
      "  <Mission>\n"
      "    <bonus>ignored</bonus>\n"
      "    <mission1>  Hold the gate </mission1>\n"
      "    <gold> 12 </gold>\n"
      "    <instructions>only one</instructions>\n"
      "  </Mission>\n"
      "  <Unrelated><Mission><xp>5</xp></Mission></Unrelated>\n"
      "  <Mission/>\n"
      "</Missions>");
  ASSERT_EQ(catalogue.mission.size(), 2u);
  const Mission& first = catalogue.mission[0];
  EXPECT_FALSE(first.objective);  // no elements: no sequence at all, not an empty one
  EXPECT_EQ(first.instructions, std::vector<std::string>{"only one"});
  EXPECT_EQ(first.mission1, "  Hold the gate ");
  EXPECT_FALSE(first.mission2);
  EXPECT_EQ(first.gold, 12);
  EXPECT_EQ(first.xp, 0);
  // A self-closed record still counts and equals a default one; dropping it would shift the slots
  // of the records after it.
  EXPECT_EQ(catalogue.mission[1], Mission{});
}

TEST(MissionsAbstractTest, BadInputIsAClearError) {
  // The message is matched as a part of the full error. For a bad number it must give the record,
  // counted from 1, the element and the offending text.
  struct BadCase {
    const char* text;
    const char* message;
  };
  const BadCase cases[] = {
      {"<Missions><Mission><xp>ten</xp></Mission></Missions>",
       "Missions.xml, mission record 1: element <xp> in <Mission> holds \"ten\""},
      {"<Missions><Mission></Missions>", "Missions.xml: not well-formed XML"},
      {"<WeaponStore/>", "Missions.xml: root element is <WeaponStore>, expected <Missions>"},
  };
  for (const BadCase& c : cases) {
    try {
      MissionsAbstract::from_xml(c.text);
      // Reached only when parsing did not throw. It records a failure without ending the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const core::DocumentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(MissionsResourceTest, ShipsTwentyCompleteRecordsThatRoundTripByteForByte) {
  const std::string text = shipped_resource();
  const MissionsAbstract catalogue = MissionsAbstract::from_xml(text, "Missions resource");
  ASSERT_EQ(catalogue.mission.size(), 20u);
  // The resource must be laid out exactly as to_xml writes it. A hand edit with other indentation,
  // or with a letter outside ASCII, breaks this check.
  EXPECT_EQ(catalogue.to_xml(), text);
  for (std::size_t slot = 0; slot < catalogue.mission.size(); ++slot) {
    const Mission& m = catalogue.mission[slot];
    SCOPED_TRACE(slot);
    EXPECT_TRUE(m.mission1 && !m.mission1->empty());
    EXPECT_TRUE(m.mission2 && !m.mission2->empty());
    EXPECT_TRUE(m.mission3 && !m.mission3->empty());
    EXPECT_GT(m.xp, 0);
    EXPECT_GT(m.cash, 0);
    EXPECT_GT(m.gold, 0);
    // Stars are earned in play, so a fresh catalogue has to start with none.
    EXPECT_EQ(m.star1 + m.star2 + m.star3, 0);
    // A mission that shows instructions has exactly the two the panel offers.
    if (m.instructions) {
      EXPECT_EQ(m.instructions->size(), 2u);
    }
    if (slot > 0) {
      EXPECT_FALSE(m.objective);  // only the first mission's intercom lines are shown
    }
  }
  // Asserted, not expected, because the next line dereferences the sequence.
  ASSERT_TRUE(catalogue.mission[0].objective);
  EXPECT_GE(catalogue.mission[0].objective->size(), 3u);
  ASSERT_TRUE(catalogue.mission[0].instructions);
}

// ---- the readers and their one-shot keys --------------------------------------------------------

struct MissionInstall : ::testing::Test {
  // The order of these members matters: each path is built from the one above it and the store
  // from the paths, while destruction in reverse removes the folder after the store is gone.
  TempDir temp{"graylock-missions"};
  fs::path data = temp.path() / "data";
  fs::path file = data / "Missions.xml";
  // Nothing under the filesystem root, so the data directory is the platform's, as on desktop.
  core::DataFileStore store{{.filesystem_root = temp.path() / "root", .platform_data_path = data}};
  // Fresh in-memory prefs for each test mean that no reader's one-shot key is set at the start.
  std::unique_ptr<engine::Prefs> prefs = engine::make_memory_prefs();
  engine::TextResources resources;

  MissionsAbstract open(MissionReader reader) { return load_mission_catalogue(store, *prefs, resources, reader); }
};

TEST_F(MissionInstall, LevelListFirstCreatesTheFileAndLaterReadersKeepEarnedStars) {
  LogCapture log;
  // With neither file nor key present, the level list seeds the file from the resource and sets
  // its own key to 1.
  const MissionsAbstract seeded = open(MissionReader::LevelManager);
  EXPECT_EQ(keys::kMissionXML.read(*prefs), 1);
  EXPECT_EQ(seeded, MissionsAbstract::from_xml(shipped_resource()));
  EXPECT_EQ(read_file(file), shipped_resource());
  EXPECT_TRUE(log.contains("seeding " + file.string() + " from the resource \"Missions\""));

  // The dialogue clears slot 0 and marks its stars.
  MissionsAbstract dialogue = open(MissionReader::DialogueController);
  EXPECT_EQ(keys::kFirstMission.read(*prefs), 1);
  // All three stars are set in one record and saved through the dialogue's reader; the other
  // readers must then find them.
  dialogue.mission[0].star1 = dialogue.mission[0].star2 = dialogue.mission[0].star3 = 1;
  save_mission_catalogue(store, dialogue, MissionReader::DialogueController);

  // The briefing's first opening sets its own key but must not wipe the stars.
  const MissionsAbstract briefing = open(MissionReader::MissionController);
  EXPECT_EQ(keys::kMissionXML10.read(*prefs), 1);
  EXPECT_EQ(briefing.mission[0].star1, 1);
  EXPECT_EQ(briefing.mission[0].star3, 1);
  EXPECT_TRUE(log.contains("keeping existing " + file.string()));
  // Whole catalogues are compared, so a reader that changed or lost any field would be noticed,
  // not just one that lost stars.
  EXPECT_EQ(open(MissionReader::GameOverScrn), dialogue);
  EXPECT_EQ(open(MissionReader::LevelManager), dialogue);
}

TEST_F(MissionInstall, DamagedFileWithKeySetFallsBackToTheBackupThenTheResource) {
  MissionsAbstract catalogue = open(MissionReader::LevelManager);
  catalogue.mission[3].star1 = 1;
  save_mission_catalogue(store, catalogue, MissionReader::LevelManager);
  // The second save moves the first one into the backup. After recovery slot 3 therefore has its
  // star, while slot 4, marked only in the later save, is back at 0.
  catalogue.mission[4].star1 = 1;
  save_mission_catalogue(store, catalogue, MissionReader::LevelManager);  // backup: slot 3's star only

  // The cut-off text is not well-formed, while the reader's key remains set from the first load.
  // Recovery must start from the damaged content itself, since the key says the file was already
  // seeded.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "<Missions><Mission>";
  {
    // Each phase has its own capture, so a message from one recovery cannot satisfy the check of
    // the other.
    LogCapture log;
    const MissionsAbstract restored = open(MissionReader::LevelManager);
    EXPECT_EQ(restored.mission[3].star1, 1);
    EXPECT_EQ(restored.mission[4].star1, 0);
    EXPECT_TRUE(log.contains("restored " + file.string() + " from its backup"));
  }
  fs::remove(file);
  // Without file or backup only the resource is left, so both earned stars are gone and the
  // catalogue equals the shipped one.
  fs::remove(core::DataFileStore::backup_path(file));
  {
    LogCapture log;
    EXPECT_EQ(open(MissionReader::LevelManager), MissionsAbstract::from_xml(shipped_resource()));
    EXPECT_TRUE(log.contains("no usable backup"));
    // The fallback does not just return the records; it also writes the file again for later
    // loads.
    EXPECT_TRUE(fs::exists(file));
  }
}

}  // namespace
}  // namespace campaign
