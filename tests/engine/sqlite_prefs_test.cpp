/*
 * Tests the SQLite-backed preference store through its public interface, and goes around it with
 * raw bytes or direct SQL where a file must look foreign or damaged. The fixture gives a test its
 * own temporary folder and one file path in it. A typical test writes through one store, lets it
 * go out of scope, then opens the file again and checks what comes back. That closing step
 * matters, because a second open of a file still in use is refused. Other tests kill a writing
 * process, or offer files that must be turned away with an error.
 */
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PrefType;

// Binary mode keeps the bytes exact, so two reads can be compared. A file that cannot be opened
// gives an empty string, not an error.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file directly, as another program (or a damaged disk) would.
void raw_exec(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT macros return from this helper alone, so the calling test carries on after a failure
  // here.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied before sqlite3_free releases it, and the database is closed before the
  // check, so failing SQL does not leave the file open.
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Members are built in declaration order, so temp_ must stay above dir_, which is initialised from
// it.
class SqlitePrefsTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "prefs.db"; }
  // The store stays open for as long as the returned pointer lives, so end its scope or reset it
  // before opening the same file again.
  std::unique_ptr<engine::Prefs> open() { return engine::open_sqlite_prefs(file()); }

  test_support::TempDir temp_{"graylock-prefs"};
  fs::path dir_ = temp_.path();
};

// --- Values of every type survive a write and a reopen bit for bit ---------------------------

struct ValueCase {
  // Becomes part of the test's name, so it must be unique and hold just letters and digits.
  const char* label;
  // Selects which of the three value fields below counts; the others keep their defaults.
  PrefType type;
  int int_value = 0;
  float float_value = 0.0f;
  std::string string_value = {};
};

