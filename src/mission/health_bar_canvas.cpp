/*
 * Supplies the overlay canvas for the health bars, with a root object under it whose HealthbarRoot
 * orders the bars by distance. ensure_health_canvas is the call for shared use, as it returns a
 * canvas that already exists, while build_health_canvas makes a new one each time.
 */
#include "mission/health_bar_canvas.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "mission/health_bar.hpp"
#include "mission/healthbar_root.hpp"

namespace mission {

engine::GameObject& build_health_canvas(engine::Engine& engine) {
  engine::GameObject& object = engine.create_object(HealthBar::kCanvasTag);
  // ensure_health_canvas searches by this tag; without it, each call there would build another
  // canvas.
  object.tag = HealthBar::kCanvasTag;
  auto& canvas = object.add_component<engine::Canvas>();
  canvas.render_mode = engine::CanvasRenderMode::ScreenSpaceOverlay;
  canvas.scale_mode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas.sort_order = kHealthCanvasSortOrder;

  engine::GameObject& root = engine.create_object(HealthBar::kRootName, &object);
  engine::RectTransform::of(root).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  root.add_component<HealthbarRoot>();
  return object;
}

engine::GameObject& ensure_health_canvas(engine::Engine& engine) {
  if (engine::GameObject* existing = engine.find_with_tag(HealthBar::kCanvasTag)) return *existing;
  return build_health_canvas(engine);
}

}  // namespace mission
