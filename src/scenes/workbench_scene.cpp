/*
 * Builds a developer's menu in code: a main page, two full-screen pages, three dialogs and a
 * settings drawer, all on one canvas. The scene function creates the sound sources, the controller
 * and the menu component first, then passes a small bundle of engine, menu component and canvas
 * through the builder functions. Each builder stores the widgets it makes in the menu component or
 * returns them to be stored there, and most clicks and value changes run back into that
 * component's handlers. The pages, dialogs and drawer are left inactive, so the scene shows only
 * its background until something activates one. The main page must be built before the two pages,
 * whose BACK buttons refer to it.
 */
#include "scenes/workbench_scene.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/radio_group.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/drawer_motion.hpp"
#include "frontend/main_menu_ui.hpp"
#include "frontend/main_ui_controller.hpp"
#include "frontend/volume_bar_control.hpp"
#include "kit/menu_style.hpp"
#include "kit/widget_factory.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace scenes {
namespace {

namespace style = kit::style;
namespace w = kit::widgets;
namespace names = workbench_names;
using engine::Entity;
using engine::TextAnchor;
using frontend::MainMenuUI;
using w::ButtonStyle;
using w::Place;

constexpr float kDrawerWidth = 380.0f;
constexpr float kDrawerHeight = 540.0f;
constexpr float kDrawerBottom = 24.0f;
// The width left inside the drawer after one padding on each side; the bars and toggle rows are
// all laid out from it.
constexpr float kRowWidth = kDrawerWidth - 2.0f * style::kPadding;

// Placed by the top-left corner, `x` right and `y` down from the parent's top-left corner.
Place top_left(float x, float y, float width, float height) { return {{0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f}}; }

// What the builders share. `canvas` is null until the scene function sets it, and the builders
// dereference it unchecked, so that has to happen before the first of them runs. The Bench is a
// local of the scene function, so click handlers capture `ui`, which lives on an entity, and never
// the Bench itself.
struct Bench {
  engine::Engine& engine;
  MainMenuUI& ui;
  Entity* canvas = nullptr;

