#pragma once
// A list of handlers bound to a widget event (a button's click, a slider's new value).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a handler; answers an id for `remove_listener`.
  ListenerId add_listener(Listener listener) {
    if (!listener) return 0;
    listeners_.push_back({++next_id_, std::move(listener)});
    return next_id_;
  }
  void remove_listener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void remove_all_listeners() { listeners_.clear(); }
  std::size_t listener_count() const { return listeners_.size(); }

  /// Calls every handler in the order added. Handlers added or removed by a handler take effect
  /// from the next call.
  void invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const auto& e : snapshot) e.listener(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  ListenerId next_id_ = 0;
};

}  // namespace engine
