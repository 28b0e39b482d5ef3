// The human-limited player's hands reach the game exactly as a person's devices do. The same
// actions go three ways: through the headless MapperHand; through SdlPushHand onto SDL's own event
// queue, polled as the window's loop polls it; and as SDL events written out by hand the way a
// keyboard, mouse or touch screen reports them. Each way feeds a client InputMapper in an engine
// of its own, and every frame the three engines must hold the same virtual buttons, axes and
// pointers. No window: SDL's event queue works without video.
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"
#include "autoplay/human/device_hand.hpp"
#include "mission/player_builder.hpp"
#include "platform_sdl/game_view.hpp"
#include "platform_sdl/input_mapper.hpp"
#include "platform_sdl/mapper_hand.hpp"
#include "platform_sdl/sdl_push_hand.hpp"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using autoplay::DeviceHand;
using autoplay::DeviceKey;
using autoplay::FingerPhase;
using autoplay::MouseButton;
namespace n = engine::input_names;

/// What the game's input holds on one frame.
struct Snapshot {
  std::map<std::string, std::string> buttons;  // held/pressed/released as three letters
  std::map<std::string, float> axes;
  std::vector<std::string> pointers;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  for (const auto& [name, state] : s.buttons) os << name << ":" << state << " ";
  for (const auto& [name, value] : s.axes) os << name << "=" << value << " ";
  for (const auto& p : s.pointers) os << "[" << p << "] ";
  return os;
}

Snapshot snapshot(const engine::Input& input) {
  Snapshot s;
  for (std::string_view b : {n::kFire, n::kAim, n::kRun, n::kReloadKey, n::kInjection, n::kBack, n::kSlot2}) {
    std::string state;
    state += input.is_held(b) ? 'H' : '-';
    state += input.was_pressed(b) ? 'P' : '-';
    state += input.was_released(b) ? 'R' : '-';
    s.buttons[std::string(b)] = state;
  }
  for (std::string_view a : {n::kHorizontal, n::kVertical, n::kMouseX, n::kMouseY}) s.axes[std::string(a)] = input.axis(a);
  for (const engine::Pointer& p : input.pointers())
    s.pointers.push_back(std::to_string(p.id) + " " + std::to_string(p.position.x) + "," + std::to_string(p.position.y) +
                         (p.is_down() ? " down" : " up"));
  return s;
}

/// One game: an engine with the player in it (so that a running mission counts as play).
struct Game {
  Game() { mission::build_player(engine, glm::vec3(0.0f), 0.0f); }
  engine::Engine engine;
};

/// Hands that write out, for each action, the SDL event a device would make, by hand.
class DeviceEvents final : public DeviceHand {
 public:
  void key(DeviceKey key, bool down) override {
    static const std::map<DeviceKey, SDL_Keycode> codes{{DeviceKey::W, SDLK_w},     {DeviceKey::D, SDLK_d},
                                                        {DeviceKey::LeftShift, SDLK_LSHIFT}, {DeviceKey::R, SDLK_r},
                                                        {DeviceKey::H, SDLK_h},     {DeviceKey::Digit2, SDLK_2},
                                                        {DeviceKey::Escape, SDLK_ESCAPE}};
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = codes.at(key);
    events.push_back(e);
  }
  void mouse_motion(glm::vec2 at, glm::ivec2 delta) override {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = static_cast<int>(at.y);
    e.motion.xrel = delta.x;
    e.motion.yrel = delta.y;
    events.push_back(e);
  }
  void mouse_button(MouseButton button, bool down, glm::vec2 at) override {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button == MouseButton::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    events.push_back(e);
  }
  void finger(int finger, FingerPhase phase, glm::vec2 at) override {
    SDL_Event e{};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / 1280.0f;
    e.tfinger.y = at.y / 720.0f;
    events.push_back(e);
  }
  std::vector<SDL_Event> events;
};

