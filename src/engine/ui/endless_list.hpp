#pragma once
// A scroll view over a long list (the campaign's level list, up to thousands of entries) that
// keeps objects only for the entries in view plus `margin` lines either side. Entries are copies
// of `entry_template`, placed in the content from its top-left corner, each named by its index
// ("0", "1", ...) and filled by the filler whenever it comes into view.
//
// An entry that scrolls out is deactivated and kept for reuse (or destroyed, without `recycle`);
// when reused it is renamed and positioned before it is activated again, so its components' on_enabled
// sees its new index, and then the filler runs on the active object. A component that reads its
// index from the name should read it in on_enabled, not only in start.
//
// The list runs along the vertical axis when `vertical` is set, otherwise along the horizontal
// one; `per_line` entries sit side by side across it (a grid).
#include "engine/object.hpp"
#include "engine/template.hpp"
#include "engine/ui/scroll_view.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Entity;

class EndlessList final : public ScrollView {
 public:
  using Filler = std::function<void(Entity& entry, int index)>;
  using EntrySize = std::function<glm::vec2(int index)>;
  /// No list takes more entries than this (a bad count cannot make it allocate without end).
  static constexpr int kMaxEntries = 1'000'000;

  Template entry_template;
  int per_line = 1;
  /// Interface units between neighbouring entries and lines.
  float spacing = 0.0f;
  /// Interface units between the content's edges and the entries.
  float padding = 0.0f;
  /// Lines kept beyond the view on each side.
  int margin = 1;
  bool recycle = true;

  void set_filler(Filler filler) { filler_ = std::move(filler); }
  void set_entry_size(glm::vec2 size);
  void set_entry_size(EntrySize size) { entry_size_ = std::move(size); }

  /// Sets how many entries the list has (sizing the content) and shows those in view; the scroll
  /// position is kept where it can be.
  void set_total_count(int count);
  int total_count() const { return count_; }
  /// Scrolls to `first_index` and builds every visible entry afresh.
  void refill(int first_index = 0);
  /// Runs the filler again on the entries in view (the data behind them changed).
  void refresh_entries();
  /// Scrolls so that the line holding `index` starts at the top (or left) of the view.
  void scroll_to_index(int index);

  /// The entries that exist and are in use, by ascending index.
  std::vector<std::pair<int, Entity*>> visible_entries() const;
  Entity* entry(int index) const;
  /// Entry objects kept for reuse.
  int pooled_count() const;
  /// The centre of entry `index` in the content, from its top-left corner (y down is negative).
  glm::vec2 entry_position(int index) const;

  void after_frame() override;

 protected:
  void on_content_moved() override;

 private:
  struct Live {
    int index;
    WeakRef<Entity> object;
  };

  int main_axis() const { return vertical ? 1 : 0; }
  glm::vec2 size_of(int index) const;
  int line_count() const { return static_cast<int>(line_start_.size()); }
  void layout_lines();
  /// The lines in view (with the margin), or false when none are.
  bool visible_lines(int& first, int& last) const;
  /// Main-axis distance from the content's start edge to the view's start edge, in content units.
  bool view_start_distance(float& distance) const;
  void update_entries();
  Entity* acquire(int index);
  void place(Entity& object, int index) const;
  void release(Entity& object);

  Filler filler_;
  EntrySize entry_size_;
  int count_ = 0;
  std::vector<float> line_start_;
  std::vector<float> line_end_;
  float extent_ = 0.0f;
  std::vector<Live> live_;
  std::vector<WeakRef<Entity>> pool_;
  bool updating_ = false;
  bool warned_no_template_ = false;
};

}  // namespace engine