  engine::Button& button(Entity& parent, std::string name, const Place& place, std::string caption, ButtonStyle look,
                         std::function<void()> on_click, int size = style::kBodySize) {
    engine::Button& b = w::button(engine, parent, std::move(name), place, std::move(caption), look, size);
    b.on_click.add_listener(std::move(on_click));
    return b;
  }
  engine::Text& label(Entity& parent, std::string name, const Place& place, std::string text, int size,
                      TextAnchor align = TextAnchor::MiddleLeft, glm::vec4 color = style::kText,
                      engine::FontStyle font = engine::FontStyle::Normal) {
    return w::label(engine, parent, std::move(name), place, std::move(text), size, align, color, font);
  }
};

// A bar of the drawer: the wide scrollbar the player drags and the thin slider that shows the value.
frontend::VolumeBarControl& bar(Bench& b, Entity& parent, const char* name, const char* caption, float y, float min,
                                float max, std::function<void(float)> on_value) {
  // The parts overlap on purpose: measured from the row's top, the track covers 38 to 50 and the
  // grip 24 to 64, so both are centred on 44 and the knob rides along the middle of the fill.
  Entity& row = w::rect(b.engine, parent, name, top_left(style::kPadding, y, kRowWidth, 62.0f));
  b.label(row, "Caption", top_left(0.0f, 0.0f, kRowWidth, 22.0f), caption, style::kSmallSize, TextAnchor::MiddleLeft,
          style::kTextMuted, engine::FontStyle::Bold);
  auto& control = row.add<frontend::VolumeBarControl>();

  // The value bar: a sunken track with an amber fill; it takes no presses of its own.
  Entity& shown = w::rect(b.engine, row, "Slider", top_left(0.0f, 38.0f, kRowWidth, 12.0f));
  w::image(shown, style::kPanelSunken, false);
  Entity& fill = b.engine.create_entity("Fill", &shown);
  // Stretched over the whole track with no size of its own; the slider controls it through
  // `fill_rect`.
  engine::UiRect::of(fill).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  w::image(fill, style::kAccent, false);
  auto& slider = shown.add<engine::Slider>();
  slider.fill_rect = &engine::UiRect::of(fill);
  // Track and scrollbar must get the same range, or one value would stand at different places on
  // the two. The ranges are set before any listener is added, so a change of value they cause is
  // not reported as the player's.
  slider.set_min_value(min);
  slider.set_max_value(max);

  // The grip over it, as tall as a finger: its knob shows where the value is.
  Entity& grip = w::rect(b.engine, row, "Scrollbar", top_left(0.0f, 24.0f, kRowWidth, 40.0f));
  // All but invisible, yet still an image. The track, fill and knob are passed `false` to take no
  // presses; this one is not, so the whole 40-high strip can be grabbed and not just the knob.
  w::image(grip, glm::vec4(0.0f, 0.0f, 0.0f, 0.001f));
  Entity& area = b.engine.create_entity("HandleArea", &grip);
  // Narrower than the grip by the knob's 22, which is 11 at each end. With the knob's centre at
  // the area's left end it covers 0 to 22 of the grip, so it stops flush with the edge instead of
  // hanging over it.
  engine::UiRect::of(area).set_layout({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-22.0f, 0.0f});
  Entity& handle = b.engine.create_entity("Handle", &area);
  // Anchored to the full height of the area less 10, so the knob is 30 high in the 40-high grip.
  engine::UiRect::of(handle).set_layout({0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {22.0f, -10.0f});
  engine::Image& knob = w::image(handle, style::kText, false);
  auto& scrollbar = grip.add<engine::Slider>();
  scrollbar.handle_rect = &engine::UiRect::of(handle);
  scrollbar.tinted_visual = &knob;
  scrollbar.set_min_value(min);
  scrollbar.set_max_value(max);

  control.scrollbar = &scrollbar;
  control.slider = &slider;
  // The listener belongs to the scrollbar and could be called after the control is gone; the weak
  // reference then gives null and the call is skipped.
  engine::WeakRef<frontend::VolumeBarControl> ref(&control);
  scrollbar.on_value_changed.add_listener([ref](float) {
    if (auto* c = ref.get()) c->ScrollBarValueChange();
  });
  // The caller listens to the thin slider, not to the scrollbar. A drag first goes to the control
  // through `ScrollBarValueChange`, and `on_value` runs only when the slider's own value changes.
  slider.on_value_changed.add_listener(std::move(on_value));
  return control;
}

// One choice of a radio row. The toggle joins its group before its listener is added, so a change
// caused by joining does not run `on_chosen`.
engine::Toggle& toggle(Bench& b, Entity& parent, const char* name, const char* caption, float x, float width,
                       engine::RadioGroup& group, std::function<void()> on_chosen) {
  Entity& object = w::rect(b.engine, parent, name, top_left(x, 0.0f, width, 44.0f));
  w::image(object, style::kPanelRaised);
  Entity& check = b.engine.create_entity("Checkmark", &object);
  // A strip 5 high along the bottom edge, as wide as the toggle, serves as the checkmark; the
  // label sits 2 above the centre to make room for it.
  engine::UiRect::of(check).set_layout({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 5.0f});
  engine::Image& mark = w::image(check, style::kAccent, false);
  b.label(object, "Label", {{0.5f, 0.5f}, {0.0f, 2.0f}, {width - 8.0f, 36.0f}}, caption, style::kSmallSize,
          TextAnchor::MiddleCenter, style::kText, engine::FontStyle::Bold);
  auto& t = object.add<engine::Toggle>();
  t.set_checkmark(&mark);
  t.set_group(&group);
  // Moving from LOW to HIGH changes two toggles, one off and one on. Reacting only to the one
  // turned on runs the shared handler once per choice.
  t.on_value_changed.add_listener([on = std::move(on_chosen)](bool is_on) {
    if (is_on) on();
  });
  return t;
}

// A full-screen page with a title, a line of text and a way back to the menu.
Entity& page(Bench& b, Entity& menu_page, const char* name, const char* title, const char* body) {
  Entity& p = w::fill(b.engine, *b.canvas, name, style::kBackground);
  Entity& card = w::card(b.engine, p, "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 320.0f}}, style::kPanel);
  b.label(card, "Title", top_left(36.0f, 32.0f, 568.0f, 48.0f), title, style::kHeadingSize, TextAnchor::MiddleLeft,
          style::kText, engine::FontStyle::Bold);
  b.label(card, "Body", top_left(36.0f, 96.0f, 568.0f, 90.0f), body, style::kBodySize, TextAnchor::UpperLeft,
          style::kTextMuted);
  // BACK swaps the two objects itself, without going through MainMenuUI. Each weak reference is
  // checked separately, so if one object is gone the other is still switched.
  engine::WeakRef<Entity> self(&p);
  engine::WeakRef<Entity> menu(&menu_page);
  // The page's name is part of the button's, so that the BACK buttons of different pages can be
  // told apart by name.
  b.button(card, std::string(name) + "Back", {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}}, "BACK",
           ButtonStyle::Primary, [self, menu] {
             if (Entity* e = self.get()) e->set_active(false);
             if (Entity* e = menu.get()) e->set_active(true);
           });
  p.set_active(false);
  return p;
}

// Makes only the frame and the text; the caller adds buttons to the card it gets from
// `w::modal_card`. The text keeps 36 free on both sides, so a width of 560 gives lines of 488. The
// body ends 140 below the top and the callers' buttons reach 84 up from the bottom, so a card
// lower than 224 would make them overlap.
Entity& dialog(Bench& b, const char* name, glm::vec2 size, const char* title, const char* body) {
  Entity& scrim = w::modal(b.engine, *b.canvas, name, size);
  Entity& card = w::modal_card(scrim);
  b.label(card, "Title", top_left(36.0f, 28.0f, size.x - 72.0f, 44.0f), title, style::kHeadingSize,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  b.label(card, "Body", top_left(36.0f, 80.0f, size.x - 72.0f, 60.0f), body, style::kBodySize, TextAnchor::UpperLeft,
          style::kTextMuted);
  scrim.set_active(false);
  return scrim;
}

Entity& build_main(Bench& b) {
  MainMenuUI& ui = b.ui;
  Entity& main = w::stretch(b.engine, *b.canvas, names::kMainMenu);
  b.label(main, "Title", top_left(40.0f, 36.0f, 400.0f, 56.0f), "WORKBENCH", style::kTitleSize, TextAnchor::MiddleLeft,
          style::kText, engine::FontStyle::Bold);
  b.label(main, "Note", top_left(40.0f, 96.0f, 420.0f, 48.0f), "A developer's menu with test gold and supplies.",
          style::kSmallSize, TextAnchor::UpperLeft, style::kTextMuted);
  // The purse, top right, left of the settings button.
  Entity& purse = w::rect(b.engine, main, "Purse", {{1.0f, 1.0f}, {-186.0f, -32.0f}, {300.0f, 64.0f}, {1.0f, 1.0f}});
  b.label(purse, "CashCaption", top_left(0.0f, 0.0f, 140.0f, 22.0f), "CASH", style::kSmallSize, TextAnchor::MiddleLeft,
          style::kTextMuted, engine::FontStyle::Bold);
  ui.cashText = &b.label(purse, "CashText", top_left(0.0f, 24.0f, 140.0f, 36.0f), "0", style::kHeadingSize,
                         TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  b.label(purse, "GoldCaption", top_left(156.0f, 0.0f, 144.0f, 22.0f), "GOLD", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  ui.goldText = &b.label(purse, "GoldText", top_left(156.0f, 24.0f, 144.0f, 36.0f), "0", style::kHeadingSize,
                         TextAnchor::MiddleLeft, style::kAccent, engine::FontStyle::Bold);
  // Ends 32 from the right edge and is 136 wide, so it reaches 168 in. The purse starts at 186,
  // which leaves a gap of 18; widening this button means moving the purse too.
  b.button(main, names::kSettingButton, {{1.0f, 1.0f}, {-32.0f, -32.0f}, {136.0f, 64.0f}, {1.0f, 1.0f}}, "SETTINGS",
           ButtonStyle::Secondary, [&ui] { ui.OnSetting(); }, style::kSmallSize);

  // The table dies with this function, but `b.button` takes its handler by value, so each button
  // is given its own copy.
  const std::pair<const char*, std::pair<const char*, std::function<void()>>> actions[] = {
      {"StoryModeButton", {"STORY MODE", [&ui] { ui.OnStoryMode(); }}},
      {"WeaponBuyButton", {"WEAPONS", [&ui] { ui.OnWeaponBuy(); }}},
      {"ShopButton", {"SHOP", [&ui] { ui.OnShop(); }}},
      {"SettingPanelButton", {"ALL SETTINGS", [&ui] { ui.OnSettingPanel(); }}},
      {"QuitButton", {"QUIT", [&ui] { ui.OnQuit(); }}},
  };
  float y = 180.0f;
  for (const auto& [name, action] : actions) {
    // Only the first row still has the starting `y`, which marks it as the primary button. The 180
    // here and the one that initialises `y` have to change together, or no row would match.
    const bool first = y == 180.0f;
    b.button(main, name, top_left(40.0f, y, 340.0f, style::kButtonHeight), action.first,
             first ? ButtonStyle::Primary : ButtonStyle::Secondary, action.second);
    y += style::kButtonHeight + style::kGap;
  }
  const std::pair<const char*, std::pair<const char*, std::function<void()>>> links[] = {
      {"PrivacyButton", {"PRIVACY", [&ui] { ui.OnPrivacy(); }}},
      {"RateUsButton", {"RATE US", [&ui] { ui.OnRateUs(); }}},
      {"MoreGamesButton", {"MORE GAMES", [&ui] { ui.OnMoreGames(); }}},
  };
  float x = 40.0f;
  for (const auto& [name, action] : links) {
    // Anchored at the bottom-left corner, so 32 counts upwards from the canvas's lower edge,
    // unlike the `top_left` places above.
    b.button(main, name, {{0.0f, 0.0f}, {x, 32.0f}, {180.0f, 48.0f}, {0.0f, 0.0f}}, action.first, ButtonStyle::Ghost,
             action.second, style::kSmallSize);
    x += 180.0f + style::kGap;
  }
  main.set_active(false);  // the controller shows it (or the level selection after a win)
  return main;
}

Entity& build_drawer(Bench& b) {
  MainMenuUI& ui = b.ui;
  // Off the right edge while closed, below the settings button; the motion brings it in by its
  // width.
  Entity& drawer = w::card(b.engine, *b.canvas, names::kSettingPanel,
                           {{1.0f, 0.0f}, {0.0f, kDrawerBottom}, {kDrawerWidth, kDrawerHeight}, {0.0f, 0.0f}},
                           style::kPanelOpaque);
  // The drawer's two states, switched by its boolean; the motion shows which one it is in.
  auto graph = std::make_shared<engine::AnimationGraph>();
  // The graph, both conditions and the motion must use the same parameter name, so all of them
  // take it from `kDrawerState`.
  graph->add_state("Closed", 0.3f).add_state("Open", 0.3f).add_bool(MainMenuUI::kDrawerState);
  // The first pass adds Closed to Open when the boolean is true, the second Open to Closed when it
  // is false.
  for (const bool opening : {true, false}) {
    engine::AnimationTransition t;
    t.from = opening ? "Closed" : "Open";
    t.to = opening ? "Open" : "Closed";
    t.conditions = {opening ? engine::AnimationCondition::is_true(MainMenuUI::kDrawerState)
                            : engine::AnimationCondition::is_false(MainMenuUI::kDrawerState)};
    graph->add_transition(std::move(t));
  }
  auto& animator = drawer.add<engine::Animator>();
  animator.set_controller(std::move(graph));
  auto& motion = drawer.add<frontend::DrawerMotion>();
  motion.animator = &animator;
  motion.parameter = MainMenuUI::kDrawerState;
  // The drawer hangs from the canvas's right edge by its own left edge. At x 0 it lies just
  // outside; at -380 its right edge meets the canvas's. Both offsets repeat the same height, so it
  // moves only sideways.
  motion.closedOffset = {0.0f, kDrawerBottom};
  motion.openOffset = {-kDrawerWidth, kDrawerBottom};
  ui.settingAnimator = &animator;

  b.label(drawer, "Title", top_left(style::kPadding, 24.0f, 220.0f, 40.0f), "SETTINGS", style::kHeadingSize,
          TextAnchor::MiddleLeft, style::kText, engine::FontStyle::Bold);
  b.button(drawer, names::kCrossSetting, {{1.0f, 1.0f}, {-style::kPadding, -24.0f}, {96.0f, 44.0f}, {1.0f, 1.0f}},
           "CLOSE", ButtonStyle::Ghost, [&ui] { ui.OnCrossSetting(); }, style::kSmallSize);
  // The bars follow each other in steps of 76: a row of 62 and a gap of 14. The third ends at 304,
  // just above the fire mode caption at 320.
  ui.soundBar = &bar(b, drawer, names::kSoundBar, "EFFECTS", 90.0f, 0.0f, 1.0f, [&ui](float v) { ui.OnSoundSlider(v); });
  ui.musicBar = &bar(b, drawer, names::kMusicBar, "MUSIC", 166.0f, 0.0f, 1.0f, [&ui](float v) { ui.OnMusicSlider(v); });
  // The range starts at 0.05 instead of 0, so dragging the bar to its end still leaves some
  // sensitivity.
  ui.mouseSensitivityBar = &bar(b, drawer, names::kSensitivityBar, "LOOK SENSITIVITY", 242.0f, 0.05f, 1.0f,
                                [&ui](float v) { ui.OnMouseSensitivitySlider(v); });

  b.label(drawer, "FireCaption", top_left(style::kPadding, 320.0f, kRowWidth, 22.0f), "FIRE MODE", style::kSmallSize,
          TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  Entity& modes = w::rect(b.engine, drawer, "FireModeToggles", top_left(style::kPadding, 346.0f, kRowWidth, 44.0f));
  // Each row has a group of its own, so that choosing a fire mode leaves the chosen quality alone.
  auto& mode_group = modes.add<engine::RadioGroup>();
  // Two toggles with a gap of 8. A row of 340 would give 166 each, with the second starting at 174
  // and ending at 340.
  const float half = (kRowWidth - 8.0f) / 2.0f;
  // Both toggles call the same handler, which is not told which one was chosen; the pointers kept
  // in `ui` are what tells them apart.
  ui.autoShootOn = &toggle(b, modes, "AutoShootOn", "AUTOMATIC", 0.0f, half, mode_group, [&ui] { ui.OnFireSwitch(); });
  ui.autoShootOff = &toggle(b, modes, "AutoShootOff", "MANUAL", half + 8.0f, half, mode_group, [&ui] { ui.OnFireSwitch(); });

  b.label(drawer, "QualityCaption", top_left(style::kPadding, 412.0f, kRowWidth, 22.0f), "GRAPHICS QUALITY",
          style::kSmallSize, TextAnchor::MiddleLeft, style::kTextMuted, engine::FontStyle::Bold);
  Entity& levels = w::rect(b.engine, drawer, "QualityToggles", top_left(style::kPadding, 438.0f, kRowWidth, 44.0f));
  auto& quality_group = levels.add<engine::RadioGroup>();
  // Four toggles with three gaps of 6, hence the 18. A row of 340 would give 80.5 each, with the
  // last starting at 259.5 and ending at 340.
  const float quarter = (kRowWidth - 18.0f) / 4.0f;
  const auto on_quality = [&ui] { ui.OnQualitySwitch(); };
  ui.low = &toggle(b, levels, "QualityLow", "LOW", 0.0f, quarter, quality_group, on_quality);
  ui.med = &toggle(b, levels, "QualityMedium", "MED", quarter + 6.0f, quarter, quality_group, on_quality);
  ui.high = &toggle(b, levels, "QualityHigh", "HIGH", 2.0f * (quarter + 6.0f), quarter, quality_group, on_quality);
  ui.ultra = &toggle(b, levels, "QualityUltra", "ULTRA", 3.0f * (quarter + 6.0f), quarter, quality_group, on_quality);
  // Besides lying off the edge, the drawer is inactive, so opening it takes activating the object
  // as well as setting the boolean.
  drawer.set_active(false);
  return drawer;
}

}  // namespace

void build_workbench_scene(engine::Engine& engine) {
  engine::UiSystem::of(engine);
  Entity& audio = engine.create_entity("WorkbenchAudio");
  // This source gets no clip here; it is handed to the menu as `audioPlay`, next to the click
  // sound. The music has a separate source on a child object, so looping and starting by itself
  // apply to it alone.
  auto& effects = audio.add<engine::SoundSource>();
  Entity& music_object = engine.create_entity("Music", &audio);
  auto& music = music_object.add<engine::SoundSource>();
  music.clip = engine::make_sound_clip("music/menu_theme", 96.0f);
  music.loop = true;
  music.play_when_enabled = true;

  // The controller first: its start fills the purse and resets the settings before the menu
  // shows them.
  auto& controller = engine.create_entity("MainUIController").add<frontend::MainUIController>();
  auto& ui = engine.create_entity("MainMenuUI").add<MainMenuUI>();
  ui.audioPlay = &effects;
  ui.bgMusic = &music;
  ui.clickSound = engine::make_sound_clip("ui/click", 0.12f);

  // Both components must exist by now: the Bench holds a reference to `ui`, and the buttons built
  // from here on capture it.
  Bench b{engine, ui};
  b.canvas = &w::canvas(engine, names::kCanvas);
  w::fill(b.engine, *b.canvas, "Background", style::kBackground);
  Entity& main = build_main(b);
  ui.mainMenu = &main;
  // The controller gets the main page and the level selection as well, since it decides which of
  // the two to show first.
  controller.MainMenu = &main;
  Entity& levels = page(b, main, names::kLevelSelection, "LEVEL SELECTION",
                        "The campaign's levels are chosen in the main menu; this page stands in for them here.");
  ui.levelSelection = &levels;
  controller.levelSelection = &levels;
  ui.weaponBuy = &page(b, main, names::kWeaponBuy, "WEAPONS", "The weapons are bought in the main menu's store.");

  Entity& shop = dialog(b, names::kShop, {560.0f, 300.0f}, "SHOP", "Supplies: 50 of each while on the workbench.");
  // `w::modal_card` finds the card inside the scrim that `dialog` returned. The button has to go
  // on the card, as its place is measured from that corner.
  b.button(w::modal_card(shop), "CloseShopButton", {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}},
           "CLOSE", ButtonStyle::Primary, [&ui] { ui.OnCloseShop(); });
  ui.shop = &shop;

  Entity& quit = dialog(b, names::kQuit, {560.0f, 300.0f}, "QUIT THE GAME?", "The workbench keeps nothing to save.");
  Entity& quit_card = w::modal_card(quit);
  // NO hangs from the left corner and YES from the right. On a card 560 wide they cover 36 to 236
  // and 324 to 524, which keeps 88 between the two answers.
  b.button(quit_card, "NoButton", {{0.0f, 0.0f}, {36.0f, 28.0f}, {200.0f, 56.0f}, {0.0f, 0.0f}}, "NO",
           ButtonStyle::Secondary, [&ui] { ui.OnNo(); });
  b.button(quit_card, "YesButton", {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}}, "YES",
           ButtonStyle::Danger, [&ui] { ui.OnYes(); });
  ui.quit = &quit;

  Entity& large = dialog(b, names::kSettingPanelLarge, {640.0f, 360.0f}, "ALL SETTINGS",
                         "Sound, look sensitivity, fire mode and quality are in the drawer (SETTINGS, top right).");
  b.button(w::modal_card(large), "CrossSettingPanelButton",
           {{1.0f, 0.0f}, {-36.0f, 28.0f}, {200.0f, 56.0f}, {1.0f, 0.0f}}, "DONE", ButtonStyle::Primary,
           [&ui] { ui.OnCrossSettingPanel(); });
  ui.settingPanelLarge = &large;
  // `settingPanel` is the sliding drawer, `settingPanelLarge` the dialog above. Building the
  // drawer also fills in the menu's animator, bars and toggles, so those pointers are not set
  // before this call.
  ui.settingPanel = &build_drawer(b);
}

}  // namespace scenes
