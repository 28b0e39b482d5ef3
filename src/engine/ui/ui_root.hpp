#pragma once
// The root of an interface: maps its layout (canvas units) to the screen and orders it against
// other canvases. Everything below its object is laid out in its rectangle, which is the whole
// screen in canvas units.
//
// Screen coordinates are pixels with the origin at the bottom-left corner, y up (the input's and
// the cameras' convention). For a root canvas drawn as an overlay, the layout also places the
// canvas object's Transform (centre of the screen, scaled by the scale factor), so that the world
// position of any object below it is its screen position in pixels.
#include "engine/object.hpp"
#include "engine/ui/widget.hpp"

#include <glm/glm.hpp>

namespace engine {

class Entity;

enum class UiRootMode {
  Overlay,  // drawn over everything, after the cameras
  OnCamera,   // drawn by `camera` on a plane `plane_distance` in front of it
};

enum class UiScaleMode {
  FixedPixels,   // one canvas unit is `scale_factor` pixels
  FitScreen, // the reference resolution is stretched to the screen (see match)
  /// The largest scale at which the whole design size still fits on the screen, the design
  /// turned upright on a portrait screen: the canvas is never smaller than the design in either
  /// direction, and the spare room goes to the longer side.
  FitDesign,
};

class UiRoot final : public Widget {
 public:
  Role ui_role() const override { return Role::UiRoot; }
  void on_create() override;
  void on_enabled() override;

  UiRootMode root_mode = UiRootMode::Overlay;
  /// The camera object that draws the canvas in OnCamera mode. With none, the canvas is
  /// drawn as an overlay. Projecting it is the camera's job; the layout is the same in both modes.
  WeakRef<Entity> camera;
  float plane_distance = 100.0f;

  UiScaleMode scale_mode = UiScaleMode::FitScreen;
  glm::vec2 design_size{1280.0f, 720.0f};
  /// 0 follows the screen's width, 1 its height, in between a blend (on a log scale). Half way,
  /// so that neither very wide nor squarer screens squeeze the layout much.
  float width_height_balance = 0.5f;
  /// Pixels per canvas unit in FixedPixels mode.
  float scale_factor = 1.0f;

  /// Draw order among canvases: higher draws later (on top). Overlay canvases draw after
  /// camera canvases; equal orders draw in creation order.
  int sort_order = 0;
  /// For a canvas below another one: draw this subtree with its own sort order.
  bool own_draw_order = false;

  /// Pixels per canvas unit for a screen of `screen_size` pixels.
  float scale_factor_for(glm::vec2 screen_size) const;
  /// The canvas rectangle's size in canvas units for that screen.
  glm::vec2 size_for(glm::vec2 screen_size) const;
  /// True when no canvas is above this one.
  bool is_root() const;
  /// Drawn as an overlay (also a camera canvas without a camera).
  bool draws_as_overlay() const;
};

}  // namespace engine
