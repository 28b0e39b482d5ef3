#pragma once
// The card reveal of the mode selection: when the panel opens, its ten cards appear one by one in a
// random order while the music dips, then the music comes back to the player's own level.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <array>
#include <vector>

namespace engine {
class Entity;
class SoundSource;
}  // namespace engine

namespace frontend {

class MultiPlayerController : public engine::Component {
 public:
  static constexpr int kCardCount = 10;

  std::array<engine::WeakRef<engine::Entity>, kCardCount> Cards{};
  /// The reveal order, drawn afresh each time the panel opens.
  std::vector<int> randomIndexes;
  engine::WeakRef<engine::SoundSource> GlobalSource;
  engine::WeakRef<engine::SoundSource> MusicSource;
  engine::SoundClipRef CardsClip;

  void on_create() override;
  /// Draws the order, hides the cards and schedules the reveal.
  void on_enabled() override;
  /// After 1.1 s: the reveal routine ("EnableCards").
  engine::Routine Delay();
  engine::Routine EnableCards();

 private:
  void DrawOrder();
};

}  // namespace frontend
