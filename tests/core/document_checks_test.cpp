// Documents that load must also be valid: a well-formed file that breaks its readers' rules is
// treated like an unreadable one (backup, else resource), and a damaged file is never replaced
// without being kept aside. Every file operation of a save is failed in turn, too.
#include "campaign/missions_abstract.hpp"
#include "core/data_file_store.hpp"
#include "core/saved_keys.hpp"
#include "core/xml_serializer.hpp"
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"
#include "core/weapon_abstract.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace core {
namespace {

namespace fs = std::filesystem;
using engine::FaultPlan;
using engine::IoOperation;
using ::testing::HasSubstr;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Stands in for the wall clock so the names of kept files are predictable: 4 March 2025 at 12:00
// UTC gives the suffix 20250304-120000.
std::chrono::system_clock::time_point noon() {
  using namespace std::chrono;
  return sys_days{year{2025} / 3 / 4} + hours{12};
}

// A list of notes that is only valid with two notes or more, so the rules show on a tiny file.
struct Notes {
  std::vector<std::string> note;

  static Notes from_xml(std::string_view text, std::string_view source) {
    pugi::xml_document doc;
    Notes notes;
    for (pugi::xml_node n : xml::parse_document(doc, text, "Notes", source).children("note"))
      notes.note.push_back(xml::read_string(n));
    return notes;
  }
  std::string to_xml() const {
    pugi::xml_document doc;
    pugi::xml_node root = xml::begin_document(doc, "Notes");
    for (const std::string& n : note) xml::write_string(root, "note", n);
    return xml::to_text(doc);
  }
  // An empty optional means valid. Otherwise the text is passed on into the log and the
  // DocumentError, which is why the tests search for "1 notes, two expected".
  std::optional<std::string> invalid_reason() const {
    if (note.size() < 2) return std::to_string(note.size()) + " notes, two expected";
    return std::nullopt;
  }
};

std::string notes_text(std::vector<std::string> lines) { return Notes{std::move(lines)}.to_xml(); }

constexpr keys::IntKey kNotesKey{"NotesSeeded"};

struct CheckedFixture : ::testing::Test {
  // mkdtemp fills in the X characters inside the buffer it is given and returns a pointer into it,
  // so the pattern must be a modifiable string and the result is copied before that string goes
  // away.
  std::string made = [] {
    std::string pattern = (fs::temp_directory_path() / "graylock-checks-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()));
  }();
  fs::path root = made;
  fs::path data = root / "data";
  fs::path file = data / "Notes.xml";
  fs::path backup = data / "Notes.xml.bak";
  // Declared before the store because the store is given its address; this order also destroys the
  // store first.
  FaultPlan disk;
  DataFileStore store{{.filesystem_root = root / "root", .platform_data_path = data, .io = &disk, .wall_clock = noon}};
  std::unique_ptr<engine::Prefs> prefs = engine::make_memory_prefs();
  engine::TextResources resources{root / "resources"};
  DocumentInfo info{"Notes.xml", "Notes", kNotesKey, DocumentDirectory::DataDirectory};

  void SetUp() override {
    write_file(root / "resources" / "Notes.xml", notes_text({"seed", "seed too"}));
    // With the key set, loads follow the recovery rules. A test that writes no file gets the two
    // seed notes from the resource.
    kNotesKey.write(*prefs, 1);
  }
  void TearDown() override {
    // The error_code overload reports a failed removal without throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Notes load() { return store.load<Notes>(info, *prefs, resources); }
};

// One note parses without error but breaks the two-note rule, so it is handled like unreadable
// text. The file is first set aside under a dated name, then rewritten from the backup, which
// itself stays unchanged.
TEST_F(CheckedFixture, AWellFormedButInvalidFileIsDamageAndTheBackupServes) {
  write_file(file, notes_text({"only one"}));
  write_file(backup, notes_text({"good", "backup"}));
  engine::log::Capture log;
  EXPECT_EQ(load().note, (std::vector<std::string>{"good", "backup"}));
  const fs::path kept = data / "Notes.xml.damaged-20250304-120000";
  EXPECT_EQ(read_file(kept), notes_text({"only one"})) << "kept as it was";
  EXPECT_TRUE(log.contains("it is kept as " + kept.string())) << ::testing::PrintToString(log.lines());
  EXPECT_TRUE(log.contains("1 notes, two expected"));
  EXPECT_EQ(read_file(file), notes_text({"good", "backup"}));
  EXPECT_EQ(read_file(backup), notes_text({"good", "backup"})) << "the good backup is never lost";
}

// The main file has no notes and the backup has one, so both fail the rule and the resource is
// used. Only the main file is set aside; the invalid backup remains under its own name.
TEST_F(CheckedFixture, WithoutAGoodBackupTheResourceServesAndTheDamageIsStillKept) {
  write_file(file, notes_text({}));
  write_file(backup, notes_text({"bad backup"}));
  EXPECT_EQ(load().note, (std::vector<std::string>{"seed", "seed too"}));
  EXPECT_EQ(read_file(data / "Notes.xml.damaged-20250304-120000"), notes_text({}));
  EXPECT_EQ(names_in(data), (std::vector<std::string>{"Notes.xml", "Notes.xml.bak", "Notes.xml.damaged-20250304-120000"}));
}

TEST_F(CheckedFixture, ADamagedFileThatCannotBeKeptAsideIsNotReplaced) {
  write_file(file, notes_text({"only one"}));
  write_file(backup, notes_text({"good", "backup"}));
  // Setting a file aside is done by renaming it, so failing the first rename takes that step away.
  disk.arm({IoOperation::Rename, 1, EROFS, true});
  engine::log::Capture log;
  // The load still answers with the backup's notes, but the damaged file remains in place, because
  // replacing it now would destroy the only copy of its content.
  EXPECT_EQ(load().note, (std::vector<std::string>{"good", "backup"})) << "the game goes on with the backup";
  EXPECT_EQ(read_file(file), notes_text({"only one"})) << "never overwritten without being kept";
  EXPECT_TRUE(log.contains("cannot be kept aside"));
}

TEST_F(CheckedFixture, AFileLargerThanAnyDocumentIsNotEvenRead) {
  write_file(file, "");
  // Growing an empty file to one byte over the limit costs hardly any disk space where sparse
  // files are supported. The same size on the kept file shows that it was set aside whole.
  fs::resize_file(file, kMaxDocumentBytes + 1);  // sparse: the size is what counts
  write_file(backup, notes_text({"good", "backup"}));
  engine::log::Capture log;
  EXPECT_EQ(load().note, (std::vector<std::string>{"good", "backup"}));
  EXPECT_TRUE(log.contains("larger than any document of the game"));
  EXPECT_EQ(fs::file_size(data / "Notes.xml.damaged-20250304-120000"), kMaxDocumentBytes + 1);
}

// The first load stores the seed notes, giving the file known content. The rule is checked before
// anything is written, so the refused save leaves those bytes alone.
TEST_F(CheckedFixture, AnInvalidDocumentIsNeverSaved) {
  load();
  const std::string before = read_file(file);
  try {
    store.save(info, Notes{{"lonely"}});
    FAIL() << "saved an invalid document";
  } catch (const DocumentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("not a valid document: 1 notes, two expected"));
  }
  EXPECT_EQ(read_file(file), before);
}

// ---- every file operation of a save, failed in turn ----

struct SaveFault {
  IoOperation operation;
  int error;
  const char* problem;  // what save_problem() says
};

class DocumentSaveFaultTest : public CheckedFixture, public ::testing::WithParamInterface<SaveFault> {};

// Each round fails the n-th operation of one kind during a save and then checks the file, the
// backup and the next load. The file may hold the old or the new notes, but nothing in between.
TEST_P(DocumentSaveFaultTest, TheSaveThrowsACleanErrorAndLeavesTheOldOrTheNewFile) {
  const SaveFault& f = GetParam();
  engine::log::Capture quiet;
  const Notes old_notes{{"old", "notes"}};
  const Notes new_notes{{"new", "notes", "here"}};
  int failed = 0;
  for (int n = 1; n < 50; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    disk.disarm();
    // Two saves per round restore the same start, with "older" in the backup and "old" in the
    // file, whatever the previous fault left.
    store.save(info, Notes{{"older", "notes"}});
    store.save(info, old_notes);
    disk.arm({f.operation, n, f.error});
    bool threw = false;
    try {
      store.save(info, new_notes);
    } catch (const DocumentError&) {
      threw = true;
    }
    // No failure means n is past the last operation of this kind, so every one has been covered.
    // If a save made three writes, rounds 1 to 3 would fail and round 4 would end the loop; 50 is
    // only a stop against running forever.
    if (disk.failed() == 0) break;
    ++failed;
    disk.disarm();
    const Notes stored = Notes::from_xml(read_file(file), "after");
    EXPECT_TRUE(stored.note == old_notes.note || stored.note == new_notes.note);
    // An injected failure need not make the save throw. If it does, the old notes must still be
    // stored and the problem text set; if it does not, the new notes must have arrived.
    if (threw) {
      EXPECT_EQ(stored.note, old_notes.note) << "a save that failed leaves the old file";
      EXPECT_EQ(store.save_problem(), f.problem);
      for (const std::string& name : names_in(data)) EXPECT_THAT(name, ::testing::Not(HasSubstr(".tmp")));
    } else {
      EXPECT_EQ(stored.note, new_notes.note) << "a save that did not fail stored the new file";
    }
    // The backup is whole whatever happened: it reads as a valid document.
    EXPECT_NO_THROW(read_checked_document<Notes>(read_file(backup), "backup"));
    EXPECT_EQ(load().note, stored.note) << "the next load reads what is on disk";
  }
  // Without this check the test would pass even if the operation never happened during a save and
  // the first round ended the loop.
  EXPECT_GT(failed, 0);
  disk.disarm();
  store.save(info, new_notes);
  EXPECT_EQ(store.save_problem(), std::nullopt) << "a later save that works clears the problem";
}

// Read-only and full storage have their own wording whichever operation hits them; other errors
// fall back to a general sentence with the system's text in brackets.
INSTANTIATE_TEST_SUITE_P(
    Faults, DocumentSaveFaultTest,
    ::testing::Values(SaveFault{IoOperation::Open, EROFS, "the storage is read-only"},
                      SaveFault{IoOperation::Open, ENOSPC, "the disk is full"},
                      SaveFault{IoOperation::Write, ENOSPC, "the disk is full"},
                      SaveFault{IoOperation::Write, EIO, "the storage cannot be written (Input/output error)"},
                      SaveFault{IoOperation::Sync, EIO, "the storage cannot be written (Input/output error)"},
                      SaveFault{IoOperation::Rename, EROFS, "the storage is read-only"},
                      SaveFault{IoOperation::Rename, EIO, "the storage cannot be written (Input/output error)"}),
    [](const auto& info) {
      const SaveFault& f = info.param;
      // Test names must be unique and free of punctuation, so the operation is joined to a word
      // for its error, as several cases share an operation.
      return std::string(engine::to_string(f.operation)) + (f.error == ENOSPC ? "Enospc" : f.error == EIO ? "Eio" : "Erofs");
    });

// ---- the game's two catalogues ----

struct CatalogueDamage {
  const char* name;
  const char* file_name;
  std::function<void(const fs::path&)> damage;
};

// Produces well-formed XML that is a million levels deep, so any code recursing once per level
// would need a very large stack. The tags take 3,000,000 + 4,000,000 characters, so the reserved
// 8,000,000 avoid regrowing the string.
void nested(const fs::path& file, const char* root) {
  std::string text = std::string("<?xml version=\"1.0\"?><") + root + ">";
  text.reserve(8'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "<a>";
  for (int i = 0; i < 1'000'000; ++i) text += "</a>";
  text += std::string("</") + root + ">";
  write_file(file, text);
}

class CatalogueDamageTest : public ::testing::TestWithParam<CatalogueDamage> {};

TEST_P(CatalogueDamageTest, ADamagedCatalogueGivesWayToItsBackupAndIsKept) {
  const CatalogueDamage& c = GetParam();
  std::string pattern = (fs::temp_directory_path() / "graylock-catalogue-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  DataFileStore store({.filesystem_root = dir / "root", .platform_data_path = dir, .wall_clock = noon});
  auto prefs = engine::make_memory_prefs();
  engine::TextResources resources;
  const bool missions = std::string(c.file_name) == "Missions.xml";
  // Both catalogues are turned back into XML text, so one comparison serves two unrelated types.
  auto load = [&] {
    if (missions) {
      const auto catalogue = campaign::load_mission_catalogue(store, *prefs, resources,
                                                              campaign::MissionReader::LevelManager);
      return catalogue.to_xml();
    }
    return weapons::load_weapon_catalogue(store, *prefs, resources).to_xml();
  };
  // A player's catalogue, saved twice so its backup is a real earlier copy with the first star.
  std::string earned;
  // After the first save the text is remembered as earned; the second save moves that version into
  // the backup. Recovery must therefore bring back the first star or the first rifle, but not the
  // second one.
  if (missions) {
    auto catalogue = campaign::load_mission_catalogue(store, *prefs, resources, campaign::MissionReader::LevelManager);
    catalogue.mission[0].star1 = 1;
    campaign::save_mission_catalogue(store, catalogue, campaign::MissionReader::LevelManager);
    earned = catalogue.to_xml();
    catalogue.mission[1].star1 = 1;
    campaign::save_mission_catalogue(store, catalogue, campaign::MissionReader::LevelManager);
  } else {
    auto catalogue = weapons::load_weapon_catalogue(store, *prefs, resources);
    catalogue.weapons.rifleWeapons[0].buy = true;
    weapons::save_weapon_catalogue(store, catalogue);
    earned = catalogue.to_xml();
    catalogue.weapons.rifleWeapons[1].buy = true;
    weapons::save_weapon_catalogue(store, catalogue);
  }
  const fs::path file = dir / c.file_name;
  c.damage(file);
  // Measured before loading, since the load moves the damaged file to its dated name.
  const std::uintmax_t damaged_size = fs::file_size(file);

  engine::log::Capture log;
  EXPECT_EQ(load(), earned) << "the backup, not an empty catalogue";
  const fs::path kept = dir / (std::string(c.file_name) + ".damaged-20250304-120000");
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(fs::file_size(kept), damaged_size);
  EXPECT_TRUE(log.contains("it is kept as " + kept.string()));
  // A second load finds a valid file already in place, which shows that the recovery was written
  // to disk and not only returned.
  EXPECT_EQ(load(), earned) << "the file itself is whole again";
  fs::remove_all(dir);
}

// The damages range from catalogues that parse but lack records, such as one mission or one rifle
// too few, to input that is costly to parse. Missions and weapons both get the deep nesting case.
INSTANTIATE_TEST_SUITE_P(
    Damages, CatalogueDamageTest,
    ::testing::Values(
        CatalogueDamage{"NoMissions", "Missions.xml", [](const fs::path& f) { write_file(f, "<Missions/>"); }},
        CatalogueDamage{"NineteenMissions", "Missions.xml",
                        [](const fs::path& f) {
                          auto catalogue = campaign::MissionsAbstract::from_xml(read_file(f));
                          catalogue.mission.pop_back();
                          write_file(f, catalogue.to_xml());
                        }},
        CatalogueDamage{"HugeComment", "Missions.xml",
                        [](const fs::path& f) {
                          write_file(f, "<Missions><!--");
                          // Extends the file to 104,857,600 bytes of zeros after an opening
                          // comment mark that is never closed.
                          fs::resize_file(f, 100u * 1024u * 1024u);
                        }},
        CatalogueDamage{"AMillionNestedElements", "Missions.xml", [](const fs::path& f) { nested(f, "Missions"); }},
        CatalogueDamage{"NoWeapons", "Weapons.xml",
                        [](const fs::path& f) { write_file(f, "<WeaponStore><Weapons/></WeaponStore>"); }},
        CatalogueDamage{"OneRifle", "Weapons.xml",
                        [](const fs::path& f) {
                          auto catalogue = weapons::WeaponAbstract::from_xml(read_file(f));
                          catalogue.weapons.rifleWeapons.pop_back();
                          write_file(f, catalogue.to_xml());
                        }},
        CatalogueDamage{"NoSnipers", "Weapons.xml",
                        [](const fs::path& f) {
                          auto catalogue = weapons::WeaponAbstract::from_xml(read_file(f));
                          catalogue.weapons.sniperWeapons.clear();
                          write_file(f, catalogue.to_xml());
                        }},
        CatalogueDamage{"WeaponsNestedAMillionDeep", "Weapons.xml", [](const fs::path& f) { nested(f, "WeaponStore"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Recovery ends at the resources, so they have to satisfy the same rules themselves. The weapon
// resource is called "Weapon" although its stored file is Weapons.xml, and value() throws if
// either text is missing.
TEST(CatalogueRules, TheShippedCataloguesAreValid) {
  engine::TextResources resources;
  const auto missions = campaign::MissionsAbstract::from_xml(resources.load_text("Missions").value());
  EXPECT_EQ(missions.invalid_reason(), std::nullopt);
  EXPECT_EQ(missions.mission.size(), campaign::kMissionRecordCount);
  const auto weapons = weapons::WeaponAbstract::from_xml(resources.load_text("Weapon").value());
  EXPECT_EQ(weapons.invalid_reason(), std::nullopt);
}

}  // namespace
}  // namespace core
