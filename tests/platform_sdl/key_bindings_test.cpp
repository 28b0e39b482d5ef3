// The controls file: the defaults, a save read back, and every way a hand-edited file can be
// wrong, each met with a clear message, the default for what is wrong, and the file untouched.
#include "platform_sdl/key_bindings.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace client {
namespace {

namespace fs = std::filesystem;

// Drives the key bindings through real files in a temporary folder made new for each test. The
// tests of good input go from the defaults through bind and save to load, then compare triggers;
// the tests of bad input write a raw text, load it, and look at the problem list, one binding and
// the bytes left on disk. The bad texts sit in one constant table, and a parameterized fixture
// built on the plain one runs them a row at a time, each with its own folder.
class KeyBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable string; after the
    // call it holds the real folder name.
    std::string name = (fs::temp_directory_path() / "graylock-controls-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
    file_ = dir_ / KeyBindings::kFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before any
  // load. Binary mode keeps the bytes exact for the comparison with read().
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_, file_;
};

TEST_F(KeyBindingsTest, EveryDefaultTriggerHasANameThatReadsBack) {
  const KeyBindings b = KeyBindings::defaults();
  // The casts rely on the actions being numbered from 0 to kActionCount - 1 without gaps.
  for (int i = 0; i < kActionCount; ++i) {
    const Trigger& t = b.trigger(static_cast<Action>(i));
    const std::string name = trigger_name(t);
    ASSERT_FALSE(name.empty()) << action_name(static_cast<Action>(i));
    const auto back = trigger_from_name(name);
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(*back, t) << name;
    EXPECT_EQ(action_from_name(action_name(static_cast<Action>(i))), static_cast<Action>(i));
  }
  EXPECT_EQ(trigger_name(b.trigger(Action::Fire)), "Mouse Left");
  EXPECT_EQ(trigger_name(b.trigger(Action::Run)), "Left Shift");
}

TEST_F(KeyBindingsTest, AMissingFileGivesTheDefaultsWithoutComplaint) {
  std::vector<std::string> problems;
  const KeyBindings b = KeyBindings::load(file_, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(b.trigger(Action::Jump), Trigger::of_key(SDLK_SPACE));
}

TEST_F(KeyBindingsTest, ASavedChangeReadsBack) {
  KeyBindings b = KeyBindings::defaults();
  b.bind(Action::Reload, Trigger::of_key(SDLK_t));
  b.bind(Action::Aim, Trigger::of_mouse(SDL_BUTTON_MIDDLE));
  // The default is false, as the bad-file cases check, so true can only come back by way of the
  // file.
  b.invert_look = true;
  std::string error;
  ASSERT_TRUE(b.save(file_, &error)) << error;
  std::vector<std::string> problems;
  const KeyBindings back = KeyBindings::load(file_, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(back.trigger(Action::Reload), Trigger::of_key(SDLK_t));
  EXPECT_EQ(back.trigger(Action::Aim), Trigger::of_mouse(SDL_BUTTON_MIDDLE));
  EXPECT_TRUE(back.invert_look);
  EXPECT_FALSE(fs::exists(dir_ / "controls.json.tmp"));
}

TEST_F(KeyBindingsTest, ASaveIntoAFolderThatCannotBeWrittenFailsAndSaysWhy) {
  std::string error;
  // A missing parent folder stops the write even for the root user, whom a folder's permissions
  // would not stop.
  EXPECT_FALSE(KeyBindings::defaults().save(dir_ / "no-such-folder" / "controls.json", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

struct BadFile {
  const char* name;
  const char* text;
  const char* message;  // part of the one problem reported
  Action action;        // an action whose binding is checked afterwards
  const char* expected; // its trigger's name
};

// Jump defaults to Space, so "Space" shows a default kept, while "J" beside the unknown "Teleport"
// shows that one bad entry does not cost its good neighbours their effect. The "Fire" row shows
// the same across the two top-level settings.
const BadFile kBadFiles[] = {
    {"NotJson", "{ this is not json", "is not a JSON object", Action::Jump, "Space"},
    {"NotAnObject", "[1, 2, 3]", "is not a JSON object", Action::Jump, "Space"},
    {"BindingsNotAnObject", R"({"bindings": "W"})", "\"bindings\" must be an object", Action::MoveForward, "W"},
    {"UnknownAction", R"({"bindings": {"Teleport": "T", "Jump": "J"}})", "\"Teleport\" is not an action", Action::Jump, "J"},
    {"KeyNotText", R"({"bindings": {"Jump": 32}})", "must be a text", Action::Jump, "Space"},
    {"UnknownKey", R"({"bindings": {"Jump": "Banana"}})", "\"Banana\" (for \"Jump\") is not a key", Action::Jump, "Space"},
    {"InvertNotBool", R"({"invert_look": "yes", "bindings": {"Fire": "Mouse Right"}})", "\"invert_look\" must be true or false",
     Action::Fire, "Mouse Right"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile;
// without it a failing case prints the struct's raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadControlsFile : public KeyBindingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadControlsFile, ReportsTheFaultKeepsTheDefaultAndLeavesTheFileAlone) {
  const BadFile& c = GetParam();
  write(c.text);
  std::vector<std::string> problems;
  const KeyBindings b = KeyBindings::load(file_, &problems);
  // Exactly one fault must give exactly one message, and the check is fatal because problems[0] is
  // read next.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("controls.json"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
  EXPECT_EQ(trigger_name(b.trigger(c.action)), c.expected);
  EXPECT_FALSE(b.invert_look);
  EXPECT_EQ(read(), c.text) << "the player's file is not rewritten";
}

INSTANTIATE_TEST_SUITE_P(Files, BadControlsFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace client
