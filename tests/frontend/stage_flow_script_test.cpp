// The title screen set's support script (tests/support/stage_flow_script.txt) played through the
// pointer routing: title, stage map, a stage's pop-up and back to the title, in process and, with
// --scene, as the game itself runs it.
#include "stage_screens_fixture.hpp"

#include "autoplay/script/script_player.hpp"
#include "autoplay/script/script_steps.hpp"
#include "support/tool_runner.hpp"

#include <fstream>
#include <sstream>
#include <variant>

namespace stage_test {
namespace {

namespace script = autoplay::script;

// Built from the source folder given at compile time, so the script is not looked for relative to
// the folder the tests are started in.
const std::filesystem::path kScript = std::filesystem::path(GRAYLOCK_SOURCE_DIR) / "tests/support/stage_flow_script.txt";

// Returns the script's steps. A script that cannot be read into steps is reported as a failure
// with its line and gives an empty list, so the caller must check for that before playing it.
std::vector<script::ScriptStep> read_steps() {
  std::ifstream in(kScript);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = script::parse_script(text.str());
  if (auto* error = std::get_if<script::ScriptError>(&parsed))
    ADD_FAILURE() << kScript << " line " << error->line << ": " << error->message;
  auto* steps = std::get_if<std::vector<script::ScriptStep>>(&parsed);
  return steps ? *steps : std::vector<script::ScriptStep>{};
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class StageFlowScript : public StageScreens {};

TEST_F(StageFlowScript, WalksFromTheTitleToAStageAndBack) {
  const std::vector<script::ScriptStep> steps = read_steps();
  ASSERT_FALSE(steps.empty());
  std::vector<std::string> lines;
  // The title is opened before the player is installed, because the first step expects that
  // screen. Opening also clears the build counts, so the title counted at the end is the one from
  // the way back.
  open(GlobalDefines::kTitle);
  script::ScriptPlayer& player = script::ScriptPlayer::install(engine_, steps, [&](const std::string& l) { lines.push_back(l); });
  // The limit is 3600 frames, one minute at 60 frames a second, so a script that never ends fails
  // here and does not hang.
  ASSERT_TRUE(runner_.run_until([&] { return player.done(); }, 60 * 60));
  // The player's lines are joined for the failure message, to show how far the script came.
  std::string said;
  for (const auto& l : lines) said += l + "\n";
  ASSERT_EQ(player.state(), script::ScriptPlayer::State::Passed) << player.failure() << "\n" << said;
  EXPECT_EQ(scene(), GlobalDefines::kTitle);
  EXPECT_EQ(builds(GlobalDefines::kStage), 1) << "the stage map opened once";
  EXPECT_EQ(builds(GlobalDefines::kTitle), 1) << "and the title once on the way back";
}

TEST(StageFlowCli, TheGamePlaysTheScriptFromTheNamedScene) {
  test_support::TempFolder folder{"graylock-stage-flow"};
  // The data folder lies inside a temporary one, so the run neither reads nor changes a player's
  // own data.
  const auto run = test_support::run_graylock(folder.path() / "data", {"--scene", GlobalDefines::kTitle, "--script", kScript.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("script: all"), std::string::npos) << run.out;
}

TEST(StageFlowCli, AScriptThatExpectsTheWrongScreenFails) {
  test_support::TempFolder folder{"graylock-stage-flow"};
  const auto script_file = folder.path() / "wrong.txt";
  std::ofstream(script_file) << "wait 0.5\nexpect-text TopBar/Title SELECT STAGE\n";
  const auto run = test_support::run_graylock(folder.path() / "data", {"--scene", GlobalDefines::kTitle, "--script", script_file.string()});
  EXPECT_EQ(run.exit_code, script::ScriptPlayer::kFailedStatus) << run.err << run.out;
  EXPECT_NE(run.out.find("script line 2"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace stage_test
