// The mission's settings panel: look sensitivity, music and sound, fire mode and quality on the
// left; field of view, render scale, invert look and the scenery switches on the right.
#include "scenes/gameplay_parts.hpp"
#include "scenes/widget_names.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/radio_group.hpp"
#include "mission/gameplay_controller.hpp"

#include <string>

namespace scenes::gameplay_parts {

// Creates each control on the card and leaves a pointer to it in the controller's fields, which is
// how the controller later reads or moves it. The listeners hold the controller by reference, so
// it has to live as long as the widgets that call it. No starting values are set here.
Entity& build_settings(Scene& s) {
  engine::Engine& e = s.engine;
  mission::GameplayController& c = s.controller;
  Entity& panel = overlay(s, kSettingPanelName, true);
  Entity& box = fitted_card(s, "Card", panel, {940, 580});
  title(s, box, "SETTINGS", 240, palette::kHudText);

  // `y` is measured from the card's centre. A caption runs from x -440 to -255, which leaves 25
  // units before the controls start at -230.
  auto row_label = [&](const char* text, float y) {
    ui::label(e, box, std::string(text) + "Label", anchored({0.5f, 0.5f}, {0, 0.5f}, {-440, y}, {185, 40}), text,
              palette::kHudBodySize, engine::TextAnchor::MiddleLeft, palette::kHudTextMuted, engine::FontStyle::Bold);
  };
  auto row_slider = [&](const char* name, float y, float min, float max) -> engine::Slider& {
    return ui::slider(e, box, name, anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, y}, {400, 40}), min, max);
  };
  row_label("Look sensitivity", 160);
  // Unlike the two sound sliders below, this one gets no listener here; the controller is handed
  // just the pointer.
  c.mouseSensitivitySlider = &row_slider("SensitivitySlider", 160, 0.5f, 10.0f);
  row_label("Music", 100);
  engine::Slider& music = row_slider("MusicSlider", 100, 0.0f, 1.0f);
  music.on_value_changed.add_listener([&c](float v) { c._MusicSlider(v); });
  c.musicSlider = &music;
  row_label("Sound", 40);
  engine::Slider& sound = row_slider("SoundSlider", 40, 0.0f, 1.0f);
  sound.on_value_changed.add_listener([&c](float v) { c._SoundSlider(v); });
  c.soundSlider = &sound;

  row_label("Fire mode", -36);
  Entity& modes = ui::rect(e, box, "FireModeToggles", anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, -36}, {400, 50}));
  auto& mode_group = modes.add<engine::RadioGroup>();
  auto mode_toggle = [&](const char* name, const char* caption, float x) -> engine::Toggle& {
    engine::Toggle& t = ui::toggle(e, modes, name, anchored({0, 0.5f}, {0, 0.5f}, {x, 0}, {190, 50}), caption, &mode_group);
    // Picking the other mode turns one toggle off and one on, and both report it. Acting on `on`
    // alone makes that a single call to the controller, which is not told which toggle it was.
    t.on_value_changed.add_listener([&c](bool on) {
      if (on) c._ToggleAutoFireButton();
    });
    return t;
  };
  c.autoShootOn = &mode_toggle(hud_names::kAutoShootOn, "AUTOMATIC", 0);
  c.autoShootOff = &mode_toggle("AutoShootOff", "MANUAL", 204);

  row_label("Quality", -110);
  Entity& levels = ui::rect(e, box, "QualityToggles", anchored({0.5f, 0.5f}, {0, 0.5f}, {-230, -110}, {420, 50}));
  auto& quality_group = levels.add<engine::RadioGroup>();
  auto quality_toggle = [&](const char* name, const char* caption, float x) -> engine::Toggle& {
    engine::Toggle& t =
        ui::toggle(e, levels, name, anchored({0, 0.5f}, {0, 0.5f}, {x, 0}, {96, 50}), caption, &quality_group);
    // Same filter as for the fire mode: the toggle being switched off stays silent.
    t.on_value_changed.add_listener([&c](bool on) {
      if (on) c._ToggleQualityButton();
    });
    return t;
  };
  // Each toggle is 96 wide and they start 104 apart, so the last one ends at 312 + 96 = 408,
  // inside the 420 of the row.
  c.low = &quality_toggle("QualityLow", "LOW", 0);
  c.med = &quality_toggle("QualityMedium", "MEDIUM", 104);
  c.high = &quality_toggle("QualityHigh", "HIGH", 208);
  c.ultra = &quality_toggle("QualityUltra", "ULTRA", 312);

  // The view's settings on the right, as the main menu has them.
  Entity& rule = ui::rect(e, box, "Rule", at({200, 20}, {2, 380}));
  ui::image(rule, palette::kHudLine, false);
  // The column's top-left corner, from the card's centre. It is 240 wide, so it ends at x 455, 15
  // units inside the card's edge at 470.
  build_view_settings(s, box, 215, 185);

  ui::hud_button(e, box, kCloseSettingButtonName, at({0, -226}, {280, 60}), "DONE", ButtonStyle::Primary,
             [&c] { c._CloseSettingButton(); });
  return panel;
}

}  // namespace scenes::gameplay_parts
