// The mission loading panel the main menu shows while the mission loads.
#include "scenes/main_menu_parts.hpp"
#include "scenes/widget_names.hpp"

#include "engine/ui/slider.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/loading_manager.hpp"

#include <string>

namespace scenes::menu_parts {

namespace names = main_menu_names;

/// The mission loading panel: its own root canvas, so it can outlive the menu while the mission loads.
Entity& build_loading_panel(engine::Engine& engine) {
  // Order 100 is higher than the 40 the scene builder gives its dialog canvas, so the loading
  // screen covers the menu's dialogs too.
  Entity& root = w::canvas(engine, names::kLoadingPanel, 100);
  root.add<frontend::LoadingManager>();
  w::fill(engine, root, "Backdrop", style::kBackground);
  // Spans the canvas at mid-height, with y counted up from the middle. The width of -48 is added
  // to the canvas width: on a 960-unit canvas a line is 912 wide, leaving 24 free at each side.
  const auto across_middle = [](float y, float height) {
    return Placement{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {-48.0f, height}};
  };
  // The label starts with an empty place, because a place holds a single anchor point; set_layout
  // then gives it the stretched one.
  set_layout(w::label(engine, root, "Eyebrow", {}, "MISSION BRIEFING COMPLETE", style::kSmallSize, TextAnchor::MiddleCenter,
                      style::kAccent, engine::FontStyle::Bold)
                 .entity(),
             across_middle(96.0f, 26.0f));
  set_layout(w::label(engine, root, "Title", {}, "DEPLOYING", style::kTitleSize + 8, TextAnchor::MiddleCenter,
                      style::kText, engine::FontStyle::Bold)
                 .entity(),
             across_middle(44.0f, 64.0f));

  Entity& bar = w::panel(engine, root, "LoadingBar", centred(0.0f, -30.0f, 560.0f, 12.0f), style::kPanelRaised);
  auto& slider = bar.add<engine::Slider>();
  // The bar just shows progress, so the player must not be able to drag it.
  slider.interactable = false;
  slider.set_min_value(0.0f);
  slider.set_max_value(100.0f);
  // With a range of 0 to 100 in whole steps, the slider's value is itself the percentage.
  slider.set_whole_numbers(true);
  Entity& fill = w::stretch(engine, bar, "Fill");
  w::image(fill, style::kAccent, false);
  slider.fill_rect = &engine::UiRect::of(fill);
  slider.set_value_without_notify(0.0f);
  // LoadingBar owns this name, so keep using its constant. Anchored to the bar's lower edge with
  // the pivot on top, the text hangs 16 units below it.
  w::label(engine, bar, frontend::LoadingBar::kTextName, {{0.5f, 0.0f}, {0.0f, -16.0f}, {560.0f, 30.0f}, {0.5f, 1.0f}},
           "LOADING...0%", style::kSmallSize + 2, TextAnchor::MiddleCenter, style::kTextMuted, engine::FontStyle::Bold);
  bar.add<frontend::LoadingBar>();
  engine::Text& tip = w::label(engine, root, "Tip", {}, "Tip: headshots score extra, and a careful operative finishes faster than a loud one.",
                               style::kSmallSize, TextAnchor::MiddleCenter, style::kTextMuted);
  set_layout(tip.entity(), Placement{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {-48.0f, 48.0f}});
  root.set_active(false);
  return root;
}

}  // namespace scenes::menu_parts
