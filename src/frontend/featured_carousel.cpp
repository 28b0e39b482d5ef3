/*
 * Keeps at most one usable tile active and moves on by timer or arrow, both through one search
 * that passes over missing tiles. Each search restarts the countdown, then redraws tiles, markers
 * and empty state from the same index, so an arrow press also gives the new tile its full time.
 */
#include "frontend/featured_carousel.hpp"

#include "engine/engine.hpp"
#include "engine/ui/image.hpp"

namespace frontend {

bool FeaturedCarousel::usable(std::size_t index) const {
  if (index >= tiles.size()) return false;
  const engine::Entity* tile = tiles[index].get();
  return tile && !tile->is_destroying();
}

void FeaturedCarousel::on_enabled() {
  if (current_ < 0 || !usable(static_cast<std::size_t>(current_))) {
    current_ = -1;
    step(1);
  } else {
    show();
  }
  next_turn_ = engine().clock().real_seconds() + turnSeconds;
}

void FeaturedCarousel::on_frame() {
  // A tile taken away since the last frame gives its place to the next one at once.
  if (current_ >= 0 && !usable(static_cast<std::size_t>(current_))) step(1);
  if (engine().clock().real_seconds() < next_turn_) return;
  step(1);
}

void FeaturedCarousel::Next() { step(1); }
void FeaturedCarousel::Previous() { step(-1); }

void FeaturedCarousel::step(int direction) {
  next_turn_ = engine().clock().real_seconds() + turnSeconds;
  const int count = static_cast<int>(tiles.size());
  int at = current_;
  for (int i = 0; i < count; ++i) {
    // Adding count before the second remainder keeps the index from going negative: with 4 tiles,
    // stepping back from 0 gives -1, then 3. The last round lands on the starting tile, so a sole
    // survivor stays shown.
    at = ((at + direction) % count + count) % count;
    if (usable(static_cast<std::size_t>(at))) {
      current_ = at;
      show();
      return;
    }
  }
  current_ = -1;
  show();
}

void FeaturedCarousel::show() {
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (usable(i)) tiles[i]->set_active(static_cast<int>(i) == current_);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    engine::Entity* page = pages[i].get();
    if (!page || page->is_destroying()) continue;
    if (auto* image = page->find<engine::Image>())
      image->color = static_cast<int>(i) == current_ ? currentPageColor : otherPageColor;
  }
  if (engine::Entity* empty = emptyState.get()) empty->set_active(current_ < 0);
}

}  // namespace frontend
