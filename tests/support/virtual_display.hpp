#pragma once
// A virtual X display for tests that drive the real window through SDL's X11 driver: starts Xvfb
// on a display number it picks itself (so tests running side by side never collide) and points
// DISPLAY and SDL_VIDEODRIVER at it for the life of the object. Without Xvfb, or when it does not
// come up, the window falls back to SDL's off-screen driver.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

class VirtualDisplay {
 public:
  /// Screens of this size (pixels, 24-bit colour).
  explicit VirtualDisplay(int width = 1280, int height = 720) {
    remember("DISPLAY", old_display_);
    remember("SDL_VIDEODRIVER", old_driver_);
    if (start(width, height)) {
      setenv("DISPLAY", (":" + std::to_string(number_)).c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    } else {
      unsetenv("DISPLAY");
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    restore("DISPLAY", old_display_);
    restore("SDL_VIDEODRIVER", old_driver_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  /// True when the window goes to Xvfb through the X11 driver (false: the off-screen driver).
  bool x11() const { return pid_ > 0; }
  /// Why there is no X display, when there is none.
  const std::string& why_not() const { return why_not_; }

 private:
  static void remember(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

  bool start(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
      why_not_ = "no pipe";
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      why_not_ = "no fork";
      return false;
    }
    if (pid == 0) {
      // The server goes with the test, even one that crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
      }
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pid_ = pid;
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&ready, 1, 15000) > 0) {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      why_not_ = "Xvfb did not start";
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return false;
    }
    number_ = std::stoi(number);
    return true;
  }

  pid_t pid_ = -1;
  int number_ = -1;
  std::string why_not_;
  std::optional<std::string> old_display_, old_driver_;
};

}  // namespace test_support