// Edge values for each type. The string with an embedded NUL passes its length, 3, because
// construction from a plain literal would stop at "a". The long string has 200000 characters, more
// than SQLite's largest page of 65536 bytes, so it cannot sit in a single page.
std::vector<ValueCase> value_cases() {
  return {
      {"IntZero", PrefType::Int, 0},
      {"IntMinusOne", PrefType::Int, -1},
      {"IntMin", PrefType::Int, INT_MIN},
      {"IntMax", PrefType::Int, INT_MAX},
      {"FloatVolume", PrefType::Float, 0, 0.4f},
      {"FloatThird", PrefType::Float, 0, 1.0f / 3.0f},
      {"FloatNegativeZero", PrefType::Float, 0, -0.0f},
      {"FloatDenormal", PrefType::Float, 0, std::numeric_limits<float>::denorm_min()},
      {"FloatMax", PrefType::Float, 0, std::numeric_limits<float>::max()},
      {"FloatInfinity", PrefType::Float, 0, std::numeric_limits<float>::infinity()},
      {"FloatMinusInfinity", PrefType::Float, 0, -std::numeric_limits<float>::infinity()},
      {"FloatNaNWithPayload", PrefType::Float, 0, std::bit_cast<float>(0x7fc12345u)},
      {"StringEmpty", PrefType::String, 0, 0.0f, ""},
      {"StringName", PrefType::String, 0, 0.0f, "Player4242"},
      {"StringUnicode", PrefType::String, 0, 0.0f, "Игрок 玩家 \U0001F3AE"},
      {"StringEmbeddedNul", PrefType::String, 0, 0.0f, std::string("a\0b", 3)},
      {"StringSqlText", PrefType::String, 0, 0.0f, "'); DROP TABLE prefs; --"},
      {"StringLong", PrefType::String, 0, 0.0f, std::string(200000, 'x')},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. Failures then show the label instead of a dump of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

class SqlitePrefsValueTest : public SqlitePrefsTest, public ::testing::WithParamInterface<ValueCase> {};

void write_case(engine::Prefs& prefs, const std::string& key, const ValueCase& c) {
  switch (c.type) {
    case PrefType::Int: prefs.set_int(key, c.int_value); break;
    case PrefType::Float: prefs.set_float(key, c.float_value); break;
    case PrefType::String: prefs.set_string(key, c.string_value); break;
  }
}

// Checks the value and that reads with the other two types answer the caller's default.
void expect_case(const engine::Prefs& prefs, const std::string& key, const ValueCase& c) {
  // None of the three defaults occurs among the test values, so a default that comes back cannot
  // be mistaken for a stored value.
  constexpr int kIntDefault = 77;
  constexpr float kFloatDefault = 7.5f;
  const std::string kStringDefault = "fallback";
  ASSERT_TRUE(prefs.has_key(key));
  int i = prefs.get_int(key, kIntDefault);
  float f = prefs.get_float(key, kFloatDefault);
  std::string s = prefs.get_string(key, kStringDefault);
  EXPECT_EQ(i, c.type == PrefType::Int ? c.int_value : kIntDefault);
  // Floats are compared by their bits: == would accept 0.0 for -0.0 and would reject a NaN that
  // came back unchanged.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f),
            std::bit_cast<std::uint32_t>(c.type == PrefType::Float ? c.float_value : kFloatDefault));
  EXPECT_EQ(s, c.type == PrefType::String ? c.string_value : kStringDefault);

  auto entries = prefs.entries();
  // Guards the indexing below, and also shows that reading with the wrong type added no entry.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, key);
  EXPECT_EQ(entries[0].type, c.type);
}

TEST_P(SqlitePrefsValueTest, RoundTripsAcrossReopen) {
  const ValueCase& c = GetParam();
  {
    auto prefs = open();
    write_case(*prefs, "value", c);
    // The first check reads from the store that wrote the value, the second from a new one that
    // has just the file to go by. The inner block closes the first store in between.
    expect_case(*prefs, "value", c);
  }
  auto reopened = open();
  expect_case(*reopened, "value", c);
}

INSTANTIATE_TEST_SUITE_P(Values, SqlitePrefsValueTest, ::testing::ValuesIn(value_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Keys are plain data, whatever they look like ----------------------------------------------

TEST_F(SqlitePrefsTest, OddKeysAreStoredAsPlainKeys) {
  // The keys are all distinct, though some differ merely in case, in a trailing space or in what
  // follows a NUL. A store that folded, trimmed or cut keys would merge two of them and fail the
  // count below.
  const std::vector<std::string> keys = {
      "gold",
      "Gold",  // keys are case-sensitive
      "gold ",
      "",
      " ",
      "it's",
      "\"quoted\"",
      "'); DROP TABLE prefs; --",
      "x' OR '1'='1",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "?1",
      "%s%n",
      "ключ",
      "鍵\U0001F511",
      std::string("a\0b", 3),
      std::string("a\0c", 3),
  };
  {
    auto prefs = open();
    // Values from 100 upwards differ per key and from the -1 default, so both a swapped and a lost
    // key show up.
    for (std::size_t i = 0; i < keys.size(); ++i) prefs->set_int(keys[i], static_cast<int>(i) + 100);
  }
  auto prefs = open();
  EXPECT_EQ(prefs->entries().size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(prefs->get_int(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
  }
  EXPECT_FALSE(prefs->has_key("GOLD"));
  // "a" is what the two keys with a NUL would shrink to if they were cut there.
  EXPECT_FALSE(prefs->has_key("a"));
}

// --- Defaults, replacement, deletion, listing ----------------------------------------------------

TEST_F(SqlitePrefsTest, MissingKeyReadsDefault) {
  auto prefs = open();
  EXPECT_FALSE(prefs->has_key("gold"));
  // With no second argument the fallback is 0, 0.0f or an empty string, depending on the getter.
  EXPECT_EQ(prefs->get_int("gold"), 0);
  EXPECT_EQ(prefs->get_int("gold", 20), 20);
  EXPECT_EQ(prefs->get_float("Music"), 0.0f);
  EXPECT_EQ(prefs->get_float("Music", 0.4f), 0.4f);
  EXPECT_EQ(prefs->get_string("Name"), "");
  EXPECT_EQ(prefs->get_string("Name", "Player"), "Player");
}

TEST_F(SqlitePrefsTest, LastWriteWinsAcrossReopenEvenWhenTypeChanges) {
  {
    auto prefs = open();
    // One key goes from int to float to string and back to int; a write replaces the type along
    // with the value.
    prefs->set_int("k", 5);
    prefs->set_float("k", 2.5f);
    prefs->set_string("k", "text");
    prefs->set_int("k", 9);
    // 0.0 and -0.0 compare equal, but the later one must still be what is stored.
    prefs->set_float("zero", 0.0f);
    prefs->set_float("zero", -0.0f);
    prefs->set_string("s", "a");
    prefs->set_string("s", "");
  }
  auto prefs = open();
  EXPECT_EQ(prefs->get_int("k"), 9);
  // The answer must be the default 1.0, not the 2.5 written earlier under the same key.
  EXPECT_EQ(prefs->get_float("k", 1.0f), 1.0f);
  EXPECT_EQ(prefs->get_string("k", "none"), "none");
  // The default 1.0 has no sign bit, so a missing key would fail here as well as a stored +0.0.
  EXPECT_TRUE(std::signbit(prefs->get_float("zero", 1.0f)));
  // An empty string is a stored value, distinct from a missing key.
  EXPECT_TRUE(prefs->has_key("s"));
  EXPECT_EQ(prefs->get_string("s", "none"), "");
}

TEST_F(SqlitePrefsTest, DeletedKeysStayDeletedAcrossReopen) {
  {
    auto prefs = open();
    prefs->set_string("LastTime", "then");
    prefs->set_string("NextTime", "later");
    prefs->set_int("gold", 20);
    prefs->delete_key("LastTime");
    // Deleting a key that does not exist is not an error.
    prefs->delete_key("never-written");
    EXPECT_FALSE(prefs->has_key("LastTime"));
    EXPECT_EQ(prefs->get_string("LastTime", "default"), "default");
  }
  {
    auto prefs = open();
    EXPECT_FALSE(prefs->has_key("LastTime"));
    EXPECT_EQ(prefs->get_string("NextTime"), "later");
    EXPECT_EQ(prefs->get_int("gold"), 20);
    prefs->delete_all();
    EXPECT_TRUE(prefs->entries().empty());
    // Written after delete_all, so the reopened file must hold this key alone: the deletion has to
    // reach the file, and must not take the later write with it.
    prefs->set_int("after", 1);
  }
  auto prefs = open();
  ASSERT_EQ(prefs->entries().size(), 1u);
  EXPECT_EQ(prefs->get_int("after"), 1);
}

TEST_F(SqlitePrefsTest, EntriesAreSortedByKey) {
  {
    auto prefs = open();
    // Written in the order b, c, a, so insertion order cannot pass for sorted order.
    prefs->set_string("b", "two");
    prefs->set_float("c", 3.0f);
    prefs->set_int("a", 1);
  }
  // The temporary store closes at the end of this statement; entries is a copy and outlives it.
  auto entries = open()->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].type, PrefType::Int);
  EXPECT_EQ(entries[0].int_value, 1);
  EXPECT_EQ(entries[1].key, "b");
  EXPECT_EQ(entries[1].type, PrefType::String);
  EXPECT_EQ(entries[1].string_value, "two");
  EXPECT_EQ(entries[2].key, "c");
  EXPECT_EQ(entries[2].type, PrefType::Float);
  EXPECT_EQ(entries[2].float_value, 3.0f);
}

// --- Durability: a write that returned survives the process being killed ---------------------

bool read_report(int fd, std::int32_t& value) {
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  // A read from a pipe may deliver fewer bytes than asked for, so this loops until the whole
  // integer has arrived. End of file and an error both return false, and value must then be
  // ignored.
  while (got < sizeof value) {
    ssize_t n = read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// A forked child writes without end and reports each index through a pipe. The parent kills it
// after enough reports, then checks that every reported index is in the file.
TEST_F(SqlitePrefsTest, ReturnedWritesSurviveSigkill) {
  // Several rounds on the same file, so a round also recovers the log the previous kill left.
  for (int round : {0, 1, 2}) {
    // The rounds wait for 50, 200 and 350 reports, so the kill comes at different lengths of the
    // log.
    const std::size_t kill_after = 50 + 150 * static_cast<std::size_t>(round);
    // Separate prefixes stop values from an earlier round from satisfying a later one.
    const std::string prefix = "round" + std::to_string(round) + "-";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must not return into GoogleTest, or the remaining tests would run twice. It leaves
    // through _exit, which skips exit handlers and buffers inherited from the parent, or it is
    // killed.
    if (pid == 0) {
      close(fds[0]);
      try {
        auto prefs = open();
        for (std::int32_t i = 0;; ++i) {
          prefs->set_int(prefix + std::to_string(i), i);
          prefs->set_string(prefix + "last", std::to_string(i));
          // Sent after both writes have returned, so an index in the pipe proves that its two keys
          // were accepted. Reporting earlier would break the test's claim.
          if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
        }
      } catch (...) {
        _exit(3);
      }
    }
    // Without this the parent would itself hold a write end open, and the draining loop after the
    // kill would wait forever for the end of the pipe.
    close(fds[1]);
    std::vector<std::int32_t> reported;
    std::int32_t value = 0;
    while (reported.size() < kill_after && read_report(fds[0], value)) reported.push_back(value);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child to be gone also matters for the open below, which is refused while
    // another store has the file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Reports already in the pipe were sent after their write returned, so they count too.
    while (read_report(fds[0], value)) reported.push_back(value);
    close(fds[0]);
    // Exit code 2 means a failed report and 3 an exception in the child; either would make the
    // kill meaningless.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_GE(reported.size(), kill_after);

    auto prefs = open();
    for (std::int32_t i : reported) {
      ASSERT_EQ(prefs->get_int(prefix + std::to_string(i), -1), i) << "round " << round;
    }
    // The child may be killed between saving "last" and reporting it. If it saved 57 but reported
    // no further than 56, the file is rightly ahead, hence at least and not equal.
    EXPECT_GE(std::stoi(prefs->get_string(prefix + "last", "-1")), reported.back());
  }
}

// --- Files that are not a store of ours are refused, and left as they were ------------------

struct BadFileCase {
  // Names the test, and the label "MissingFolder" also changes the target path in the test body.
  const char* label;
  // Puts the unsuitable file at the given path, where nothing exists yet.
  std::function<void(const fs::path& file)> make;
  const char* expected;  // part of the error text
};

std::vector<BadFileCase> bad_file_cases() {
  return {
      {"Garbage",
       [](const fs::path& f) {
         // A fixed formula gives the same bytes on every run. The first byte is 13, so the file
         // does not begin with SQLite's "SQLite format 3" header.
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
         write_bytes(f, bytes);
       },
       "not a saved-key store"},
      {"TextFile", [](const fs::path& f) { write_bytes(f, "gold=20\nMusic=0.4\n"); }, "not a saved-key store"},
      {"OtherProgramsDatabase",
       [](const fs::path& f) { raw_exec(f, "CREATE TABLE settings(name TEXT, value TEXT)"); },
       "not a saved-key store of this game"},
      {"TableNamedLikeOurs",
       [](const fs::path& f) { raw_exec(f, "CREATE TABLE prefs(key TEXT, type INTEGER, value)"); },
       "not a saved-key store of this game"},
      {"NewerVersion",
       [](const fs::path& f) {
         // The temporary store closes at the end of this line, before raw SQL touches the file.
         engine::open_sqlite_prefs(f)->set_int("gold", 20);
         raw_exec(f, "PRAGMA user_version=99");
       },
       "newer version"},
      {"Directory", [](const fs::path& f) { fs::create_directory(f); }, "is a directory"},
      {"MissingFolder", [](const fs::path&) {}, "cannot open"},
  };
}

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.label; }

class SqlitePrefsBadFileTest : public SqlitePrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SqlitePrefsBadFileTest, RefusedWithErrorNamingTheFile) {
  const BadFileCase& c = GetParam();
  // For this one case the parent folder is never created, so the open itself has to fail.
  fs::path target = std::string(c.label) == "MissingFolder" ? dir_ / "missing" / "prefs.db" : file();
  c.make(target);
  // Directories and missing paths are not regular files and leave this empty; the comparison at
  // the end skips them too.
  std::string before = fs::is_regular_file(target) ? read_bytes(target) : "";
  try {
    engine::open_sqlite_prefs(target);
    // Records a failure and returns; it does not throw, so the handler below does not swallow it.
    FAIL() << "opened a file that is not ours";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
  }
  if (fs::is_regular_file(target)) {
    EXPECT_EQ(read_bytes(target), before) << "the refused file was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SqlitePrefsBadFileTest, ::testing::ValuesIn(bad_file_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SqlitePrefsTest, DamagedStoreIsRefused) {
  {
    auto prefs = open();
    // 400 values of 100 characters are at least 40000 bytes, well above the four pages of 4096
    // that the size check asks for.
    for (int i = 0; i < 400; ++i) prefs->set_string("key" + std::to_string(i), std::string(100, 'v'));
  }
  std::string bytes = read_bytes(file());
  // The wipe covers bytes 8192 to 12287, which must lie inside the file. The first page with the
  // SQLite header stays intact, so the file still looks like a database and the error has to come
  // from its content.
  ASSERT_GT(bytes.size(), 4u * 4096u);
  // Wipe one page in the middle, as a bad sector would.
  std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xff');
  write_bytes(file(), bytes);
  try {
    open();
    FAIL() << "opened a damaged store";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
  }
}

TEST_F(SqlitePrefsTest, SecondOpenWhileInUseIsRefused) {
  auto first = open();
  first->set_int("gold", 20);
  try {
    open();
    FAIL() << "two stores opened the same file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  // The refused attempt must leave the first store working.
  first->set_int("gold", 21);
  // Releases the file, so the next open succeeds and reads 21 from disk.
  first.reset();
  EXPECT_EQ(open()->get_int("gold"), 21);
}

TEST_F(SqlitePrefsTest, UnreadableRowIsSkippedAndKeptInTheFile) {
  open()->set_int("gold", 20);
  // Switching off CHECK constraints for this connection lets in a row whose type, 7, the store
  // cannot read.
  raw_exec(file(),
           "PRAGMA ignore_check_constraints=ON;"
           "INSERT INTO prefs(key, type, value) VALUES('odd', 7, 'x')");
  // Must exist before the open, since the skipped row is logged while the store loads.
  engine::log::Capture capture;
  {
    auto prefs = open();
    EXPECT_TRUE(capture.contains("skipped key \"odd\""));
    EXPECT_FALSE(prefs->has_key("odd"));
    EXPECT_EQ(prefs->get_int("gold"), 20);
    // Saving another key must not rewrite the table without the odd row.
    prefs->set_int("gold", 30);
  }
  // The store hides the row, so SQLite is asked directly once the store has closed.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type FROM prefs WHERE key = 'odd'", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 7);
  // sqlite3_close refuses to close a connection that still has an open statement, so the statement
  // goes first.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace
