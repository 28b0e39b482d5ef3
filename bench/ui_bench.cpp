// One interface frame: a menu of 500 widgets with 50 tweens running and a tap routed through it.
#include "engine/engine.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::Entity;
using engine::UiRect;

engine::Entity& widget(engine::Engine& e, const std::string& name, Entity& parent, glm::vec2 position,
                           glm::vec2 size) {
  Entity& o = e.create_entity(name, &parent);
  UiRect::of(o).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return o;
}

// Ten panels, each with a background, a title, twenty buttons with labels and an icon each:
// 10 x (2 + 20 x 2) + 80 icons = 500 widgets.
struct MenuScene {
  engine::Engine engine;
  int clicks = 0;
  // The button that the benchmark taps. The engine owns it, so the pointer is good as long as this
  // scene lives.
  Entity* target = nullptr;

  MenuScene() {
    Entity& canvas = engine.create_entity("Canvas");
    canvas.add<engine::UiRoot>();
    int tweens = 0;
    for (int p = 0; p < 10; ++p) {
      Entity& panel = widget(engine, "Panel" + std::to_string(p), canvas, {-500.0f + 110.0f * p, 0}, {100, 700});
      panel.add<engine::Image>();
      panel.add<engine::UiGroup>();
      Entity& title = widget(engine, "Title", panel, {0, 330}, {100, 30});
      title.add<engine::Text>().text = "Panel " + std::to_string(p);
      for (int b = 0; b < 20; ++b) {
        Entity& button = widget(engine, "Button" + std::to_string(b), panel, {0, 300.0f - 32.0f * b}, {90, 28});
        button.add<engine::Image>();
        // All 200 buttons add to the one counter. The listeners hold this, so the scene must not
        // be moved or copied.
        button.add<engine::Button>().on_click.add_listener([this] { ++clicks; });
        Entity& label = widget(engine, "Text", button, {0, 0}, {80, 24});
        label.add<engine::Text>().text = "Item " + std::to_string(b);
        // Near the middle of the screen, and still: 10 % 8 is 2, so its label gets no tween. That
        // label covers the button's centre, so a tap there has to reach the button past it.
        if (p == 4 && b == 10) target = &button;
        // True for buttons 0, 8 and 16, so each panel gets one tween of each kind and the ten
        // panels make 30. The spinning icons below add the other 20.
        if (b % 8 == 0 && tweens < 50) {
          // Looping motions, so the 50 tweens keep running for the whole benchmark.
          switch (tweens++ % 3) {
            case 0: engine::Tween::scale(label, {1.1f, 1.1f, 1.0f}, 0.5f).set_loop_ping_pong(); break;
            case 1: engine::Tween::alpha(label, 0.5f, 0.7f).set_loop_ping_pong(); break;
            default: engine::Tween::move_anchored(label, {4, 0}, 0.6f).set_loop_ping_pong(); break;
          }
        }
      }
    }
    for (int i = 0; tweens < 50; ++i) {
      Entity& icon = widget(engine, "Icon" + std::to_string(i), canvas, {-600.0f + 15.0f * i, -340}, {12, 12});
      icon.add<engine::Image>().sprite = "star";
      engine::Tween::rotate_around(icon, {0, 0, 1}, 360.0f, 2.0f).set_repeat();
      ++tweens;
    }
    // Tops the scene up to 501 entities, the canvas and 500 widgets. With the canvas, 420 panel
    // widgets and 20 spinning icons there are 441, so 60 plain icons follow.
    for (int i = static_cast<int>(engine.entity_count()); i < 500 + 1; ++i)
      widget(engine, "Icon", canvas, {-600.0f + 2.0f * i, 340}, {12, 12}).add<engine::Image>();
  }
};

void BM_UI_Frame500(benchmark::State& state) {
  MenuScene scene;
  auto& ui = engine::UiSystem::of(scene.engine);
  // Worked out once, since neither the target nor its panel moves during the run.
  const glm::vec2 tap = UiRect::of(*scene.target).screen_rect().center();
  std::size_t drawn = 0;
  for (auto _ : state) {
    ui.pointer_down(tap, 1);
    ui.pointer_up(tap, 1);
    scene.engine.step_frame(1.0f / 60.0f);
    const auto items = ui.collect_draw_items();
    drawn = items.size();
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["widgets_drawn"] = static_cast<double>(drawn);
  state.counters["tweens"] = static_cast<double>(engine::Tween::of(scene.engine).running_count());
  // Each iteration must give exactly one click. A tap that is lost or counted twice would mean the
  // frames timed did other work than intended, so the result is thrown out.
  if (scene.clicks != static_cast<int>(state.iterations())) state.SkipWithError("a tap did not click its button");
}
BENCHMARK(BM_UI_Frame500)->Unit(benchmark::kMicrosecond);

}  // namespace
