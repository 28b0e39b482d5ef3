// A support script played in the real window (off-screen when there is no display): its taps go
// through the window's frames like a player's, and its screenshot step saves the frame drawn.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Plays a script of taps in the game and checks the exit status, the output and the picture the
// script saved. ScopedEnv notes a variable's old state, sets or clears it, and restores that state
// when it goes out of scope, so the guards have to be created before the run and outlive it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because a later setenv may invalidate the pointer from getenv. An
    // empty optional means the variable was unset, which differs from set to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScriptInAWindow, TapsThroughTheWindowAndSavesTheScreenshotsItAsksFor) {
  test_support::TempFolder folder{"graylock-script-window"};
  // With DISPLAY set the driver choice stays as it was, unset included; otherwise the off-screen
  // driver is used.
  ScopedEnv video{"SDL_VIDEODRIVER", std::getenv("DISPLAY") ? std::getenv("SDL_VIDEODRIVER") : "offscreen"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv asan{"ASAN_OPTIONS", "detect_leaks=0"};
  const fs::path shot = folder.path() / "store.png";
  const fs::path script = folder.path() / "steps.txt";
  std::ofstream(script) << "tap NameEntryPanel/ConfirmNameButton\n"
                           "tap WelcomeOffer/ClaimWelcome1Button\n"
                           "tap WelcomeOffer/ClaimWelcome2Button\n"
                           "tap DailyRewardPanel/CloseDailyRewardButton\n"
                           "tap HomePanel/StoreButton\n"
                           "wait 0.5\n"
                           "screenshot " + shot.string() + "\n"
                           "expect-text StorePanel/StoreGold 120\n";  // 20 to start, 100 of the welcome gift
  const auto run = test_support::run_graylock(folder.path() / "data", {"--windowed", "--clock", "2027-01-05T10:00:00Z",
                                                                      "--script", script.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The number is the step's place in the script above, so adding or removing a step before the
  // screenshot changes it.
  EXPECT_NE(run.out.find("script line 7: screenshot"), std::string::npos) << run.out;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "no picture at " << shot;
  stbi_image_free(pixels);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

}  // namespace
