#pragma once
// What the multi-process tests stand on: programs started in the background with their output
// kept, free loopback ports, and a relay that loses and delays datagrams between a client and a
// server, all on this machine's loopback.
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

/// A program running in the background; its standard output and error go to files, and it is
/// stopped (SIGTERM, then SIGKILL) when this goes.
class Process {
 public:
  Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder, const std::string& name);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool running();
  /// Waits up to `seconds` for the program to end; answers its exit status (-1 if it did not end).
  int wait(double seconds);
  void stop();
  std::string out() const;
  std::string err() const;
  /// The last line of standard output as JSON (null when it is not JSON).
  nlohmann::json result() const;
  /// Waits until standard error (or output) holds `text`; answers whether it did in time.
  bool wait_for_text(const std::string& text, double seconds);

 private:
  int pid_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::filesystem::path out_, err_;
};

/// A UDP port on 127.0.0.1 that nothing listens on now.
int free_udp_port();
/// A TCP port on 127.0.0.1 that nothing listens on now.
int free_tcp_port();

/// Forwards datagrams between clients (who send to its port) and a server, dropping `loss` of
/// them and holding each for `delay` seconds, in each direction. Runs on a thread of its own.
class LossyRelay {
 public:
  LossyRelay(int server_port, double loss, double delay, unsigned seed = 1);
  ~LossyRelay();
  int port() const { return port_; }
  std::uint64_t dropped() const { return dropped_; }
  std::uint64_t forwarded() const { return forwarded_; }

 private:
  void run();
  int server_port_;
  double loss_, delay_;
  unsigned seed_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> dropped_{0}, forwarded_{0};
  std::thread thread_;
};

std::string graylock_binary();
std::string server_binary();

}  // namespace net_test
