/*
 * Records what a suspended routine waits for and reads its clock, giving 0 where the state has
 * none.
 */
#include "engine/routine.hpp"

#include "engine/frame_clock.hpp"

namespace engine::routine_detail {

// Nested routines share one state, so `h` may be an inner frame.
void begin_wait(RoutineState& state, std::coroutine_handle<> h, RoutineState::Wait wait, double until) {
  state.resume_point = h;
  state.wait = wait;
  state.until = until;
  state.wait_frame = state.clock ? state.clock->frame_count() : 0;
}

double game_time(const RoutineState& state) { return state.clock ? state.clock->game_seconds() : 0.0; }

double real_time(const RoutineState& state) { return state.clock ? state.clock->real_seconds() : 0.0; }

}  // namespace engine::routine_detail
