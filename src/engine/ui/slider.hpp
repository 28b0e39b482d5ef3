#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider's own
// rectangle. The optional fill and handle rectangles are anchored to show the value.
#include "engine/object.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Interactive, public DragListener {
 public:
  Kind interactive_kind() const override { return Kind::Slider; }

  /// Runs with the new value whenever it changes (also when code changes it).
  UiEvent<float> on_value_changed;
  /// Stretched from the start to the value (a bar's fill).
  WeakRef<UiRect> fill_rect;
  /// Placed at the value.
  WeakRef<UiRect> handle_rect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  bool whole_numbers() const { return whole_numbers_; }
  float value() const { return value_; }
  /// 0 at the minimum, 1 at the maximum.
  float normalized_value() const;

  /// Changing the range or rounding brings the value inside it (telling the handlers if it moves).
  void set_min_value(float v);
  void set_max_value(float v);
  void set_whole_numbers(bool whole);
  /// Clamped to the range, rounded with whole numbers; not-a-number is ignored.
  void set_value(float v) { set(v, true); }
  void set_value_without_notify(float v) { set(v, false); }
  void set_normalized_value(float t);

  void on_pointer_down(const PointerEvent& event) override;
  void on_begin_drag(const PointerEvent& event) override;
  void on_drag(const PointerEvent& event) override;
  void on_end_drag(const PointerEvent& event) override {}
  void on_create() override;

 private:
  void set(float v, bool send_callback);
  void set_from_pointer(const PointerEvent& event);
  void update_visuals() const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_numbers_ = false;
  float value_ = 0.0f;
};

}  // namespace engine
