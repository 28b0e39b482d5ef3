/*
 * Reveals the cards in a chain of timed steps that begins whenever the component is enabled.
 * Enabling draws an order, hides the cards and starts Delay, which lowers the music, waits and
 * starts EnableCards by its registered name. EnableCards walks the order held in randomIndexes,
 * then restores the music and clears the sound source.
 */
#include "frontend/multi_player_controller.hpp"

#include "core/saved_keys.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"

#include <algorithm>

namespace frontend {

void MultiPlayerController::on_create() {
  register_routine("EnableCards", [this] { return EnableCards(); });
}

void MultiPlayerController::DrawOrder() {
  // A fresh order every opening: drawing into the last one could never finish.
  randomIndexes.clear();
  while (static_cast<int>(randomIndexes.size()) < kCardCount) {
    // Both ends are included, so this draws 0 to 9. Numbers already drawn are thrown away, and the
    // loop ends once each card appears exactly once.
    const int i = engine().random().range_inclusive(0, kCardCount - 1);
    if (std::find(randomIndexes.begin(), randomIndexes.end(), i) == randomIndexes.end()) randomIndexes.push_back(i);
  }
}

void MultiPlayerController::on_enabled() {
  DrawOrder();
  for (const auto& card : Cards)
    if (engine::Entity* c = card.get()) c->set_active(false);
  start_routine(Delay());
}

engine::Routine MultiPlayerController::Delay() {
  const float music = core::keys::kMusic.read(engine().prefs());
  // The music drops to an eighth of the saved level: 0.8 becomes 0.1. The saved key is left alone,
  // so the full level can be read back later.
  if (engine::SoundSource* m = MusicSource.get()) m->set_volume(music * 0.125f);
  co_await engine::wait_seconds(1.1);
  start_routine("EnableCards");
}

engine::Routine MultiPlayerController::EnableCards() {
  if (engine::SoundSource* g = GlobalSource.get(); g && CardsClip) {
    g->clip = CardsClip;
    g->play();
  }
  for (int index : randomIndexes) {
    if (index >= 0 && index < kCardCount)
      if (engine::Entity* card = Cards[static_cast<std::size_t>(index)].get()) card->set_active(true);
    // With a wait of 0.45 to 0.5 s after each of the ten cards, the reveal takes about 4.5 to 5 s,
    // before the 3 s pause that follows.
    co_await engine::wait_seconds(engine().random().range(0.45f, 0.5f));
  }
  co_await engine::wait_seconds(3.0);
  // Back to the player's own music level (not three times the dip, which would stay at 3/8).
  if (engine::SoundSource* m = MusicSource.get()) m->set_volume(core::keys::kMusic.read(engine().prefs()));
  if (engine::SoundSource* g = GlobalSource.get()) {
    g->stop();
    g->clip = {};
  }
}

}  // namespace frontend
