#pragma once
// The device service on a desktop (Linux): /proc/meminfo, the network interfaces and xdg-open.
#include "engine/device.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Starts a program from an argument vector (the first element is the program, looked up on PATH)
/// without waiting for it. Returns false, with the error logged, when it could not be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& arguments)>;

/// Starts a program through posix_spawnp: never through a shell, so no address is ever
/// interpreted as a command. Finished children are reaped on later calls.
bool spawn_program(const std::vector<std::string>& arguments);

class DesktopDevice : public Device {
 public:
  /// `launcher` starts the desktop opener; tests pass one that records the argument vector.
  explicit DesktopDevice(ProgramLauncher launcher = spawn_program);

  int memory_megabytes() const override;
  /// ViaLocalArea when an interface other than loopback is up with a usable address; a desktop
  /// never reports a carrier network.
  NetworkReachability network_reachability() const override;

 protected:
  /// Runs `xdg-open <url>`.
  bool launch_url(const std::string& url) override;

 private:
  ProgramLauncher launcher_;
};

/// Megabytes of the MemTotal line of a /proc/meminfo text, or nothing when it has none.
std::optional<int> parse_meminfo_megabytes(std::string_view meminfo);

/// One address of one network interface, as the reachability rule sees it.
struct InterfaceAddress {
  bool up = false;
  bool loopback = false;
  /// An IPv4 or IPv6 address that is not IPv6 link-local (which reaches no further than the cable).
  bool routable_address = false;
};

NetworkReachability reachability_of(std::span<const InterfaceAddress> addresses);

}  // namespace engine
