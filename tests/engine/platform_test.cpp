#include "engine/platform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, FollowsTheXdgRules) {
  const struct { const char* xdg; const char* home; const char* expected; } cases[] = {
      {"/srv/data", "/home/ann", "/srv/data/com.graylock.operative"},
      {nullptr, "/home/ann", "/home/ann/.local/share/com.graylock.operative"},
      {"", "/home/ann", "/home/ann/.local/share/com.graylock.operative"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/com.graylock.operative"},  // relative is ignored
  };
  for (const auto& c : cases) EXPECT_EQ(engine::resolve_data_directory(c.xdg, c.home), fs::path(c.expected));
  // With no usable HOME the account's home directory stands in.
  EXPECT_TRUE(engine::resolve_data_directory(nullptr, "not/absolute").is_absolute());
}

// Points XDG_DATA_HOME at a fresh folder for the test and puts the old value back afterwards.
class DataDirectoryOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    root_ = fs::temp_directory_path() / ("graylock-platform-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    fs::remove_all(root_);
  }
  fs::path root_;
  std::optional<std::string> saved_;
};

TEST_F(DataDirectoryOnDisk, IsCreatedWhenMissing) {
  const fs::path directory = engine::platform_data_directory();
  EXPECT_EQ(directory, root_ / "com.graylock.operative");
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_EQ(engine::platform_data_directory(), directory);  // a second call finds it in place
}

}  // namespace
