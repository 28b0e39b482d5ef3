/*
 * Runs programs as child processes and relays UDP datagrams over loopback with chosen loss and
 * delay. A Process starts its child in the constructor and sends its output to two files, which
 * the reading methods load afresh on each call. Waiting and stopping poll through running(), the
 * one place where the child's exit is collected. A LossyRelay binds its port, then handles all
 * traffic on its own thread until the destructor stops and joins it.
 */
#include "support/net_processes.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

// POSIX leaves this declaration to the program; it is passed on so that children inherit the
// environment.
extern char** environ;

namespace net_test {
namespace {

// Steady time, so a change of the system clock cannot stretch or cut a timeout.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A file that cannot be opened reads as empty text.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int bound_port(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Binding to port 0 lets the system choose. The socket is closed before returning so that the
// caller can bind the port, which is not reserved in the meantime.
int free_port(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  const int port = bound_port(fd);
  close(fd);
  return port;
}

}  // namespace

std::string graylock_binary() {
#ifdef GRAYLOCK_BINARY
  return GRAYLOCK_BINARY;
#else
  // A bare name works because posix_spawnp searches PATH.
  return "graylock";
#endif
}

std::string server_binary() {
#ifdef GRAYLOCK_SERVER_BINARY
  return GRAYLOCK_SERVER_BINARY;
#else
  return "graylock-server";
#endif
}

int free_udp_port() { return free_port(SOCK_DGRAM); }
int free_tcp_port() { return free_port(SOCK_STREAM); }

// The arguments begin with the program itself and must not be empty. Existing files of the same
// name are truncated, so processes sharing a folder need different names.
Process::Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder, const std::string& name)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // With -1, running() answers false and wait() answers -1.
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() { stop(); }

bool Process::running() {
  if (pid_ < 0 || ended_) return false;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == pid_) {
    // Remembered because an exited child can be collected only once.
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return true;
}

// Gives the exit code, or -1 after a timeout, a failed start or an end by signal.
int Process::wait(double seconds) {
  const double end = now() + seconds;
  while (running() && now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ended_ ? status_ : -1;
}

void Process::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  // As -1 can also mean an end by signal, running() decides whether to kill.
  if (wait(3.0) == -1 && running()) {
    kill(pid_, SIGKILL);
    wait(3.0);
  }
}

std::string Process::out() const { return read_file(out_); }
std::string Process::err() const { return read_file(err_); }

// Parses only the last line, ignoring newlines at the end: "ready\n{}\n" gives {}. Text that is
// not JSON gives a discarded value, not an exception.
nlohmann::json Process::result() const {
  std::string text = out();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t start = text.rfind('\n');
  return nlohmann::json::parse(start == std::string::npos ? text : text.substr(start + 1), nullptr, false);
}

bool Process::wait_for_text(const std::string& text, double seconds) {
  const double end = now() + seconds;
  while (now() < end) {
    if (err().find(text) != std::string::npos || out().find(text) != std::string::npos) return true;
    if (!running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

LossyRelay::LossyRelay(int server_port, double loss, double delay, unsigned seed)
    : server_port_(server_port), loss_(loss), delay_(delay), seed_(seed) {
  socket_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  port_ = bound_port(socket_);
  // Started last, as run() uses the bound socket.
  thread_ = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay() {
  stop_ = true;
  // Joined before the socket is closed, since the thread may still be polling it.
  thread_.join();
  close(socket_);
}

void LossyRelay::run() {
  struct Datagram {
    double due;
    int from_socket;
    sockaddr_in to;
    std::vector<char> data;
  };
  std::mt19937 random(seed_);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::deque<Datagram> queue;  // one delay for all, so the queue stays in order of being due
  std::map<std::uint64_t, int> upstream;  // a client's address -> its own socket to the server
  std::map<int, sockaddr_in> client_of;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(static_cast<std::uint16_t>(server_port_));
  std::vector<char> buffer(65536);
  while (!stop_) {
    std::vector<pollfd> fds{{socket_, POLLIN, 0}};
    for (const auto& [key, fd] : upstream) fds.push_back({fd, POLLIN, 0});
    // The 1 ms limit lets delayed datagrams leave on time and stop_ be noticed without traffic.
    poll(fds.data(), fds.size(), 1);
    const double t = now();
    for (const pollfd& p : fds) {
      if (!(p.revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(p.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      Datagram d{t + delay_, -1, {}, std::vector<char>(buffer.begin(), buffer.begin() + n)};
      if (p.fd == socket_) {
        // The 32-bit address sits above the 16-bit port, so each client gets a distinct key.
        const std::uint64_t key = (static_cast<std::uint64_t>(from.sin_addr.s_addr) << 16) | from.sin_port;
        auto it = upstream.find(key);
        if (it == upstream.end()) {
          // A socket per client gives each its own address towards the server, so replies find
          // their way back.
          const int fd = socket(AF_INET, SOCK_DGRAM, 0);
          sockaddr_in any{};
          any.sin_family = AF_INET;
          any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
          it = upstream.emplace(key, fd).first;
          client_of[fd] = from;
        }
        d.from_socket = it->second;
        d.to = server;
      } else {
        d.from_socket = socket_;
        d.to = client_of[p.fd];
      }
      // Applies in both directions; a loss of 0 drops nothing and 1 drops everything, as the draw
      // stays below 1.
      if (chance(random) < loss_) {
        ++dropped_;
        continue;
      }
      queue.push_back(std::move(d));
    }
    while (!queue.empty() && queue.front().due <= t) {
      const Datagram& d = queue.front();
      sendto(d.from_socket, d.data.data(), d.data.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
      ++forwarded_;
      queue.pop_front();
    }
  }
  for (const auto& [key, fd] : upstream) close(fd);
}

}  // namespace net_test
