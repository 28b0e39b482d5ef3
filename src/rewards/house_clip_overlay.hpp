#pragma once
// The full-screen overlay of the game's own rewarded clip: a countdown to the reward, a progress
// bar and a skip button that wakes up after three seconds. It draws the house provider's clock
// and removes itself when the clip has ended; it runs on real time, so it plays while the game
// is paused.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class Engine;
class HouseAdProvider;
}  // namespace engine

namespace rewards {

class HouseClipOverlay : public engine::Component {
 public:
  /// Draw order above every other canvas of the game.
  static constexpr int kSortOrder = 1000;

  engine::WeakRef<engine::Text> countdownText;
  engine::WeakRef<engine::Image> progressFill;
  engine::WeakRef<engine::Button> skipButton;

  /// Builds the overlay (kept across scene changes) for the provider's running clip.
  static HouseClipOverlay& create(engine::Engine& engine);

  void on_frame() override;
  /// The skip button: the clip ends as skipped.
  void _SkipButton();

 private:
  engine::HouseAdProvider* provider() const;
  void refresh(const engine::HouseAdProvider& provider);
};

}  // namespace rewards
