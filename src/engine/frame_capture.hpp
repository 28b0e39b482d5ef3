#pragma once
// Screenshots asked for by the game (a support script): the game asks for the next drawn frame to
// be saved to a file, and the client, when there is one, saves it after drawing. Headless, nothing
// draws, so nothing can be saved; `available` says which it is.
#include "engine/subsystem.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Engine;

class FrameCapture final : public Subsystem {
 public:
  /// The engine's service, added when it has none yet.
  static FrameCapture& of(Engine& engine);

  /// A client draws frames and serves requests.
  bool available() const { return available_; }
  void set_available(bool available) { available_ = available; }

  /// Asks for the next drawn frame to be saved as a PNG at `file` (a later request replaces it).
  void request(std::filesystem::path file);
  bool pending() const { return pending_.has_value(); }
  /// The client takes the request after drawing a frame.
  std::optional<std::filesystem::path> take_request();
  /// The client's report on the last request taken.
  void report(bool saved, std::string message);
  /// Requests served so far, and how the last one went.
  int served() const { return served_; }
  bool last_saved() const { return last_saved_; }
  const std::string& last_message() const { return last_message_; }

 private:
  bool available_ = false;
  std::optional<std::filesystem::path> pending_;
  int served_ = 0;
  bool last_saved_ = false;
  std::string last_message_;
};

}  // namespace engine
