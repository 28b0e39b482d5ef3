#pragma once
// Runs a command-line tool from a test (for instance openssl, to check our output against an
// independent implementation). Arguments go straight to the program; no shell is involved.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct ToolRun {
  /// The exit status, or -1 when the program could not be started or did not exit normally.
  int exit_code = -1;
  std::string out;
  std::string err;
};

/// Runs `arguments[0]` (looked up on PATH) with `input` on its standard input and waits for it.
ToolRun run_tool(const std::vector<std::string>& arguments, std::string_view input = {});

/// A fresh folder in the system's temporary directory, removed with everything in it at the end of
/// the scope. Throws when no folder can be made.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "graylock-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Runs the game built with the tests with `--data-dir data_dir` in front of `arguments`.
ToolRun run_graylock(const std::filesystem::path& data_dir, const std::vector<std::string>& arguments);

}  // namespace test_support
