/*
 * Runs the game in a window: it sets up SDL, the window, the renderer and sound, then loops until
 * something asks to stop. Each pass handles events, applies the game's screen and quality
 * requests, steps the engine once, updates the sound, draws if a frame is wanted, and then deals
 * with captures, pacing and statistics. A stop request still lets the pass finish, so that the
 * last picture can be saved. The session is created first and therefore destroyed last, after
 * everything that uses SDL.
 */
#include "platform_sdl/client.hpp"

#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/frame_capture.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/quality.hpp"
#include "engine/ui/layout_check.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform_sdl/audio_device.hpp"
#include "platform_sdl/controls_screen.hpp"
#include "platform_sdl/frame_overlay.hpp"
#include "platform_sdl/frame_stats.hpp"
#include "platform_sdl/game_view.hpp"
#include "platform_sdl/input_mapper.hpp"
#include "platform_sdl/png_file.hpp"
#include "platform_sdl/sdl_window.hpp"
#include "render/machine_graphics.hpp"
#include "render/renderer.hpp"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace client {
namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

/// SDL for the length of the run.
class SdlSession {
 public:
  SdlSession() {
    // Fingers are fingers: no mouse events made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // Only video and events are required; a missing controller subsystem is logged and the session
    // still counts as usable.
    if (ok_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      engine::log::info("client: no game controller support ({})", SDL_GetError());
  }
  // Pads are closed while SDL is still running. SDL counts opens, so a pad opened by both the
  // startup scan and its added event is rightly closed twice.
  ~SdlSession() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (ok_) SDL_Quit();
  }
  bool ok() const { return ok_; }
  void open_pad(int index) {
    // The index is SDL's device index, which is what both the startup loop and the added event
    // supply, not an instance id.
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      pads_.push_back(pad);
      engine::log::info("client: game controller \"{}\" connected", SDL_GameControllerName(pad));
    }
  }

 private:
  bool ok_ = false;
  std::vector<SDL_GameController*> pads_;
};

/// The touch stick (where a thumb holds it, or faintly where it waits while a mission is in play),
/// and the gamepad's cursor in the menus.
void draw_device_overlays(render::UiRenderer& ui, glm::ivec2 size, const InputMapper& input) {
  render::Canvas2D& c = ui.canvas();
  const auto held = input.touch().stick();
  if (held || (input.touch_mode() && input.play_mode())) {
    const TouchLayer::StickView stick = held ? *held : input.touch().resting_stick();
    const float a = held ? 1.0f : 0.6f;
    c.circle(stick.base, stick.radius, glm::vec4(0.05f, 0.06f, 0.08f, 0.35f * a));
    c.ring(stick.base, stick.radius, 3.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f * a));
    c.circle(stick.knob, stick.radius * 0.42f, glm::vec4(1.0f, 0.69f, 0.13f, held ? 0.92f : 0.85f));
  }
  if (const auto cursor = input.gamepad_cursor()) {
    // The radius is 9 pixels at a height of 720 and grows with it, to 13.5 at 1080. The dark disc,
    // 2 pixels wider, leaves a rim that shows on bright menus.
    const float r = static_cast<float>(size.y) / 720.0f * 9.0f;
    c.circle(*cursor, r + 2.0f, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
    c.circle(*cursor, r, glm::vec4(1.0f, 0.69f, 0.13f, 0.95f));
  }
}

}  // namespace

