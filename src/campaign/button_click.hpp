#pragma once
// One button of the scrolling level list, named by its zero-based slot ("0", "1", ...): shows a
// locked or unlocked mark, glows and selects itself when it is the next level to play, and on a
// tap hands its slot to the list and, a second later, to the briefing.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <optional>
#include <string_view>

namespace engine {
class Entity;
}

namespace campaign {

class ButtonClick : public engine::Component {
 public:
  /// The object that carries the briefing shown a second after a tap.
  static constexpr const char* kBriefingObject = "LevelSelectionPanel";
  static constexpr double kBriefingDelaySeconds = 1.0;

  engine::WeakRef<engine::Entity> locked;
  engine::WeakRef<engine::Entity> unLocked;
  /// An animated glow.
  engine::WeakRef<engine::Entity> outerEffect;
  /// The button's slot, from its object's name.
  int index = 0;

  /// The slot a button object's name gives, or nothing when the name is not a whole number of 0 or more.
  static std::optional<int> slot_from_name(std::string_view name);

  void on_start() override;
  /// A recycled button has a new name: the slot is read again and the highlight redone.
  void on_enabled() override;
  void _OnClick();
  engine::Routine ShowBriefingLater();

 private:
  bool read_index();
  void show_marks();
  void highlight_if_next();
  bool started_ = false;
};

}  // namespace campaign
