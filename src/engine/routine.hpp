#pragma once
// Step routines: timed sequences written as C++20 coroutines. A routine belongs to the component
// that started it and stops with it (disabled, deactivated or destroyed).
//
//   engine::Routine Preloader::LoadScene() {
//     co_await engine::wait_seconds(delayTime);   // game time: stops while the time scale is 0
//     ...
//   }
//
// Awaitables: wait_seconds (game time), wait_real_seconds, next_frame, end_of_frame, wait_until,
// wait_while, and another Routine (runs it to its end as a nested step).
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class FrameClock;

/// The wait a suspended routine is in. Owned by the scheduler, one per started routine.
struct RoutineState {
  enum class Wait { None, NextFrame, GameTime, RealTime, EndOfFrame, Condition };

  std::coroutine_handle<> resume_point;  // innermost suspended frame
  Wait wait = Wait::None;
  double until = 0.0;
  std::function<bool()> condition;  // resume when it answers true
  long long wait_frame = 0;         // frame in which the wait began
  bool finished = false;
  bool cancelled = false;
  const FrameClock* clock = nullptr;
  long long frame_now = 0;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.state) p.state->finished = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) { reset(); handle_ = std::exchange(other.handle_, {}); }
    return *this;
  }
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

  /// Awaiting a routine runs it at once, up to its first wait, and resumes the awaiting routine
  /// when it ends. An error inside it travels on to the awaiting routine.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        child.promise().state = parent.promise().state;
        child.promise().continuation = parent;
        return child;
      }
      void await_resume() const {
        if (child && child.promise().error) std::rethrow_exception(child.promise().error);
      }
    };
    return Awaiter{handle_};
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace routine_detail {
void begin_wait(RoutineState& state, std::coroutine_handle<> h, RoutineState::Wait wait, double until);
double game_time(const RoutineState& state);
double real_time(const RoutineState& state);
}  // namespace routine_detail

/// Waits `seconds` of game time; the wait stands still while the time scale is 0.
struct wait_seconds {
  double seconds;
  explicit wait_seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& s = *h.promise().state;
    routine_detail::begin_wait(s, h, RoutineState::Wait::GameTime, routine_detail::game_time(s) + seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct wait_real_seconds {
  double seconds;
  explicit wait_real_seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& s = *h.promise().state;
    routine_detail::begin_wait(s, h, RoutineState::Wait::RealTime, routine_detail::real_time(s) + seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame, after the per-frame work of the components.
struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::begin_wait(*h.promise().state, h, RoutineState::Wait::NextFrame, 0.0);
  }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after all per-frame work.
struct end_of_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::begin_wait(*h.promise().state, h, RoutineState::Wait::EndOfFrame, 0.0);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the first frame in which `condition` answers true (checked once a frame).
struct wait_until {
  std::function<bool()> condition;
  explicit wait_until(std::function<bool()> c) : condition(std::move(c)) {}
  // GCC 12 may destroy a temporary awaiter of a co_await twice; the awaiter therefore never
  // keeps its condition past the await, so a second destruction finds nothing to free.
  bool await_ready() {
    if (!condition || !condition()) return false;
    condition = nullptr;
    return true;
  }
  void await_suspend(Routine::Handle h) {
    auto& s = *h.promise().state;
    s.condition = std::move(condition);
    routine_detail::begin_wait(s, h, RoutineState::Wait::Condition, 0.0);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the first frame in which `condition` answers false.
inline wait_until wait_while(std::function<bool()> condition) {
  return wait_until([c = std::move(condition)] { return !c(); });
}

}  // namespace engine
