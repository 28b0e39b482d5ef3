/*
 * Checks how the store picks its data directories, writes raw files into them and loads or saves
 * XML documents with a backup and a seed resource. The tests work in temporary folders that stand
 * for the filesystem root, the platform's directory and the resources, and most look at both the
 * files left behind and the log. Failures are provoked through a hook that receives each file
 * operation and its path and answers true to make it fail. The document tests share a fixture
 * whose preference key tells a first use, which seeds the file, from a later one, which recovers a
 * missing or damaged file.
 */
#include "core/data_file_store.hpp"

#include "core/saved_keys.hpp"
#include "core/xml_serializer.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"

#include "support/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace core {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char* kApp = "com.graylock.operative";

using test_support::TempDir;

// Captures info lines too, whatever level GRAYLOCK_LOG sets for the run.
class LogCapture : public engine::log::Capture {
 public:
  // The current level is remembered before it is changed, because the logger is shared by the
  // whole process.
  LogCapture() : level_(engine::log::logger().level()) { engine::log::logger().set_level(spdlog::level::info); }
  // Restoring the level keeps one test's info logging from leaking into the tests that run after
  // it.
  ~LogCapture() { engine::log::logger().set_level(level_); }

 private:
  spdlog::level::level_enum level_;
};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, so existence needs its own check where the difference matters.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on.
void write_file(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Files left in `dir` other than the expected ones (temporary copies must never linger).
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// ---- the directory list ----------------------------------------------------------------------

struct DirectoryCase {
  const char* name;
  std::vector<std::string> existing;  // folders made under the filesystem root beforehand
  bool in_editor;
  bool playing;
  bool platform_dir;                  // whether the platform has its own data directory
  std::vector<std::string> expected;  // listed directories ("@platform" = the platform's)
  std::vector<std::string> must_not_exist;
};

class DirectoryListTest : public ::testing::TestWithParam<DirectoryCase> {};

// Both folders exist in every case; platform_dir only decides whether the store is told about the
// second one. The single-path answer must be the head of the list, or none when the list is empty.
TEST_P(DirectoryListTest, ListsTheUsableCandidatesInOrder) {
  const DirectoryCase& c = GetParam();
  TempDir temp;
  const fs::path root = temp.path() / "root";
  const fs::path platform = temp.path() / "platform";
  fs::create_directories(root);
  fs::create_directories(platform);
  for (const std::string& dir : c.existing) fs::create_directories(root / dir);

  DataFileStore store({.filesystem_root = root,
                       .platform_data_path = c.platform_dir ? platform : fs::path(),
                       .application_identifier = kApp,
                       .in_editor = c.in_editor,
                       .playing = c.playing});
  std::vector<fs::path> expected;
  // "@platform" is swapped for the real folder here, since the temporary path is not known when
  // the parameters are written.
  for (const std::string& dir : c.expected) expected.push_back(dir == "@platform" ? platform : root / dir);

  EXPECT_EQ(store.persistentDataPaths(), expected);
  const std::optional<fs::path> first = expected.empty() ? std::nullopt : std::optional(expected.front());
  EXPECT_EQ(store.persistentDataPath(), first);
  for (const std::string& dir : c.must_not_exist) EXPECT_FALSE(fs::exists(root / dir)) << dir;
}

// These paths have no leading slash on purpose: joining an absolute path with operator/ would drop
// the temporary root and point at the real filesystem.
const std::string kInternal = std::string("storage/emulated/0/Android/data/") + kApp;
const std::string kDataData = std::string("data/data/") + kApp;
const std::string kSdcard0 = std::string("storage/sdcard0/Android/data/") + kApp;
const std::string kSdcard1 = std::string("storage/sdcard1/Android/data/") + kApp;
const std::string kMnt = std::string("mnt/sdcard/Android/data/") + kApp;

// The list takes at most one internal and one external candidate, then the platform's directory.
// In ExternalSdcard0 both cards exist, yet only sdcard0 is listed and sdcard1 gets no "files"
// folder. A candidate counts only if its application folder is already there; just the last
// "files" level may be created.
INSTANTIATE_TEST_SUITE_P(
    Candidates, DirectoryListTest,
    ::testing::Values(
        DirectoryCase{"InternalFoundAndFilesCreated", {kInternal}, false, true, true,
                      {kInternal + "/files", "@platform"}, {}},
        DirectoryCase{"InternalExistingFilesKept", {kInternal + "/files"}, false, true, true,
                      {kInternal + "/files", "@platform"}, {}},
        DirectoryCase{"AppDirMissingSkippedWithoutCreating", {"storage/emulated/0/Android/data"}, false, true, true,
                      {"@platform"}, {kInternal}},
        DirectoryCase{"SecondInternalCandidate", {kDataData}, false, true, true, {kDataData + "/files", "@platform"},
                      {kInternal}},
        DirectoryCase{"ExternalSdcard0", {kInternal, kSdcard0, kSdcard1}, false, true, true,
                      {kInternal + "/files", kSdcard0 + "/files", "@platform"}, {kSdcard1 + "/files"}},
        DirectoryCase{"ExternalSdcard1", {kSdcard1}, false, true, true, {kSdcard1 + "/files", "@platform"}, {}},
        DirectoryCase{"ExternalMnt", {kMnt}, false, true, true, {kMnt + "/files", "@platform"}, {}},
        DirectoryCase{"EditorUsesThePlatformDirOnce", {kInternal, kSdcard0}, true, true, true, {"@platform"},
                      {kInternal + "/files", kSdcard0 + "/files"}},
        DirectoryCase{"NotPlayingUsesThePlatformDirOnce", {kInternal}, false, false, true, {"@platform"},
                      {kInternal + "/files"}},
        DirectoryCase{"NothingUsable", {}, false, true, false, {}, {}},
        DirectoryCase{"EditorWithoutPlatformDir", {kInternal}, true, true, false, {}, {kInternal + "/files"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileStoreTest, CreatingACandidateIsLogged) {
  TempDir temp;
  fs::create_directories(temp.path() / kInternal);
  DataFileStore store({.filesystem_root = temp.path(), .platform_data_path = {}, .application_identifier = kApp});
  LogCapture log;
  // The path is passed as separate segments, and everything but the final "files" exists, so
  // exactly that folder has to be created and logged.
  EXPECT_TRUE(store.GetPersistentDataPath({"storage", "emulated", "0", "Android", "data", kApp, "files"}));
  EXPECT_TRUE(log.contains("creating directory: " + (temp.path() / kInternal / "files").string()));
}

TEST(DataFileStoreTest, UnwritableCandidateIsSkippedWithAWarning) {
  TempDir temp;
  const fs::path internal = temp.path() / kInternal / "files";
  fs::create_directories(internal);
  const fs::path platform = temp.path() / "platform";
  fs::create_directories(platform);
  // Running as root ignores permission bits, so the probe is made to fail instead.
  DataFileStore store({.filesystem_root = temp.path(),
                       .platform_data_path = platform,
                       .application_identifier = kApp,
                       .fail_operation = [&](FileOperation op, const fs::path& path) {
                         // Only the probe of the internal folder fails, so the platform's
                         // directory still passes its own probe and becomes the whole list.
                         return op == FileOperation::ProbeDirectory && path == internal;
                       }});
  LogCapture log;
  EXPECT_EQ(store.persistentDataPaths(), std::vector<fs::path>{platform});
  EXPECT_TRUE(log.contains("persistent data path not writable: " + internal.string()));
}

// The application folder exists without its "files" child, which forces the store to attempt the
// creation that the hook refuses. The answer is an empty optional, not an exception.
TEST(DataFileStoreTest, FailedDirectoryCreationAnswersNone) {
  TempDir temp;
  fs::create_directories(temp.path() / kInternal);
  DataFileStore store({.filesystem_root = temp.path(),
                       .application_identifier = kApp,
                       .fail_operation = [](FileOperation op, const fs::path&) {
                         return op == FileOperation::CreateDirectory;
                       }});
  EXPECT_FALSE(store.persistentDataPathInternal());
}

TEST(DataFileStoreTest, ListIsComputedOnceAndKept) {
  TempDir temp;
  DataFileStore store({.filesystem_root = temp.path(), .platform_data_path = temp.path() / "p", .application_identifier = kApp});
  // This is a copy, so the comparison below is against the earlier answer. Computed afresh, the
  // list would now also hold the internal "files" folder.
  const auto first = store.persistentDataPaths();
  fs::create_directories(temp.path() / kInternal);  // appears after the first request
  EXPECT_EQ(store.persistentDataPaths(), first);
}

// Probing has to leave the directory empty again, because a leftover file would sit among the
// player's saves. A missing path and a plain file both answer false.
TEST(DataFileStoreTest, ProbeLeavesNothingBehind) {
  TempDir temp;
  DataFileStore store({.filesystem_root = temp.path()});
  EXPECT_TRUE(store.IsDirectoryWritable(temp.path()));
  EXPECT_TRUE(names_in(temp.path()).empty());
  EXPECT_FALSE(store.IsDirectoryWritable(temp.path() / "missing"));
  write_file(temp.path() / "plain", "x");
  EXPECT_FALSE(store.IsDirectoryWritable(temp.path() / "plain"));
}

TEST(DataFileStoreTest, EmptyRelativePathAnswersNoneWithoutTouchingTheDisk) {
  TempDir temp;
  fs::create_directories(temp.path() / kInternal);
  DataFileStore store({.filesystem_root = temp.path(), .application_identifier = kApp});
  EXPECT_FALSE(store.GetPersistentFile(""));
  // Computing the directory list would have created the "files" folder.
  EXPECT_FALSE(fs::exists(temp.path() / kInternal / "files"));
}

// The file named "secret" really exists, so the refusals come from the path check and not from a
// failed lookup. The absolute form matters because joining it to a directory would discard that
// directory altogether.
TEST(DataFileStoreTest, FileLookupAndPathsOutsideTheDirectoryAreRefused) {
  TempDir temp;
  const fs::path platform = temp.path() / "platform";
  write_file(platform / "saves" / "a.dat", "1");
  write_file(temp.path() / "secret", "s");
  DataFileStore store({.filesystem_root = temp.path() / "none", .platform_data_path = platform});
  EXPECT_EQ(store.GetPersistentFile("saves/a.dat"), platform / "saves" / "a.dat");
  EXPECT_FALSE(store.GetPersistentFile("saves/b.dat"));
  EXPECT_FALSE(store.GetPersistentFile("../secret"));
  EXPECT_FALSE(store.GetPersistentFile(temp.path() / "secret"));
  EXPECT_TRUE(store.FileExists(platform, "saves/a.dat"));
  EXPECT_FALSE(store.FileExists(platform, "saves"));  // a directory is not a file
  EXPECT_FALSE(store.SaveData("../escape", "x"));
  // This is where platform/../escape would land if the relative path were followed.
  EXPECT_FALSE(fs::exists(temp.path() / "escape"));
}

// ---- SaveData ----------------------------------------------------------------------------------

// Two listed directories: the internal candidate, then the platform's.
struct TwoDirectories {
  TempDir temp;
  fs::path internal = temp.path() / kInternal / "files";
  fs::path platform = temp.path() / "platform";
  // The store's hook calls this member through the object, so a test can assign a new function
  // after the store is built and the very next operation obeys it. Answering false lets the
  // operation go ahead.
  std::function<bool(FileOperation, const fs::path&)> fail = [](FileOperation, const fs::path&) { return false; };
  // Must stay the last member: make() uses the paths above, and members are initialised in the
  // order of their declaration.
  DataFileStore store = make();

  DataFileStore make() {
    fs::create_directories(internal);
    fs::create_directories(platform);
    return DataFileStore({.filesystem_root = temp.path(),
                          .platform_data_path = platform,
                          .application_identifier = kApp,
                          .fail_operation = [this](FileOperation op, const fs::path& p) { return fail(op, p); }});
  }
};

// Besides the content, the listing of the subfolder shows that the temporary copy used for writing
// is gone after a successful save.
TEST(SaveDataTest, WritesIntoTheFirstDirectoryCreatingSubfolders) {
  TwoDirectories dirs;
  LogCapture log;
  EXPECT_TRUE(dirs.store.SaveData("saves/slot.dat", "bytes"));
  EXPECT_EQ(read_file(dirs.internal / "saves" / "slot.dat"), "bytes");
  EXPECT_TRUE(log.contains("creating directory: " + (dirs.internal / "saves").string()));
  EXPECT_EQ(names_in(dirs.internal / "saves"), std::vector<std::string>{"slot.dat"});
}

// The platform's directory is second in the list, but it already holds the file, so the save goes
// there. Writing to the first directory instead would leave two copies with different contents.
TEST(SaveDataTest, OverwritesTheExistingCopyWhereverItIs) {
  TwoDirectories dirs;
  write_file(dirs.platform / "slot.dat", "old");
  EXPECT_TRUE(dirs.store.SaveData("slot.dat", "new"));
  EXPECT_EQ(read_file(dirs.platform / "slot.dat"), "new");
  EXPECT_FALSE(fs::exists(dirs.internal / "slot.dat"));
}

TEST(SaveDataTest, FallsBackToTheNextDirectoryAndDropsTheOutdatedCopy) {
  TwoDirectories dirs;
  write_file(dirs.internal / "slot.dat", "old");
  dirs.fail = [&](FileOperation op, const fs::path& p) {
    // The hook is given the final file's path, not that of the temporary copy, so the comparison
    // uses the target name.
    return op == FileOperation::WriteFile && p == dirs.internal / "slot.dat";
  };
  LogCapture log;
  EXPECT_TRUE(dirs.store.SaveData("slot.dat", "new"));
  EXPECT_TRUE(log.contains("couldn't save data to: " + (dirs.internal / "slot.dat").string()));
  EXPECT_EQ(read_file(dirs.platform / "slot.dat"), "new");
  // The stale copy would otherwise be found first and hide the new bytes.
  EXPECT_EQ(dirs.store.GetPersistentFile("slot.dat"), dirs.platform / "slot.dat");
}

// Every write fails, so both directories are tried before the save gives up. The old bytes survive
// because the target is not touched until a complete copy is ready, and neither folder keeps a
// partial file.
TEST(SaveDataTest, InterruptedWriteKeepsTheOldBytesAndLeavesNoTemporary) {
  TwoDirectories dirs;
  write_file(dirs.internal / "slot.dat", "old bytes");
  dirs.fail = [](FileOperation op, const fs::path&) { return op == FileOperation::WriteFile; };
  LogCapture log;
  EXPECT_FALSE(dirs.store.SaveData("slot.dat", "new bytes that never land"));
  EXPECT_TRUE(log.contains("couldn't save data to any persistent data path"));
  EXPECT_EQ(read_file(dirs.internal / "slot.dat"), "old bytes");
  EXPECT_EQ(names_in(dirs.internal), std::vector<std::string>{"slot.dat"});
  EXPECT_TRUE(names_in(dirs.platform).empty());
}

// Index 1 skips the internal directory. Index 2 equals the length of the two-entry list, so
// nothing is left to try and the save fails with the same log line as when every directory
// refused.
TEST(SaveDataTest, StartsAtTheGivenIndex) {
  TwoDirectories dirs;
  EXPECT_TRUE(dirs.store.SaveData("slot.dat", "x", 1));
  EXPECT_FALSE(fs::exists(dirs.internal / "slot.dat"));
  EXPECT_EQ(read_file(dirs.platform / "slot.dat"), "x");
  LogCapture log;
  EXPECT_FALSE(dirs.store.SaveData("slot.dat", "x", 2));
  EXPECT_TRUE(log.contains("couldn't save data to any persistent data path"));
}

TEST(SaveDataTest, EmptyListAnswersFalseWithTheLogLine) {
  TempDir temp;
  DataFileStore store({.filesystem_root = temp.path(), .platform_data_path = {}});
  LogCapture log;
  EXPECT_FALSE(store.SaveData("slot.dat", "x"));
  EXPECT_TRUE(log.contains("couldn't save data to any persistent data path"));
}

// ---- documents ---------------------------------------------------------------------------------

// A tiny document so these tests show the store's rules, not any one catalogue's layout.
struct Notes {
  std::vector<std::string> note;

  // The source argument only labels the text in error messages, such as "resource Notes" in the
  // malformed resource test.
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
};

// Builds the text with the same writer the store's documents use, so a saved file can be compared
// byte for byte.
std::string notes_text(std::vector<std::string> lines) { return Notes{std::move(lines)}.to_xml(); }

constexpr keys::IntKey kNotesKey{"NotesSeeded"};

struct DocumentFixture : ::testing::Test {
  TempDir temp;
  fs::path data = temp.path() / "data";
  fs::path file = data / "Notes.xml";
  fs::path backup = data / "Notes.xml.bak";
  // Works like the hook of the raw file tests: the store reads it through the fixture at each
  // operation, so tests can switch faults on and off halfway.
  std::function<bool(FileOperation, const fs::path&)> fail = [](FileOperation, const fs::path&) { return false; };
  DataFileStore store{{.filesystem_root = temp.path() / "root",
                       .platform_data_path = data,
                       .fail_operation = [this](FileOperation op, const fs::path& p) { return fail(op, p); }}};
  std::unique_ptr<engine::Prefs> prefs = engine::make_memory_prefs();
  engine::TextResources resources{temp.path() / "resources"};
  // Gives the file name, the resource name, the preference key that marks first use, and which
  // directory the document belongs to.
  DocumentInfo info{"Notes.xml", "Notes", kNotesKey, DocumentDirectory::DataDirectory};

  // The resource exists before every test, while the data folder is left for the store to create,
  // which the first test relies on.
  void SetUp() override { write_file(temp.path() / "resources" / "Notes.xml", notes_text({"seed"})); }
  Notes load() { return store.load<Notes>(info, *prefs, resources); }
};

// The resource is changed between two loads. The second still answers "seed", which proves that
// the stored file is used once the key is set.
TEST_F(DocumentFixture, FirstUseSeedsTheFileFromTheResourceAfterSettingTheKey) {
  LogCapture log;
  EXPECT_EQ(load().note, std::vector<std::string>{"seed"});
  EXPECT_EQ(kNotesKey.read(*prefs), 1);
  EXPECT_EQ(read_file(file), notes_text({"seed"}));
  EXPECT_TRUE(log.contains("seeding " + file.string() + " from the resource \"Notes\""));
  EXPECT_TRUE(log.contains("creating directory: " + data.string()));
  // Later loads read the file, not the resource.
  write_file(temp.path() / "resources" / "Notes.xml", notes_text({"changed resource"}));
  EXPECT_EQ(load().note, std::vector<std::string>{"seed"});
}

// The key is unset but a readable file is present, for example after the preferences were lost.
// Seeding over it would wipe the player's progress, so the file is kept and only the key is
// written.
TEST_F(DocumentFixture, FirstUseKeepsAReadableExistingFile) {
  write_file(file, notes_text({"earned"}));
  LogCapture log;
  EXPECT_EQ(load().note, std::vector<std::string>{"earned"});
  EXPECT_EQ(kNotesKey.read(*prefs), 1);
  EXPECT_EQ(read_file(file), notes_text({"earned"}));
  EXPECT_TRUE(log.contains("keeping existing " + file.string()));
}

// Each save moves the previous content one step back. The load stores "seed", saving "one" makes
// "seed" the backup, and saving "two" makes "one" the backup; older content is not kept.
TEST_F(DocumentFixture, SaveKeepsThePreviousCopyAsBackup) {
  load();
  store.save(info, Notes{{"one"}});
  store.save(info, Notes{{"two"}});
  EXPECT_EQ(read_file(file), notes_text({"two"}));
  EXPECT_EQ(read_file(backup), notes_text({"one"}));
  EXPECT_EQ(names_in(data), (std::vector<std::string>{"Notes.xml", "Notes.xml.bak"}));
}

struct Damage {
  const char* name;
  // False means the file is absent, which is a different case from a present file with empty text.
  bool main_present;
  std::string main_text;
  bool backup_present;
  std::string backup_text;
  std::vector<std::string> expected;
  const char* log_line;
};

class RecoveryTest : public DocumentFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(RecoveryTest, KeySetButFileMissingOrDamagedRecovers) {
  const Damage& d = GetParam();
  // Setting the key by hand takes the load past first use, so a missing file counts as a loss to
  // recover from and not as a fresh start.
  kNotesKey.write(*prefs, 1);
  if (d.main_present) write_file(file, d.main_text);
  if (d.backup_present) write_file(backup, d.backup_text);
  LogCapture log;
  const Notes notes = load();
  EXPECT_EQ(notes.note, d.expected);
  EXPECT_TRUE(log.contains(d.log_line)) << ::testing::PrintToString(log.lines());
  // The file is whole again and the good backup survives the rewrite.
  EXPECT_EQ(Notes::from_xml(read_file(file), "repaired").note, d.expected);
  if (d.backup_present) {
    // The comparison also holds for the damaged backup: recovering from the resource rewrites the
    // main file only.
    EXPECT_EQ(read_file(backup), d.backup_text);
  }
}

// The first three cases vary the damage to the main file while the backup is good: absent, cut
// short, and well formed with the wrong root. The last two leave no usable backup, once absent and
// once malformed, so the resource serves.
INSTANTIATE_TEST_SUITE_P(
    Damages, RecoveryTest,
    ::testing::Values(
        Damage{"MissingUsesBackup", false, "", true, notes_text({"backup"}), {"backup"}, "restored"},
        Damage{"TruncatedUsesBackup", true, notes_text({"new"}).substr(0, 60), true, notes_text({"backup"}),
               {"backup"}, "restored"},
        Damage{"WrongRootUsesBackup", true, "<Other/>", true, notes_text({"backup"}), {"backup"}, "restored"},
        Damage{"NoBackupUsesResource", true, "garbage", false, "", {"seed"}, "no usable backup"},
        Damage{"DamagedBackupUsesResource", false, "", true, "<Notes><note>", {"seed"}, "no usable backup"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the damage the file holds "better" and the backup "good". An ordinary save would copy the
// current file to the backup, so the store has to notice that it is unreadable and leave "good"
// where it is.
TEST_F(DocumentFixture, DamagedFileNeverReplacesTheGoodBackup) {
  load();
  store.save(info, Notes{{"good"}});
  store.save(info, Notes{{"better"}});  // backup: "good"
  write_file(file, "damaged on disk");
  store.save(info, Notes{{"best"}});
  EXPECT_EQ(read_file(backup), notes_text({"good"}));
  EXPECT_EQ(read_file(file), notes_text({"best"}));
}

struct Interruption {
  const char* name;
  FileOperation operation;
};

class InterruptedSaveTest : public DocumentFixture, public ::testing::WithParamInterface<Interruption> {};

// The fault can hit while the temporary copy is written or when it is about to replace the file.
// In both cases the save throws and the old bytes stay, so a load after the fault is lifted
// returns "kept".
TEST_P(InterruptedSaveTest, LeavesTheOldFileIntact) {
  load();
  store.save(info, Notes{{"kept"}});
  const std::string before = read_file(file);
  fail = [&](FileOperation op, const fs::path&) { return op == GetParam().operation; };
  LogCapture log;
  EXPECT_THROW(store.save(info, Notes{{"lost", "in", "the", "crash"}}), DocumentError);
  EXPECT_EQ(read_file(file), before);
  EXPECT_TRUE(log.contains("couldn't save data to: " + file.string()));
  fail = [](FileOperation, const fs::path&) { return false; };
  EXPECT_EQ(load().note, std::vector<std::string>{"kept"});
  for (const std::string& name : names_in(data)) EXPECT_THAT(name, ::testing::Not(HasSubstr(".tmp")));
}

INSTANTIATE_TEST_SUITE_P(Points, InterruptedSaveTest,
                         ::testing::Values(Interruption{"WhileWriting", FileOperation::WriteFile},
                                           Interruption{"BeforeRename", FileOperation::ReplaceFile}),
                         [](const auto& info) { return std::string(info.param.name); });

// The leftover has the very name the store uses for its own temporary copy. The next save
// overwrites it and renames it onto the document, so it disappears without its half text ever
// being read.
TEST_F(DocumentFixture, StaleTemporaryFromACrashIsHarmless) {
  load();
  write_file(data / "Notes.xml.tmp", "half a docu");
  store.save(info, Notes{{"after crash"}});
  EXPECT_EQ(load().note, std::vector<std::string>{"after crash"});
  EXPECT_FALSE(fs::exists(data / "Notes.xml.tmp"));
}

TEST_F(DocumentFixture, MissingResourceOnFirstUseIsAnErrorButTheKeyIsSet) {
  fs::remove(temp.path() / "resources" / "Notes.xml");
  // The inner catch checks the message and rethrows, so the outer macro can still check the type.
  EXPECT_THROW(
      {
        try {
          load();
        } catch (const DocumentError& e) {
          EXPECT_THAT(e.what(), HasSubstr("the text resource \"Notes\" is missing"));
          throw;
        }
      },
      DocumentError);
  // The key stays set after the failure, so the next load takes the recovery path instead of the
  // first-use path.
  EXPECT_EQ(kNotesKey.read(*prefs), 1);
  EXPECT_FALSE(fs::exists(file));
}

// The error has to name the source and the line, so that a broken shipped file can be told from a
// broken player's file.
TEST_F(DocumentFixture, MalformedResourceIsAClearError) {
  write_file(temp.path() / "resources" / "Notes.xml", "<Notes><note>x</Notes>");
  try {
    load();
    FAIL() << "expected DocumentError";
  } catch (const DocumentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("resource Notes: not well-formed XML at line 1"));
  }
}

// A failed write while seeding must not stop the game, so load() returns the document and logs
// that it lives in memory only. An explicit save has no such fallback and throws.
TEST_F(DocumentFixture, UnwritableStorageStillLoadsAndSaveReportsTheFailure) {
  fail = [](FileOperation op, const fs::path&) { return op == FileOperation::WriteFile; };
  LogCapture log;
  EXPECT_EQ(load().note, std::vector<std::string>{"seed"});
  EXPECT_TRUE(log.contains("is kept in memory only"));
  EXPECT_THROW(store.save(info, Notes{{"x"}}), DocumentError);
}

// With neither a candidate folder nor a platform directory the list is empty. Loading still works
// from the resource, but a save has nowhere to go and must report it.
TEST(DocumentStoreTest, NoDirectoryLoadsTheResourceInMemoryAndSaveFails) {
  TempDir temp;
  write_file(temp.path() / "resources" / "Notes.xml", notes_text({"seed"}));
  DataFileStore store({.filesystem_root = temp.path() / "root", .platform_data_path = {}});
  auto prefs = engine::make_memory_prefs();
  engine::TextResources resources(temp.path() / "resources");
  const DocumentInfo info{"Notes.xml", "Notes", kNotesKey, DocumentDirectory::DataDirectory};
  LogCapture log;
  EXPECT_EQ(store.load<Notes>(info, *prefs, resources).note, std::vector<std::string>{"seed"});
  EXPECT_TRUE(log.contains("no persistent data path for Notes.xml"));
  EXPECT_THROW(store.save(info, Notes{{"x"}}), DocumentError);
}

// The data directory is the first entry of the computed list, here the internal folder. The
// platform kind bypasses that order and answers the platform's directory even though another one
// is listed first.
TEST(DocumentStoreTest, EachOwnerUsesItsOwnDirectory) {
  TempDir temp;
  const fs::path internal = temp.path() / kInternal / "files";
  fs::create_directories(internal);
  const fs::path platform = temp.path() / "platform";
  DataFileStore store({.filesystem_root = temp.path(), .platform_data_path = platform, .application_identifier = kApp});
  EXPECT_EQ(store.document_directory(DocumentDirectory::DataDirectory), internal);
  EXPECT_EQ(store.document_directory(DocumentDirectory::PlatformDataDirectory), platform);
}

}  // namespace
}  // namespace core
