// The file operations seam: the fault plan fails exactly the operations it is told to, and a
// damaged file is kept aside under a dated name that never overwrites an earlier one.
#include "engine/fault_plan.hpp"
#include "engine/file_io.hpp"

#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::IoOperation;

// GoogleTest builds a new fixture object for each test, so the files and counts of one test never
// reach another.
class FileIoTest : public ::testing::Test {
 protected:
  // Writes, syncs and renames one file through `io`; the errno of the first failure, or 0.
  static int save(engine::FileIo& io, const fs::path& file, const std::string& text) {
    // The suffix is appended to the whole name, so "f2" becomes "f2.tmp". The OnlyMatchingPaths
    // case below relies on that spelling to single out one save.
    fs::path temporary = file;
    temporary += ".tmp";
    const int fd = io.open(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return errno;
    int error = 0;
    // The short circuit skips the sync after a failed write, so errno still belongs to the first
    // failure. It is copied before close(), which may change it.
    if (io.write_all(fd, text, temporary) != 0 || io.fsync(fd, temporary) != 0) error = errno;
    ::close(fd);
    // The rename waits for a clean write and sync, so the final name never appears over a
    // half-written file. After a failure the temporary is left in place.
    if (error == 0 && io.rename(temporary, file) != 0) error = errno;
    return error;
  }

  // Must stay above dir_, which is initialised from it; members are built in declaration order.
  test_support::TempDir temp_{"graylock-io"};
  fs::path dir_ = temp_.path();
};

TEST_F(FileIoTest, TheSystemsCallsWriteTheFile) {
  EXPECT_EQ(save(engine::FileIo::system(), dir_ / "a.txt", "hello"), 0);
  std::ifstream in(dir_ / "a.txt");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "hello");
}

struct PlanCase {
  const char* name;
  engine::FaultPlan::Rule rule;
  // Zero means the save went through; otherwise the value is the errno that save() returned.
  std::vector<int> errors;  // the result of each of four saves
};

class FaultPlanTest : public FileIoTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(FaultPlanTest, FailsTheChosenOperations) {
  engine::FaultPlan plan(GetParam().rule);
  std::vector<int> errors;
  // One plan serves all four saves, so its count runs on from save to save. Each save has its own
  // file name, from f0 to f3.
  for (int i = 0; i < 4; ++i) errors.push_back(save(plan, dir_ / ("f" + std::to_string(i)), "data"));
  EXPECT_EQ(errors, GetParam().errors);
  // The rules that keep failing would refuse this fifth save too if the plan were still armed.
  plan.disarm();
  EXPECT_EQ(save(plan, dir_ / "after", "data"), 0) << "space came back";
}

// In AnyOperationFromTheSixthOn, the first save uses operations 1 to 4, the second opens as 5 and
// fails its write as 6, and the later saves fail at once on open. In OnlyMatchingPaths, save 3
// succeeds although the rule keeps failing, because "f3.tmp" does not match.
INSTANTIATE_TEST_SUITE_P(
    Rules, FaultPlanTest,
    ::testing::Values(
        // Each save is open, write, sync, rename: four operations.
        PlanCase{"SecondWriteFullDisk", {IoOperation::Write, 2, ENOSPC}, {0, ENOSPC, 0, 0}},
        PlanCase{"FirstSyncIoError", {IoOperation::Sync, 1, EIO}, {EIO, 0, 0, 0}},
        PlanCase{"ThirdRenameReadOnly", {IoOperation::Rename, 3, EROFS}, {0, 0, EROFS, 0}},
        PlanCase{"OpenFromTheSecondOn", {IoOperation::Open, 2, EROFS, true}, {0, EROFS, EROFS, EROFS}},
        PlanCase{"AnyOperationFromTheSixthOn", {std::nullopt, 6, EIO, true}, {0, EIO, EIO, EIO}},
        PlanCase{"OnlyMatchingPaths", {IoOperation::Write, 1, ENOSPC, true, "f2.tmp"}, {0, 0, ENOSPC, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileIoTest, ThePlanCountsWhatItSawAndFailed) {
  // Each save here opens and then fails its write, so six operations run in all. The expected
  // count of 3 shows that seen() counts just the writes the rule is about.
  engine::FaultPlan plan({IoOperation::Write, 1, ENOSPC, true});
  for (int i = 0; i < 3; ++i) save(plan, dir_ / ("f" + std::to_string(i)), "data");
  EXPECT_EQ(plan.seen(), 3);
  EXPECT_EQ(plan.failed(), 3);
}

TEST(IoErrorText, NamesTheCauseInPlainWords) {
  EXPECT_EQ(engine::describe_io_error(ENOSPC), "the disk is full");
  EXPECT_EQ(engine::describe_io_error(EDQUOT), "the disk is full");
  EXPECT_EQ(engine::describe_io_error(EROFS), "the storage is read-only");
  // Only part of the EIO text is checked, so the rest of the message can change without breaking
  // this test.
  EXPECT_NE(engine::describe_io_error(EIO).find("the storage cannot be written"), std::string::npos);
}

TEST_F(FileIoTest, ADamagedFileIsKeptUnderADatedNameThatNeverOverwritesAnother) {
  using namespace std::chrono;
  // A fixed moment, 3:04:05 on 2 January 2025, gives the stamp 20250102-030405 whatever the clock
  // says when the test runs.
  const auto when = sys_days{year{2025} / 1 / 2} + hours{3} + minutes{4} + seconds{5};
  EXPECT_EQ(engine::damaged_file_name(dir_ / "Missions.xml", when), dir_ / "Missions.xml.damaged-20250102-030405");

  std::vector<fs::path> kept;
  for (int i = 0; i < 3; ++i) {
    std::ofstream(dir_ / "Missions.xml") << "damage " << i;
    // The same moment is passed every time, which forces a name clash; the second file gets "-2"
    // and the third "-3". The stream above is a temporary, so it is closed and flushed before the
    // file is moved.
    kept.push_back(engine::keep_damaged_file(engine::FileIo::system(), dir_ / "Missions.xml", when));
  }
  EXPECT_EQ(kept, (std::vector<fs::path>{dir_ / "Missions.xml.damaged-20250102-030405",
                                         dir_ / "Missions.xml.damaged-20250102-030405-2",
                                         dir_ / "Missions.xml.damaged-20250102-030405-3"}));
  // Reading the texts back proves that each name still holds its own damage, which the names alone
  // would not show.
  for (int i = 0; i < 3; ++i) {
    std::ifstream in(kept[static_cast<std::size_t>(i)]);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "damage " + std::to_string(i));
  }
  EXPECT_FALSE(fs::exists(dir_ / "Missions.xml"));

  // The rule fails the first rename alone, so a second attempt under another name would succeed.
  // The empty path expected below shows that the refusal is reported instead.
  engine::FaultPlan read_only({IoOperation::Rename, 1, EROFS});
  std::ofstream(dir_ / "Weapons.xml") << "damage";
  EXPECT_EQ(engine::keep_damaged_file(read_only, dir_ / "Weapons.xml", when), fs::path());
  EXPECT_TRUE(fs::exists(dir_ / "Weapons.xml")) << "a refused rename leaves the file where it was";
}

}  // namespace
