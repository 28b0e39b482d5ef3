/*
 * Builds the settings dialog and the controls list it leads to, in two columns of rows with a
 * slider, toggles or a button each. Changes flow one way: a control calls its handler on the menu
 * manager, while the figure above a slider is produced from the saved preferences rather than from
 * the slider. Pointers to the controls are stored in the manager, so it can reach them later. Both
 * panels are returned or stored inactive, and the handlers hold references to the manager, which
 * must outlive them.
 */
#include "scenes/settings_panel.hpp"

#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_names.hpp"
#include "engine/ui/radio_group.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "kit/popup.hpp"
#include "core/look_settings.hpp"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace scenes::menu_parts {
namespace {

namespace keys = core::keys;
using frontend::MainMenuManager;

// The card: two columns of rows, each row a caption with its value above its control.
constexpr glm::vec2 kCard{900.0f, 620.0f};
constexpr float kColumnWidth = 400.0f;
constexpr float kLeft = 36.0f;
// With these sizes the right column starts at 900 - 36 - 400 = 464, which leaves 28 between it and
// the left column's end at 436.
constexpr float kRight = kCard.x - 36.0f - kColumnWidth;
constexpr float kFirstRow = 112.0f;
// A row is 26 + 6 + 44 = 76 high, so a step of 84 leaves 8 between rows. The fifth row (index 4)
// runs from 448 to 524, just above the DONE button, whose top is at 536; a sixth row on the right
// would run into it.
constexpr float kRowStep = 84.0f;
constexpr float kCaptionHeight = 26.0f;
constexpr float kControlHeight = 44.0f;

// control_y is measured down from the row's own top, so a control made as the row's child goes
// straight below the caption.
struct Row {
  Entity* row;
  float control_y;
};

// `index` counts rows from 0 within a column. Pass a null `value` for rows whose control already
// shows its state; they then get no value text.
Row row(Menu& m, Entity& card, const char* name, float x, int index, std::string caption,
        std::function<std::string(const engine::Prefs&)> value) {
  const float y = kFirstRow + kRowStep * static_cast<float>(index);
  Entity& r = w::rect(m.engine, card, name, top_left(x, y, kColumnWidth, kCaptionHeight + 6.0f + kControlHeight));
  m.label(r, "Caption", top_left(0.0f, 0.0f, kColumnWidth * 0.6f, kCaptionHeight), std::move(caption),
          style::kSmallSize, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  if (value) {
    engine::Text& v = m.label(r, "Value", top_left(kColumnWidth * 0.6f, 0.0f, kColumnWidth * 0.4f, kCaptionHeight), "",
                              style::kSmallSize, TextAnchor::MiddleRight, style::kText, engine::FontStyle::Bold);
    // The text starts empty and is supplied by this function from the preferences, so it shows
    // what was saved, not where the knob stands.
    core::SavedValueText::bind(v, std::move(value));
  }
  return {&r, kCaptionHeight + 6.0f};
}

// Returns the slider with its range set but no listener. Callers add theirs afterwards, so any
// change of value while the range is being set cannot reach the manager.
engine::Slider& slider(Menu& m, const Row& r, float min, float max, bool whole) {
  Entity& object = w::rect(m.engine, *r.row, "Slider", top_left(0.0f, r.control_y, kColumnWidth, kControlHeight));
  // The whole rectangle takes presses; the track is a thin bar through its middle.
  w::image(object, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
  Entity& track = m.engine.create_entity("Track", &object);
  // The anchors span the parent's full width at mid-height, so the size here adds nothing to the
  // width and gives a bar 8 high.
  engine::UiRect::of(track).set_layout({0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 8.0f});
  w::image(track, style::kLine, false);
  Entity& fill = m.engine.create_entity("Fill", &track);
  engine::UiRect::of(fill).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  w::image(fill, style::kAccent, false);
  Entity& area = m.engine.create_entity("HandleArea", &object);
  // The area is 24 narrower than the slider, 12 on each side. A 24-wide knob centred at either end
  // of it therefore stops flush with the slider's edge instead of hanging over.
  engine::UiRect::of(area).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-24.0f, 0.0f});
  Entity& handle = m.engine.create_entity("Handle", &area);
  // Stretched vertically and 8 shorter than its parent: 44 - 8 = 36 high.
  engine::UiRect::of(handle).set_layout({0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {24.0f, -8.0f});
  engine::Image& knob = w::image(handle, style::kText, false);
  auto& s = object.add<engine::Slider>();
  // The slider is given the two rectangles it works on; the images on them are only their look.
  s.fill_rect = &engine::UiRect::of(fill);
  s.handle_rect = &engine::UiRect::of(handle);
  // The knob shows the state: dimmed while pressed, greyed when the slider is off.
  s.tinted_visual = &knob;
  s.set_min_value(min);
  s.set_max_value(max);
  s.set_whole_numbers(whole);
  return s;
}

// `group` may be null for a toggle that stands alone. Like slider(), this attaches no listener, so
// joining the group happens before any handler can hear of it.
engine::Toggle& toggle(Menu& m, Entity& parent, const char* name, const char* caption, float x, float width,
                       engine::RadioGroup* group) {
  Entity& object = w::rect(m.engine, parent, name, top_left(x, 0.0f, width, kControlHeight));
  w::image(object, style::kPanelRaised);
  // On: an amber bar under the caption.
  Entity& check = m.engine.create_entity("Checkmark", &object);
  // Anchored along the bottom edge at full width, with the pivot at its foot, so the bar grows 5
  // units upward inside the button.
  engine::UiRect::of(check).set_layout({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 5.0f});
  engine::Image& mark = w::image(check, style::kAccent, false);
  m.label(object, "Label", centred(0.0f, 2.0f, width - 12.0f, kControlHeight - 8.0f), caption, style::kSmallSize,
          TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  auto& t = object.add<engine::Toggle>();
  t.set_checkmark(&mark);
  if (group) t.set_group(group);
  return t;
}

// Rounds to the nearest whole percent: 0.756 gives 76%, where the cast alone would cut it to 75%.
std::string percent(float share) { return fmt::format("{}%", static_cast<int>(std::lround(share * 100.0f))); }

Entity& build_controls_panel(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, settings_names::kControlsPanel, {720.0f, 560.0f}, "CONTROLS",
                           "What each control is on the device in use.");
  Entity& card = w::modal_card(panel);
  namespace n = engine::input_names;
  // Pairs the wording shown to the player with the input name used to look up the current label,
  // in display order.
  const std::pair<const char*, std::string_view> controls[] = {
      {"Move", n::kMove}, {"Look", n::kLook},     {"Fire", n::kFire},         {"Aim", n::kAim},
      {"Reload", n::kReloadKey}, {"Jump", n::kJump}, {"Run", n::kRun},     {"Crouch", n::kCrouch},
      {"Grenade", n::kGrenade}, {"Adrenaline", n::kInjection}, {"Pause and back", n::kBack}};
  const engine::Input& input = engine::Input::of(m.engine);
  float y = 128.0f;
  for (const auto& [what, control] : controls) {
    Entity& line = w::rect(m.engine, card, std::string(what) + "Control", top_left(36.0f, y, 648.0f, 30.0f));
    m.label(line, "Action", top_left(0.0f, 0.0f, 260.0f, 30.0f), what, style::kSmallSize + 2, TextAnchor::MiddleLeft,
            style::kTextMuted);
    engine::Text& key = m.label(line, "Key", top_left(260.0f, 0.0f, 388.0f, 30.0f), "", style::kSmallSize + 2,
                                TextAnchor::MiddleRight, style::kText, engine::FontStyle::Bold);
    // The device in use may change (a gamepad picked up): the names are read again every frame.
    const engine::Input* in = &input;
    // The closure outlives this loop, so it keeps its own copy of the name rather than the loop's
    // view.
    const std::string name(control);
    core::SavedValueText::bind(key, [in, name](const engine::Prefs&) {
      const std::string_view label = in->control_label(name);
      // A control without a label on the current device falls back to its input name, so the line
      // is not left blank.
      return label.empty() ? name : std::string(label);
    });
    y += 32.0f;
  }
  m.button(card, settings_names::kCloseControls, {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}}, "BACK",
           ButtonStyle::Primary, [&mm] { mm._CloseControlsButton(); });
  panel.set_active(false);
  return panel;
}

}  // namespace