/// SDL's event queue for the length of a test.
class SdlEvents {
 public:
  SdlEvents() { ok_ = SDL_Init(SDL_INIT_EVENTS) == 0; }
  ~SdlEvents() {
    if (ok_) SDL_Quit();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

/// The actions of one frame, sent to any hand.
using Frame = std::function<void(DeviceHand&)>;

struct Script {
  const char* name;
  bool touch;
  std::vector<Frame> frames;
  /// From this frame on the game is paused (a panel: the mouse points instead of looking).
  int paused_from = 1 << 30;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

const Script kScripts[] = {
    {"KeyboardAndMouseInPlayThenOnAPanel",
     false,
     {
         [](DeviceHand& h) {
           h.key(DeviceKey::W, true);
           h.mouse_motion({652, 357}, {12, -3});
         },
         [](DeviceHand& h) {
           h.mouse_button(MouseButton::Left, true, {652, 357});
           h.key(DeviceKey::LeftShift, true);
         },
         [](DeviceHand& h) {
           h.mouse_motion({647, 364}, {-5, 7});
           h.key(DeviceKey::W, false);
           h.key(DeviceKey::D, true);
         },
         [](DeviceHand& h) {
           h.mouse_button(MouseButton::Left, false, {647, 364});
           h.mouse_button(MouseButton::Right, true, {647, 364});
           h.key(DeviceKey::R, true);
         },
         [](DeviceHand& h) {
           h.key(DeviceKey::R, false);
           h.key(DeviceKey::H, true);
           h.key(DeviceKey::Digit2, true);
         },
         [](DeviceHand& h) {
           h.key(DeviceKey::H, false);
           h.key(DeviceKey::Digit2, false);
           h.mouse_button(MouseButton::Right, false, {647, 364});
           h.key(DeviceKey::D, false);
           h.key(DeviceKey::LeftShift, false);
         },
         // Paused from here: the mouse is a pointer for the panel's buttons.
         [](DeviceHand& h) { h.mouse_motion({400, 300}, {-247, -64}); },
         [](DeviceHand& h) { h.mouse_button(MouseButton::Left, true, {400, 300}); },
         [](DeviceHand& h) { h.mouse_button(MouseButton::Left, false, {400, 300}); },
         [](DeviceHand& h) { h.key(DeviceKey::Escape, true); },
         [](DeviceHand& h) { h.key(DeviceKey::Escape, false); },
     },
     6},
    {"FingersOnTheStickAndTheLookArea",
     true,
     {
         [](DeviceHand& h) {
           h.finger(0, FingerPhase::Down, {200, 540});
           h.finger(1, FingerPhase::Down, {800, 300});
         },
         [](DeviceHand& h) {
           h.finger(0, FingerPhase::Move, {200, 480});
           h.finger(1, FingerPhase::Move, {830, 290});
         },
         [](DeviceHand& h) {
           h.finger(0, FingerPhase::Move, {260, 540});
           h.finger(1, FingerPhase::Move, {820, 310});
         },
         [](DeviceHand& h) {
           h.finger(0, FingerPhase::Up, {260, 540});
           h.finger(1, FingerPhase::Up, {820, 310});
         },
         // Paused: a finger is a pointer on the panel.
         [](DeviceHand& h) { h.finger(2, FingerPhase::Down, {640, 360}); },
         [](DeviceHand& h) { h.finger(2, FingerPhase::Up, {640, 360}); },
     },
     4},
};

class HumanHand : public ::testing::TestWithParam<Script> {};

TEST_P(HumanHand, ReachesTheGameAsTheDevicesOwnEventsDo) {
  const Script& script = GetParam();
  SdlEvents sdl;
  ASSERT_TRUE(sdl.ok()) << SDL_GetError();

  Game headless, pushed, by_hand;
  client::MapperHand mapper_hand(headless.engine, client::KeyBindings::defaults(), script.touch);
  client::SdlPushHand push_hand;
  DeviceEvents device;
  // The two engines fed from SDL events have their own mappers, set up as the client sets its own.
  auto client_mapper = [&](Game& g) {
    auto m = std::make_unique<client::InputMapper>(engine::Input::of(g.engine), &engine::UiSystem::of(g.engine),
                                                   client::KeyBindings::defaults());
    m->set_touch_mode(script.touch);
    engine::Input::of(g.engine).set_touch_screen(script.touch);
    m->set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
    return m;
  };
  auto pushed_mapper = client_mapper(pushed);
  auto by_hand_mapper = client_mapper(by_hand);
  // The window's loop: events first, then whether a mission is played, then the frame.
  auto client_frame = [](Game& g, client::InputMapper& m, const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) m.handle(e);
    m.set_play_mode(client::is_playing(g.engine));
    m.set_pointer_captured(m.play_mode() && !m.touch_mode());
    g.engine.step_frame(1.0f / 60.0f);
  };
  // A first frame with nothing done: the player is there, so every mapper goes into play.
  for (Game* g : {&headless, &pushed, &by_hand}) g->engine.step_frame(1.0f / 60.0f);
  mapper_hand.before_frame();
  headless.engine.step_frame(1.0f / 60.0f);
  client_frame(pushed, *pushed_mapper, {});
  client_frame(by_hand, *by_hand_mapper, {});

  for (std::size_t i = 0; i < script.frames.size(); ++i) {
    if (static_cast<int>(i) == script.paused_from)
      for (Game* g : {&headless, &pushed, &by_hand}) g->engine.clock().set_speed(0.0f);
    // Every way hears this frame's actions; each game runs its next frame.
    script.frames[i](mapper_hand);
    script.frames[i](push_hand);
    script.frames[i](device);
    mapper_hand.before_frame();
    headless.engine.step_frame(1.0f / 60.0f);
    std::vector<SDL_Event> polled;
    for (SDL_Event e; SDL_PollEvent(&e);) polled.push_back(e);
    client_frame(pushed, *pushed_mapper, polled);
    client_frame(by_hand, *by_hand_mapper, device.events);
    device.events.clear();

    const Snapshot expected = snapshot(engine::Input::of(by_hand.engine));
    EXPECT_EQ(snapshot(engine::Input::of(headless.engine)), expected) << "frame " << i << ", headless";
    EXPECT_EQ(snapshot(engine::Input::of(pushed.engine)), expected) << "frame " << i << ", pushed";
  }
  EXPECT_EQ(push_hand.refused(), 0);
  EXPECT_GT(mapper_hand.events_handled(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HumanHand, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HumanHand, TheScriptReallyMovesTheGame) {
  // The comparison above would pass for hands that did nothing at all: this one proves the
  // actions land as the controls say.
  Game game;
  client::MapperHand hand(game.engine, client::KeyBindings::defaults(), false);
  game.engine.step_frame(1.0f / 60.0f);
  hand.before_frame();  // the player is there: the mapper goes into play
  game.engine.step_frame(1.0f / 60.0f);
  EXPECT_TRUE(hand.mapper().play_mode());
  hand.key(DeviceKey::W, true);
  hand.mouse_button(MouseButton::Left, true, {640, 360});
  hand.mouse_motion({650, 360}, {10, 0});
  hand.before_frame();
  game.engine.step_frame(1.0f / 60.0f);
  const engine::Input& input = engine::Input::of(game.engine);
  EXPECT_TRUE(input.is_held(n::kFire));
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), 1.0f);
  EXPECT_FLOAT_EQ(input.axis(n::kMouseX), 10.0f * client::InputMapper::kMouseScale);
}

}  // namespace
