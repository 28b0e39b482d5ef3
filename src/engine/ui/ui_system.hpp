#pragma once
// The interface's engine service: lays out every canvas, routes pointer presses to the widgets,
// hands typed text to the focused text field, and lists what to draw.
//
// Screen positions are pixels with the origin at the bottom-left corner, y up (the input's
// convention). The screen size is set by the client (1280x720 until then, and headless).
//
// Routing: a pointer event goes to the top-most press target under it (canvases by render mode
// -- camera canvases below overlays -- then sort order, then creation; inside a canvas later
// objects in the hierarchy are on top), skipping inactive objects, disabled components, graphics
// without `catches_presses`, parts clipped by a ClipArea and everything under a UiGroup with
// `blocks_presses` false. From that target the event climbs to the first object with a handler
// for it (see pointer_events.hpp). A press clicks only if the pointer comes up on the object it
// went down on without having left it in between; a press on a non-interactable widget is caught
// by it and does nothing. A drag that starts in a scroll view cancels the press of a button in it.
//
// Each frame (before_frame) the service lays the canvases out and takes the pointers of the
// engine's Input, when there is one: nobody needs to forward them. Tests and the autoplay player
// may call the pointer operations directly, or `click` a widget through the same routing.
#include "engine/object.hpp"
#include "engine/subsystem.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_draw_item.hpp"
#include "engine/ui/interactive_info.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class UiRoot;
class UiAdjuster;
class Engine;
class Entity;
class TextField;
struct LayoutNode;

class UiSystem final : public Subsystem {
 public:
  static constexpr float kDefaultDragThreshold = 10.0f;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  /// The engine's interface service, added when it has none yet.
  static UiSystem& of(Engine& engine);

  glm::vec2 screen_size() const { return screen_size_; }
  /// The window or display size in pixels (at least 1x1).
  void set_screen_size(glm::vec2 pixels);
  float drag_threshold() const { return drag_threshold_; }
  void set_drag_threshold(float pixels) { drag_threshold_ = pixels < 0.0f ? 0.0f : pixels; }

  // --- Pointers ---
  void pointer_down(glm::vec2 position, int pointer_id = kMousePointerId);
  void pointer_move(glm::vec2 position, int pointer_id = kMousePointerId);
  void pointer_up(glm::vec2 position, int pointer_id = kMousePointerId);
  /// The platform took the pointer away: no click, drags end.
  void pointer_cancel(int pointer_id);
  /// A mouse-wheel step over `position`.
  void scroll(glm::vec2 position, glm::vec2 delta);
  /// A finger down and up at `position`; answers whether it clicked an interactable widget (or
  /// another click handler).
  bool tap(glm::vec2 position);
  /// Taps the centre of `target` through the routing, so a covered or hidden widget cannot be
  /// tapped. Answers true when the click reached `target`'s click handler (the nearest one at or
  /// above it) and that widget was interactable.
  bool click(Entity& target);
  /// The same for the top-most object with this name under a canvas.
  bool click(std::string_view name);
  /// The top-most press target at `position`, or null.
  Entity* press_target_at(glm::vec2 position) const;
  bool is_over_ui(glm::vec2 position) const { return press_target_at(position) != nullptr; }
  bool is_pointer_down(int pointer_id) const;
  /// The pointer is down and went down on an interface object (touch controls leave it alone).
  bool is_pointer_over_ui(int pointer_id) const;

  // --- Typed text (to the focused text field) ---
  TextField* focused_text_field() const { return focused_.get(); }
  /// Moves the focus; the field that had it ends its edit.
  void set_focused_text_field(TextField* field);
  void type_text(std::string_view utf8);
  void backspace();
  void submit();

  // --- Reading ---
  /// Every visible Image and Text, in draw order (fully transparent ones are left out).
  std::vector<UiDrawItem> collect_draw_items(glm::vec2 screen_size) const;
  std::vector<UiDrawItem> collect_draw_items() const { return collect_draw_items(screen_size_); }
  /// The visible widgets (buttons, toggles, sliders, text field) in draw order.
  std::vector<InteractiveInfo> interactives(bool only_interactable = true) const;
  /// Lays out every canvas at the current screen size (the frame does this itself), after the
  /// adjusters have fitted their objects to it.
  void layout() const;

  /// UiRoot::on_enabled registers itself here.
  void add_root(UiRoot& canvas);
  /// UiAdjuster::on_enabled registers itself here.
  void add_adjuster(UiAdjuster& adjuster);
  /// The top-level roots that draw, in draw order.
  std::vector<UiRoot*> roots() const;

  void before_frame() override;

 private:
  struct PointerState;
  struct Parts;
  struct Context;
  struct CachedParts;
  struct RayTargets;
  /// Every graphic a pointer can strike, in draw order, gathered in the walk that calls this on
  /// each visited object; `topmost` then answers any number of points without walking again.
  static void note_ray_target(RayTargets& targets, Entity& object, const LayoutNode& node, const Parts& parts,
                              const Context& context);
  static Entity* topmost(const RayTargets& targets, glm::vec2 position);
  /// The object's interface components. Finding them takes a cast per component, so each walk
  /// remembers them in visiting order and the next walk checks the object and its components
  /// against that before casting again.
  Parts classify(const Entity& object) const;
  /// Visits every drawing object in draw order, laid out for `screen_size`; with `write` the
  /// layout is stored (only for the current screen size).
  template <typename Visit>
  void walk(glm::vec2 screen_size, bool write, Visit&& visit) const;
  template <typename Visit>
  void walk_tree(Entity& object, const LayoutNode& node, const Parts& parts, Context context, bool write,
                 Visit& visit) const;

  /// Runs every live adjuster for the current screen size, placements first (ui_adjuster.cpp).
  void adjust_all() const;
  PointerState& state_for(int pointer_id);
  PointerState* find_state(int pointer_id) const;
  void remove_state(int pointer_id);
  PointerEvent event_for(const PointerState& state, Entity* current) const;
  void update_hover(PointerState& state, Entity* hit, PointerEvent& event);
  struct Release {
    WeakRef<Entity> clicked;  // the object that heard the click, if any
    bool usable = false;          // and it was not a disabled widget
  };
  /// Ends a press.
  Release finish(int pointer_id, glm::vec2 position, bool cancel);
  void feed_input();

  Engine& engine_;
  glm::vec2 screen_size_{1280.0f, 720.0f};
  float drag_threshold_ = kDefaultDragThreshold;
  mutable std::vector<WeakRef<UiRoot>> canvases_;
  mutable std::vector<WeakRef<UiAdjuster>> adjusters_;
  mutable std::vector<CachedParts> walk_cache_;
  mutable std::size_t walk_cursor_ = 0;
  std::vector<std::unique_ptr<PointerState>> pointers_;
  WeakRef<TextField> focused_;
  std::int64_t fed_input_frame_ = -1;
};

}  // namespace engine
