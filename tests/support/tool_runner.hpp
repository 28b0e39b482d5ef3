#pragma once
// Runs a command-line tool from a test (for instance openssl, to check our output against an
// independent implementation). Arguments go straight to the program; no shell is involved.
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

}  // namespace test_support
