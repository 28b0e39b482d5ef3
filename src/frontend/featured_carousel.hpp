#pragma once
// A carousel of featured tiles: one tile shows at a time, the next one comes every few seconds of
// real time (or with the arrows), and a row of page markers shows which one it is. Tiles that are
// gone (the store removes those of weapons the player owns) are skipped with their markers; when
// none is left the carousel shows its empty state instead.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace frontend {

class FeaturedCarousel : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::Entity>> tiles;
  /// One marker per tile (an image tinted by the colours below).
  std::vector<engine::WeakRef<engine::Entity>> pages;
  engine::WeakRef<engine::Entity> emptyState;
  double turnSeconds = 4.0;
  glm::vec4 currentPageColor{1.0f};
  glm::vec4 otherPageColor{0.3f, 0.3f, 0.3f, 1.0f};

  void on_enabled() override;
  void on_frame() override;
  void Next();
  void Previous();
  /// The tile showing (-1: none is left).
  int current() const { return current_; }

 private:
  bool usable(std::size_t index) const;
  void step(int direction);
  void show();

  int current_ = -1;
  double next_turn_ = 0.0;
};

}  // namespace frontend
