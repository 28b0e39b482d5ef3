#pragma once
// A list of listeners to one event of the networking service (a player joined, a property
// changed). Listeners removed while the event is being raised are not called any more.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine::net {

using ListenToken = std::uint64_t;

template <typename... Args>
class NetEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; answers a token for `unlisten` (0 for an empty listener).
  ListenToken listen(Listener listener) {
    if (!listener) return 0;
    const ListenToken token = next_++;
    listeners_.emplace(token, std::move(listener));
    return token;
  }
  /// Unknown and zero tokens are ignored.
  void unlisten(ListenToken token) { listeners_.erase(token); }
  std::size_t listener_count() const { return listeners_.size(); }

  /// Calls the listeners in the order they were added; one added meanwhile waits for the next raise.
  void raise(Args... args) {
    std::vector<ListenToken> tokens;
    tokens.reserve(listeners_.size());
    for (const auto& [token, listener] : listeners_) tokens.push_back(token);
    for (ListenToken token : tokens) {
      auto it = listeners_.find(token);
      if (it == listeners_.end()) continue;
      Listener listener = it->second;  // a copy: the listener may remove itself
      listener(args...);
    }
  }

 private:
  std::map<ListenToken, Listener> listeners_;
  ListenToken next_ = 1;
};

}  // namespace engine::net