bool display_available() {
  // A driver named here counts as a display by itself, so a run on SDL's dummy driver needs
  // neither X nor Wayland. An empty variable counts as unset.
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int run_client(engine::Engine& engine, const ClientOptions& options) {
  SdlSession sdl;
  if (!sdl.ok()) {
    std::fprintf(stderr, "graylock: the display cannot be used: %s\n", SDL_GetError());
    return 1;
  }
  const bool start_full = options.window_mode == ClientOptions::WindowMode::FullScreen;
  SdlWindow window;
  std::string error;
  if (!window.open(options.title, options.window_size, start_full, &error)) {
    std::fprintf(stderr, "graylock: %s\n", error.c_str());
    return 1;
  }
  // Declared after the window and so destroyed before it. It is initialized only once the window
  // has opened.
  render::Renderer renderer;
  if (!renderer.init()) {
    std::fprintf(stderr, "graylock: the renderer cannot start (see the log above)\n");
    return 1;
  }
  AudioDevice audio;
  // The result is not checked, because a failure is no reason to stop: update() still moves the
  // voices without a device.
  audio.open();
  audio.prepare_known_clips();

  // Seeded before the first step, so runs with the same seed start from the same random sequence.
  engine.random().set_seed(options.seed);
  engine::Input& input = engine::Input::of(engine);
  engine::UiSystem& ui = engine::UiSystem::of(engine);
  engine::Screen& screen = engine::Screen::of(engine);
  engine::FrameCapture::of(engine).set_available(true);
  engine::Quality& quality = engine::Quality::of(engine);
  // Before the first frame, so that a first run starts at the level this machine holds.
  quality.set_graphics_level(render::current_graphics_quality_level());

  const std::filesystem::path bindings_file = engine.data_directory() / KeyBindings::kFileName;
  std::vector<std::string> problems;
  KeyBindings bindings = KeyBindings::load(bindings_file, &problems);
  // Problems in the bindings file are only logged; the game goes on with the bindings that load
  // returned.
  for (const auto& p : problems) engine::log::error("controls: {}", p);
  InputMapper mapper(input, &ui, bindings);
  ControlsScreen controls(bindings_file);
  // The option can force touch mode where SDL finds no touch device. The mapper and the engine's
  // input are given the same answer.
  const bool touch = options.touch || SDL_GetNumTouchDevices() > 0;
  mapper.set_touch_mode(touch);
  input.set_touch_screen(touch);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) sdl.open_pad(i);

  // Passes on two sizes: window units, in which SDL reports the mouse, and drawable pixels, in
  // which the frame is drawn. On a high-density display a 1280x720 window can have 2560x1440
  // pixels, so the mapper and the controls screen need both.
  auto report_size = [&] {
    const glm::ivec2 pixels = window.drawable_size();
    screen.report_window_size(pixels.x, pixels.y);
    screen.report_dpi(window.dpi());
    ui.set_screen_size(glm::vec2(pixels));
    mapper.set_window_size(glm::vec2(window.size()), glm::vec2(pixels));
    controls.set_window_size(glm::vec2(window.size()), glm::vec2(pixels));
  };
  report_size();
  if (start_full) screen.set_full_screen(true);
  // Read after the reports above, so that the client's own setup is not taken for a request by the
  // game.
  std::uint64_t applied_screen = screen.revision();

  FrameStats stats;
  GameView game_view;
  // Pictures of fixed-time runs (tests) must not depend on the machine's speed.
  renderer.set_adaptive_scale(options.fixed_frame_time <= 0.0f);
  bool show_overlay = false;
  bool focused = true;
  bool running = true;
  // Frames still to be measured, 0 without a benchmark. It counts down only once benching is set,
  // which may be well into the run.
  int bench_left = options.bench_frames.value_or(0);
  bool benching = false;
  double played_seconds = 0.0;  // game time with the mission in play, for a benchmark that waits for it
  std::vector<FrameSample> bench_samples;
  auto last = Clock::now();
  int status = 0;
  // Game seconds stepped since the frame last drawn, and whether the next frame must be drawn
  // (only asked when frames are drawn just for the judge).
  float undrawn_seconds = 0.0f;
  bool frame_wanted = false;

  while (running) {
    const auto frame_start = Clock::now();
    bool stop = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        // Does not leave the loop: the remaining events are still handled and the pass runs to its
        // end.
        stop = true;
        continue;
      }
      if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: report_size(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            mapper.focus_lost();
            engine.send_focus_lost();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
          default: break;
        }
        continue;
      }
      if (e.type == SDL_CONTROLLERDEVICEADDED) {
        sdl.open_pad(e.cdevice.which);
        continue;
      }
      // Repeats are left out so that holding a key does not flip its setting back and forth. While
      // the controls screen is capturing a key, these three are not taken as shortcuts.
      if (e.type == SDL_KEYDOWN && !e.key.repeat && !controls.capturing()) {
        if (e.key.keysym.sym == SDLK_F11) {
          window.set_full_screen(!window.full_screen());
          screen.set_full_screen(window.full_screen());
          // Marks this change as already applied; otherwise the request handling below would act
          // on it again.
          applied_screen = screen.revision();
          continue;
        }
        if (e.key.keysym.sym == SDLK_F3) {
          show_overlay = !show_overlay;
          continue;
        }
        if (e.key.keysym.sym == SDLK_F1) {
          controls.toggle(mapper.bindings());
          continue;
        }
      }
      if (controls.is_open()) {
        // An event the open screen does not use falls through to the mapper.
        if (controls.handle(e, mapper)) continue;
      }
      mapper.handle(e);
    }
    // This button only opens the screen; it does not close one that is open.
    if (input.was_pressed(ControlsScreen::kOpenButton) && !controls.is_open()) controls.toggle(mapper.bindings());

    // The game's screen requests: a smaller resolution is a render scale on this window; the
    // full-screen flag switches the window.
    if (screen.revision() != applied_screen) {
      applied_screen = screen.revision();
      const glm::ivec2 pixels = window.drawable_size();
      if (screen.width() != pixels.x || screen.height() != pixels.y) {
        // The smaller ratio decides. On a 1920x1080 window, a request for 1280x1024 gives 0.67
        // across and 0.95 down, so the view is drawn at 0.67.
        const float scale = std::min(static_cast<float>(screen.width()) / static_cast<float>(pixels.x),
                                     static_cast<float>(screen.height()) / static_cast<float>(pixels.y));
        renderer.set_resolution_scale(scale);
        engine::log::info("client: the game asked for {}x{}; drawing the view at {:.2f} of the window", screen.width(),
                          screen.height(), renderer.resolution_scale());
      } else if (screen.full_screen() != window.full_screen() && options.window_mode != ClientOptions::WindowMode::Windowed) {
        // Reached only when the requested size equals the window's, and not when the options
        // insist on a windowed run.
        window.set_full_screen(screen.full_screen());
      }
      report_size();
    }
    // A quality given in the options wins over the level set in the game, on every pass.
    renderer.set_quality(options.quality.value_or(quality.level()));
    renderer.set_chosen_scale(quality.render_scale());
    // Fixed-time runs (tests, the benchmark) never wait for the display.
    window.set_vsync(quality.vsync_count() > 0 && options.fixed_frame_time <= 0.0f && !options.bench_frames);

    // An open controls screen counts as not playing, which also releases the mouse for it.
    const bool playing = game_view.is_playing(engine) && !controls.is_open();
    mapper.set_play_mode(playing);
    window.set_relative_mouse(playing && focused && !mapper.touch_mode());
    // The mapper is told what the window reports, not what was asked of it just above.
    mapper.set_pointer_captured(window.mouse_captured());

    const bool bench_waits_for_play = bench_left > 0 && options.bench_after_play_seconds.has_value();
    // A benchmark, and the wait for play before it, steps exactly 1/60 s however fast the machine
    // is. Otherwise a positive fixed_frame_time is used, and only a run with neither takes the
    // measured time.
    const bool fixed = benching || bench_waits_for_play || options.fixed_frame_time > 0.0f;
    float dt = fixed ? (benching || bench_waits_for_play ? 1.0f / 60.0f : options.fixed_frame_time)
                     : static_cast<float>(std::chrono::duration<double>(frame_start - last).count());
    // After a stall of 2 seconds the game advances by 0.25 s, not by 2.
    dt = std::clamp(dt, 0.0f, 0.25f);
    last = frame_start;
    // Comes before the step, so the game sees this pass's input without a frame of delay.
    mapper.update(dt);

    const auto logic_start = Clock::now();
    engine.step_frame(dt);
    const double step_ms = ms_since(logic_start);
    // Physics runs inside the step, so it is taken off the step's time below: 6 ms with 2 ms of
    // physics count as 4 ms of logic.
    const double physics_ms = engine.last_physics_seconds() * 1000.0;
    // Comes after the step, so voices and listener are placed where this frame has them.
    audio.update(engine);

    const auto render_start = Clock::now();
    const glm::ivec2 pixels = window.drawable_size();
    undrawn_seconds += dt;
    bool drew = false;
    // The counts of the frame last drawn.
    const render::RenderCounters& counts = renderer.counters();
    // Runs at most once a pass: at the regular check below or, when that skipped it, at the stop
    // check. The drew flag keeps the two apart.
    const auto draw = [&] {
      const render::FrameView view = game_view.gather(engine);
      renderer.set_count_fragments(show_overlay || options.bench_frames.has_value());
      std::optional<FrameOverlayLayout> overlay;
      if (show_overlay) overlay = frame_overlay_layout(pixels, engine::occupied_rects(ui));
      // The time since the frame last drawn, so what the renderer animates on its own keeps pace
      // when frames go undrawn.
      renderer.render_frame(engine, view, pixels, undrawn_seconds, [&](render::UiRenderer& painter, glm::ivec2 size) {
        draw_device_overlays(painter, size, mapper);
        if (controls.is_open()) controls.draw(painter, size);
        if (overlay)
          draw_frame_overlay(painter, *overlay, stats, renderer.render_scale(), renderer.quality_level(), audio.voice_count());
      });
      // Reset only here, so passes that are not drawn add up. After three undrawn steps of 1/60 s,
      // the next drawn frame is given 4/60 s.
      undrawn_seconds = 0.0f;
      drew = true;
      if (benching) glFinish();  // the benchmark counts the drawing itself, not just its submission
      renderer.finish_counts(benching);
      if (options.on_frame_drawn) {
        // counts refers to the renderer's own counters, so the report is filled in after
        // finish_counts and copies them.
        FrameReport report{renderer.ui().glyphs_drawn(), renderer.ui().items_drawn(), counts.cameras, counts.draw_calls,
                           counts.outlines, counts.particles, counts, renderer.render_scale(), std::nullopt};
        if (overlay) report.frame_overlay = *overlay;
        options.on_frame_drawn(report);
      }
      // Saved before the swap, after which a back buffer's contents are undefined. A failed write
      // changes the exit status but does not end the run.
      if (options.save_frame_as)
        if (const auto file = options.save_frame_as(engine)) {
          std::string why;
          if (!write_png(*file, pixels.x, pixels.y, renderer.read_pixels(pixels), &why)) {
            std::fprintf(stderr, "graylock: the frame was not saved: %s\n", why.c_str());
            status = 1;
          }
        }
    };
    const auto* capture_wanted = engine.subsystem<engine::FrameCapture>();
    // When only judged frames are drawn, the other passes still step the game and the sound. A
    // running benchmark or a pending capture forces a drawing too.
    if (!options.draw_only_judged_frames || benching || frame_wanted || (capture_wanted && capture_wanted->pending())) draw();
    const double render_ms = ms_since(render_start);

    // Is this the last frame? Then it is the one saved.
    if (options.seconds && !benching && engine.clock().game_seconds() + 1e-9 >= *options.seconds) {
      // With a benchmark asked for, the time limit marks where measuring begins rather than the
      // end of the run.
      if (bench_left > 0) benching = true;
      else stop = true;
    } else if (!options.seconds && bench_left > 0 && !benching) {
      // Only passes in play count, so time in menus does not bring the benchmark closer. Waiting
      // for 2 seconds takes about 120 such passes.
      if (playing) played_seconds += engine.clock().frame_seconds();
      if (!options.bench_after_play_seconds || played_seconds >= *options.bench_after_play_seconds) benching = true;
    }
    if (options.stop_when && options.stop_when(engine)) stop = true;
    if (quit_requested(engine)) stop = true;
    if (benching) {
      FrameSample s{std::max(step_ms - physics_ms, 0.0), physics_ms, render_ms, 0.0, counts, renderer.render_scale()};
      // The sum of the three parts, so event handling, sound, the swap and any waiting stay out of
      // the benchmark.
      s.frame_ms = s.logic_ms + s.physics_ms + s.render_ms;
      bench_samples.push_back(s);
      if (--bench_left <= 0) stop = true;
    }
    // The last frame is always drawn: it is the one a screenshot keeps.
    if (stop && !drew) draw();
    // A screenshot the game asked for (a support script): the next frame drawn, as drawn.
    if (auto* capture = engine.subsystem<engine::FrameCapture>(); capture && drew && capture->pending()) {
      if (auto file = capture->take_request()) {
        const std::vector<std::uint8_t> shot = renderer.read_pixels(pixels);
        std::string why;
        const bool saved = write_png(*file, pixels.x, pixels.y, shot, &why);
        // The game gets the file's path on success and the reason on failure.
        capture->report(saved, saved ? file->string() : why);
      }
    }
    // Asked after this pass's step, and the answer is used on the next pass.
    if (options.draw_only_judged_frames) frame_wanted = options.frame_wanted && options.frame_wanted(engine);
    if (stop && options.screenshot) {
      // The stop check above has made sure that this pass was drawn, and the swap has not happened
      // yet.
      const std::vector<std::uint8_t> pixels_rgba = renderer.read_pixels(pixels);
      std::string why;
      if (write_png(*options.screenshot, pixels.x, pixels.y, pixels_rgba, &why)) {
        std::printf("graylock: screenshot %s (%dx%d)\n", options.screenshot->c_str(), pixels.x, pixels.y);
      } else {
        std::fprintf(stderr, "graylock: the screenshot was not saved: %s\n", why.c_str());
        status = 1;
      }
    }
    // A pass that was not drawn has nothing to show, and its short time would mislead the render
    // scale.
    if (drew) {
      window.swap();
      // The render scale follows the frame's own time (a wait for the frame-rate cap is not part of it).
      renderer.report_frame_time(ms_since(frame_start));
    }
    // The game's frame-rate cap, when it set one.
    if (const int cap = quality.target_frame_rate(); cap > 0 && !fixed) {
      // At a cap of 30 a pass is due 33.3 ms after it began, so one that took 20 ms waits 13, the
      // fraction being dropped. A late pass does not wait.
      const auto due = frame_start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
      if (const auto now = Clock::now(); now < due) SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(due - now).count()));
    }
    // This frame time includes the swap and the wait for the cap, unlike the benchmark's samples.
    stats.push({std::max(step_ms - physics_ms, 0.0), physics_ms, render_ms, ms_since(frame_start), counts, renderer.render_scale()});
    if (stop) running = false;
  }
  // A run that stopped before measuring began prints no result.
  if (options.bench_frames && !bench_samples.empty()) {
    std::printf("%s\n", bench_json(bench_samples).c_str());
    std::fflush(stdout);
  }
  // Becomes 1 when a per-frame picture or the final screenshot could not be written; a failed
  // capture for the game does not change it.
  return status;
}

}  // namespace client
