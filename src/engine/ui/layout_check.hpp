#pragma once
// Checks a laid-out interface for what a player notices at once: words printed over words,
// buttons over buttons, texts or buttons that leave the screen, texts cut off by a panel drawn
// over them, and (when the caller can measure glyphs) texts too big for their rectangles.
//
// The rule, from the interface model alone (screen pixels, the current screen size):
// - The checked elements are the visible texts (not empty) and the visible widgets a player
//   presses (the graphic on a button's, toggle's, slider's or text field's own object). A text
//   is its rectangle, or the extent of its glyphs when `text_extent` is given. An element under
//   a clipping area counts only with its visible part; one clipped away entirely is not checked.
// - An element is hidden, and not checked, when one opaque image (alpha 0.5 or more) drawn
//   after it covers it whole (a dialog's scrim over the screen below) -- unless that image is
//   the element's own ancestor or descendant.
// - Overlap: two elements may not share an area wider and taller than `tolerance`, unless one
//   is the other's ancestor (a button's own caption) or an opaque image drawn between them
//   covers the shared area (a card over the list below it; the upper element's own graphic and
//   its children do not count, nor the lower one's ancestors).
// - Cut: an opaque image drawn after an element, not its ancestor or descendant, may not cover
//   part of it.
// - Off screen: every element lies inside the screen.
// - Overflow (with `text_extent` only): a text's glyphs stay inside its rectangle.
#include "engine/ui/rect.hpp"
#include "engine/ui/ui_draw_item.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class UiSystem;
class Entity;

struct LayoutProblem {
  enum class Kind { Overlap, Cut, OffScreen, Overflow };
  Kind kind = Kind::Overlap;
  /// The element at fault, and the other one (or the covering image) when there is one, as
  /// object paths from their canvas ("MainMenuCanvas/HomePanel/Actions/CampaignButton").
  std::string first;
  std::string second;
  /// Where, in screen pixels.
  Rect where;

  /// One line for a test's failure message.
  std::string describe() const;
};

struct LayoutCheckOptions {
  /// Overlaps (and overhangs) no wider or taller than this many pixels are let pass: touching
  /// edges, rounding.
  float tolerance = 1.0f;
  /// The screen rectangle a text's glyphs take, when the caller can lay text out (the client
  /// can); without, a text is its rectangle and overflow is not checked.
  std::function<std::optional<Rect>(const UiDrawItem&)> text_extent;
  /// Objects left out together with everything below them (a part still being built, say).
  std::function<bool(const Entity&)> skip;
};

/// The problems of the interface as it is laid out now, each overlap reported once.
std::vector<LayoutProblem> check_layout(const UiSystem& ui, const LayoutCheckOptions& options = {});

/// The screen rectangles of the elements a player sees now (the visible texts and pressable
/// widgets that no opaque image hides, as the check counts them): where something drawn over
/// the interface, the frame-time overlay say, would cover something.
std::vector<Rect> occupied_rects(const UiSystem& ui, const LayoutCheckOptions& options = {});

/// The object's path from the top-most object above it.
std::string object_path(const Entity& object);

}  // namespace engine
