/*
 * Answers questions about memory and network on Linux and starts outside programs without waiting
 * for them. Memory is read from /proc/meminfo, with sysconf as the fallback; reachability comes
 * from copying the system's interface list into plain records and applying one rule to them. An
 * address to open goes to the launcher as an argument vector. The default launcher keeps the ids
 * of its children in one static list, and each new call first collects those that have exited.
 */
#include "engine/desktop_device.hpp"

#include "engine/log.hpp"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace engine {
namespace {

// Children started by spawn_program that have not been reaped yet (main thread only).
std::vector<pid_t>& started_children() {
  static std::vector<pid_t> children;
  return children;
}

void reap_finished_children() {
  auto& children = started_children();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    // Asks for one pid at a time, so the exit status of children started elsewhere in the process
    // is left to their owners.
    const pid_t result = waitpid(pid, &status, WNOHANG);
    // A result of 0 means the child still runs and stays listed. ECHILD means there is nothing
    // left to wait for, so keeping the entry would be pointless.
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool spawn_program(const std::vector<std::string>& arguments) {
  reap_finished_children();
  if (arguments.empty() || arguments.front().empty()) {
    log::error("cannot start a program: no program named");
    return false;
  }
  // The array must end in a null pointer. Its entries point into the strings of `arguments`, which
  // outlive the call.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The opener must not read the game's terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (error != 0) {
    log::error("cannot start {}: {}", arguments.front(), std::strerror(error));
    return false;
  }
  // Remembered for a later reap; without it the exited child would stay a zombie while the game
  // runs. Success means only that the program started, not that it did its work.
  started_children().push_back(pid);
  return true;
}

DesktopDevice::DesktopDevice(ProgramLauncher launcher) : launcher_(std::move(launcher)) {}

int DesktopDevice::memory_megabytes() const {
  std::ifstream file("/proc/meminfo");
  std::stringstream text;
  text << file.rdbuf();
  // If the file cannot be opened, the text is empty, the parse gives nothing and the sysconf route
  // takes over.
  if (auto megabytes = parse_meminfo_megabytes(text.str())) return *megabytes;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0)
    return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
  log::error("cannot find out the memory size of this device");
  return 0;
}

NetworkReachability DesktopDevice::network_reachability() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    log::error("cannot list the network interfaces: {}", std::strerror(errno));
    return NetworkReachability::NotReachable;
  }
  std::vector<InterfaceAddress> addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may be listed without an address, so this must come before the family is read.
    if (entry->ifa_addr == nullptr) continue;
    InterfaceAddress address;
    // IFF_UP alone says the interface is switched on; IFF_RUNNING adds that it is operational.
    address.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
    address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    if (entry->ifa_addr->sa_family == AF_INET) {
      address.routable_address = true;
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      address.routable_address = !IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
    }
    // Other families, such as AF_PACKET, keep routable_address false, so the rule passes over
    // them.
    addresses.push_back(address);
  }
  freeifaddrs(list);
  return reachability_of(addresses);
}

bool DesktopDevice::launch_url(const std::string& url) {
  return launcher_({"xdg-open", url});
}

std::optional<int> parse_meminfo_megabytes(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemTotal:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    std::size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    // On a last line without a newline this lands one past the end, which stops the loop.
    at = end + 1;
    if (!line.starts_with(kKey)) continue;
    line = trim(line.substr(kKey.size()));
    long long kilobytes = 0;
    // "MemTotal: 16315408 kB" leaves 16315408 here and " kB" as the rest; divided by 1024 and
    // rounded down, that makes 15933. An empty, non-numeric or overflowing value sets the error.
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    if (error != std::errc() || kilobytes < 0) return std::nullopt;
    const std::string_view unit = trim(std::string_view(rest, line.data() + line.size() - rest));
    if (unit != "kB") return std::nullopt;
    return static_cast<int>(std::min<long long>(kilobytes / 1024, INT32_MAX));
  }
  return std::nullopt;
}

NetworkReachability reachability_of(std::span<const InterfaceAddress> addresses) {
  // One single address has to meet all three conditions; they are not pooled across entries. An
  // empty list is not reachable.
  for (const InterfaceAddress& address : addresses)
    if (address.up && !address.loopback && address.routable_address) return NetworkReachability::ViaLocalArea;
  return NetworkReachability::NotReachable;
}

}  // namespace engine
