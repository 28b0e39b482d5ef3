/*
 * Runs a program to its end with its three standard streams tied to temporary files, and hands
 * back its exit status and what it wrote. run_tool writes the input to one file, makes two empty
 * ones, starts the program on them, waits, and only then reads and removes them. run_graylock puts
 * the binary and the data folder in front of the arguments and goes the same way.
 */
#include "support/tool_runner.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace test_support {
namespace {

// Files rather than pipes, so a tool that writes a lot can never block against our reading.
std::string temp_file(std::string_view contents) {
  std::string name = (std::filesystem::temp_directory_path() / "graylock-tool-XXXXXX").string();
  // mkstemp writes the unique name over the X characters in place, so the string must be mutable.
  // The caller gets an empty name when no file could be made.
  const int fd = mkstemp(name.data());
  if (fd < 0) return {};
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fd);
  return name;
}

std::string read_and_remove(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::remove(name.c_str());
  return text.str();
}

}  // namespace

ToolRun run_tool(const std::vector<std::string>& arguments, std::string_view input) {
  ToolRun run;
  if (arguments.empty()) return run;
  const std::string in_name = temp_file(input), out_name = temp_file({}), err_name = temp_file({});

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_name.c_str(), O_RDONLY, 0);
  // The output files already exist, so there is no O_CREAT and the mode of 0 is never applied.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_name.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_name.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which outlives the call. The list must end with a null
  // pointer.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A program ended by a signal fails WIFEXITED, so exit_code keeps its -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::remove(in_name.c_str());
  run.out = read_and_remove(out_name);
  run.err = read_and_remove(err_name);
  return run;
}

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder could be made from " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ToolRun run_graylock(const std::filesystem::path& data_dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {GRAYLOCK_BINARY, "--data-dir", data_dir.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_tool(command);
}

}  // namespace test_support