Entity& build_settings_panel(Menu& m) {
  MainMenuManager& mm = m.manager;
  Entity& panel = m.dialog(*m.canvas, settings_names::kPanel, kCard, "SETTINGS", "Changes apply at once and are kept.");
  add_popup(panel);
  Entity& card = w::modal_card(panel);

  // Left: sound and the way the player aims and fires.
  const Row music = row(m, card, "MusicRow", kLeft, 0, "MUSIC", [](const engine::Prefs& p) {
    // Clamped before it is shown, so a stored volume outside the allowed range does not appear as
    // an odd percentage.
    return percent(MainMenuManager::clamp_volume(keys::kMusic.read(p)));
  });
  engine::Slider& music_slider = slider(m, music, 0.0f, 1.0f, false);
  music_slider.on_value_changed.add_listener([&mm](float v) { mm._MusicSlider(v); });
  // Stored only after the listener is attached, so whatever the manager later sets through this
  // pointer may come back through the handler.
  mm.musicSlider = &music_slider;

  const Row sound = row(m, card, "SoundRow", kLeft, 1, "EFFECTS", [](const engine::Prefs& p) {
    return percent(MainMenuManager::clamp_volume(keys::kSound.read(p)));
  });
  engine::Slider& sound_slider = slider(m, sound, 0.0f, 1.0f, false);
  sound_slider.on_value_changed.add_listener([&mm](float v) { mm._SoundSlider(v); });
  mm.soundSlider = &sound_slider;

  const Row look = row(m, card, "SensitivityRow", kLeft, 2, "LOOK SENSITIVITY", [](const engine::Prefs& p) {
    const float v = keys::kVoskSettingsSensitivity.read(p, kit::kDefaultLookSensitivity);
    return fmt::format("{:.1f}", v);
  });
  engine::Slider& look_slider =
      slider(m, look, MainMenuManager::kMinLookSensitivity, MainMenuManager::kMaxLookSensitivity, false);
  // Snaps to tenths, the precision the caption prints: 3.47 becomes 34.7, rounds to 35 and is
  // passed on as 3.5.
  look_slider.on_value_changed.add_listener([&mm](float v) { mm._MouseSensitivitySlider(std::round(v * 10.0f) / 10.0f); });
  mm.mouseSensitivitySlider = &look_slider;

  const Row fire = row(m, card, "FireModeRow", kLeft, 3, "FIRE MODE", nullptr);
  Entity& modes = w::rect(m.engine, *fire.row, "FireModeToggles", top_left(0.0f, fire.control_y, kColumnWidth, kControlHeight));
  auto& mode_group = modes.add<engine::RadioGroup>();
  // Both toggles share this listener. Acting only on a turn to on keeps the toggle that goes off
  // from calling the manager a second time for the same choice.
  const auto on_mode = [&mm](bool on) {
    if (on) mm._ToggleAutoFire();
  };
  // Two toggles of 196 with a gap of 8 fill the 400-wide row.
  mm.autoShootOn = &toggle(m, modes, "AutoShootOn", "AUTOMATIC", 0.0f, 196.0f, &mode_group);
  mm.autoShootOff = &toggle(m, modes, "AutoShootOff", "MANUAL", 204.0f, 196.0f, &mode_group);
  mm.autoShootOn->on_value_changed.add_listener(on_mode);
  mm.autoShootOff->on_value_changed.add_listener(on_mode);

  const Row invert = row(m, card, "InvertLookRow", kLeft, 4, "INVERT LOOK", nullptr);
  Entity& invert_box = w::rect(m.engine, *invert.row, "InvertLookToggles", top_left(0.0f, invert.control_y, kColumnWidth, kControlHeight));
  // A yes-or-no setting needs no group, and its handler is passed both on and off.
  engine::Toggle& invert_toggle = toggle(m, invert_box, "InvertLookToggle", "UP IS DOWN", 0.0f, 196.0f, nullptr);
  invert_toggle.on_value_changed.add_listener([&mm](bool on) { mm._InvertLookToggle(on); });
  mm.invertLook = &invert_toggle;

  // Right: what the picture costs and how wide it is.
  const Row quality = row(m, card, "QualityRow", kRight, 0, "GRAPHICS QUALITY", nullptr);
  Entity& levels = w::rect(m.engine, *quality.row, "QualityToggles", top_left(0.0f, quality.control_y, kColumnWidth, kControlHeight));
  auto& quality_group = levels.add<engine::RadioGroup>();
  // As with the fire mode, only the level being switched on is reported. The call carries no
  // level, so the handler is not told which one it was.
  const auto on_quality = [&mm](bool on) {
    if (on) mm._ToggleQuality();
  };
  // Four toggles of 94 in steps of 102 end at 306 + 94 = 400, the column's width.
  mm.low = &toggle(m, levels, "QualityLow", "LOW", 0.0f, 94.0f, &quality_group);
  mm.med = &toggle(m, levels, "QualityMedium", "MEDIUM", 102.0f, 94.0f, &quality_group);
  mm.high = &toggle(m, levels, "QualityHigh", "HIGH", 204.0f, 94.0f, &quality_group);
  mm.ultra = &toggle(m, levels, "QualityUltra", "ULTRA", 306.0f, 94.0f, &quality_group);
  for (engine::Toggle* t : {mm.low.get(), mm.med.get(), mm.high.get(), mm.ultra.get()}) t->on_value_changed.add_listener(on_quality);

  const Row scale = row(m, card, "RenderScaleRow", kRight, 1, "RENDER SCALE", [](const engine::Prefs& p) {
    return percent(keys::kRenderScale.read(p, 1.0f));
  });
  // The slider counts whole percent from 50 to 100, while the saved value behind the caption is a
  // share, where 1.0 shows as 100%. The handler receives the slider's number, so the two units
  // must not be mixed up.
  engine::Slider& scale_slider = slider(m, scale, 50.0f, 100.0f, true);
  scale_slider.on_value_changed.add_listener([&mm](float v) { mm._RenderScaleSlider(v); });
  mm.renderScaleSlider = &scale_slider;

  const Row fov = row(m, card, "FieldOfViewRow", kRight, 2, "FIELD OF VIEW", [](const engine::Prefs& p) {
    // Rounded to a whole degree for display, in line with the slider's whole-number steps.
    return fmt::format("{} DEG", static_cast<int>(std::lround(keys::kFieldOfView.read(p, MainMenuManager::kDefaultFieldOfView))));
  });
  engine::Slider& fov_slider = slider(m, fov, kit::kMinFieldOfView, kit::kMaxFieldOfView, true);
  fov_slider.on_value_changed.add_listener([&mm](float v) { mm._FieldOfViewSlider(v); });
  mm.fieldOfViewSlider = &fov_slider;

  const Row controls = row(m, card, "ControlsRow", kRight, 3, "CONTROLS", nullptr);
  m.button(*controls.row, settings_names::kControls, top_left(0.0f, controls.control_y, 196.0f, kControlHeight),
           "SHOW CONTROLS", ButtonStyle::Secondary, [&mm] { mm._ControlsButton(); }, style::kSmallSize);

  m.button(card, settings_names::kClose, {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}}, "DONE",
           ButtonStyle::Primary, [&mm] { mm._CloseSettingButton(); });
  // The controls panel is created on the canvas, not inside this panel, so each can be shown or
  // hidden without the other.
  mm.controlsPanel = &build_controls_panel(m);
  panel.set_active(false);
  return panel;
}

}  // namespace scenes::menu_parts
