#pragma once
// The kill feed: the master announces every kill of the match to every client, which shows the
// last few ("Cody [Rifle A] Sarah") for a few seconds and raises the kit's Kill event. What
// arrives is checked before use: names of a sane length, a gun of the weapon table, teams of the
// enumeration; anything else is dropped whole.
#include "engine/object.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_networked_part.hpp"

#include <deque>

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace kit {

class kv_KillFeed : public kv_NetworkedPart {
 public:
  static constexpr std::size_t kLines = 5;
  static constexpr double kLineSeconds = 6.0;
  static constexpr std::size_t kMaxNameLength = 64;

  engine::WeakRef<engine::Text> FeedText;

  /// On the master: announces the kill to every client (this one at the next delivery). A scene
  /// without a feed raises the Kill event here at once.
  static void Report(engine::Engine& engine, const KillReport& report);
  /// The lines now shown, oldest first.
  const std::deque<KillReport>& Recent() const { return recent_; }

  void on_create() override;
  void on_frame() override;

 private:
  void Show(const KillReport& report);
  void Refresh();

  std::deque<KillReport> recent_;
  std::deque<double> times_;
};

/// Whether `gun_id` is an entry of the kit's weapon table.
bool valid_gun_id(int gun_id);

}  // namespace kit
