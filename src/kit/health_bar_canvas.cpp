/*
 * Creates the overlay canvas for floating health bars with its HealthbarRoot child, or hands back
 * the canvas that already carries the tag.
 */
#include "kit/health_bar_canvas.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_rect.hpp"
#include "kit/health_bar.hpp"
#include "kit/healthbar_root.hpp"

namespace kit {

engine::Entity& build_health_canvas(engine::Engine& engine) {
  engine::Entity& object = engine.create_entity(HealthBar::kCanvasTag);
  // ensure_health_canvas searches by this tag, so a canvas without it would not be found and
  // another would be built.
  object.tag = HealthBar::kCanvasTag;
  auto& canvas = object.add<engine::UiRoot>();
  canvas.root_mode = engine::UiRootMode::Overlay;
  canvas.scale_mode = engine::UiScaleMode::FitScreen;
  canvas.sort_order = kHealthCanvasSortOrder;

  engine::Entity& root = engine.create_entity(HealthBar::kRootName, &object);
  // Anchors from 0 to 1 with zero offsets stretch the root over the whole canvas.
  engine::UiRect::of(root).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  root.add<HealthbarRoot>();
  return object;
}

engine::Entity& ensure_health_canvas(engine::Engine& engine) {
  if (engine::Entity* existing = engine.find_tagged(HealthBar::kCanvasTag)) return *existing;
  return build_health_canvas(engine);
}

}  // namespace kit
