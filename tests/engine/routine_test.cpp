// Step routines: game time stops at time scale 0, real time does not; routines stop with their owner.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::Routine;

// Its routines log a word to steps as they pass each stage, so a test can read the order of
// resumption from one list.
class Sequencer : public engine::Component {
 public:
  std::vector<std::string> steps;

  Routine game_wait(double s) {
    // Logged before the first wait, which start_routine reaches at once: a routine stopped before
    // any frame has run still leaves this word.
    steps.push_back("begin");
    co_await engine::wait_seconds(s);
    steps.push_back("game");
  }
  Routine real_wait(double s) {
    co_await engine::wait_real_seconds(s);
    steps.push_back("real");
  }
  Routine frames() {
    co_await engine::next_frame{};
    steps.push_back("frame1");
    co_await engine::end_of_frame{};
    steps.push_back("end1");
    co_await engine::next_frame{};
    steps.push_back("frame2");
  }
  Routine child() {
    co_await engine::wait_seconds(0.1);
    steps.push_back("child");
  }
  Routine parent() {
    co_await child();
    steps.push_back("parent");
  }
  Routine failing() {
    co_await engine::next_frame{};
    throw std::runtime_error("boom");
  }
  // The flag is held by reference across frames, so the caller's variable must outlive the
  // routine.
  Routine until(const bool& flag) {
    co_await engine::wait_until([&] { return flag; });
    steps.push_back("until");
  }
  void on_create() override {
    // Registers a function that makes the routine, not a routine, so a start by name gets a fresh
    // one.
    register_routine("LoadScene", [this] { return game_wait(1.0); });
  }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  // Frames last 0.1 s here, so a wait of 0.5 s takes five of them.
  engine::HeadlessRunner runner{engine, 7, 0.1f};
  Sequencer& seq = engine.create_entity("S").add<Sequencer>();
};

TEST_F(RoutineFixture, GameTimeWaitsStopAtTimeScaleZeroRealTimeDoesNot) {
  seq.start_routine(seq.game_wait(0.5));
  seq.start_routine(seq.real_wait(0.5));
  engine.clock().set_speed(0.0f);
  // Ten frames are 1 s of real time, enough for the real wait, while the game wait has not
  // advanced at all.
  runner.step(10);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin", "real"}));
  engine.clock().set_speed(1.0f);
  // Four frames bring the game wait to 0.4 s; the fifth completes it.
  runner.step(4);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin", "real"}));
  runner.step(1);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin", "real", "game"}));
}

TEST_F(RoutineFixture, HalfTimeScaleDoublesTheWait) {
  engine.clock().set_speed(0.5f);
  seq.start_routine(seq.game_wait(0.5));
  // At half speed a frame adds 0.05 s of game time, so nine reach 0.45 s and the tenth 0.5 s.
  runner.step(9);
  EXPECT_EQ(seq.steps.size(), 1u);
  runner.step(1);
  EXPECT_EQ(seq.steps.back(), "game");
}

TEST_F(RoutineFixture, FrameAndEndOfFrameWaits) {
  seq.start_routine(seq.frames());
  EXPECT_TRUE(seq.steps.empty());
  runner.step();
  // The end-of-frame wait ends within the same step, but the next_frame after it needs another
  // one.
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"frame1", "end1"}));
  runner.step();
  EXPECT_EQ(seq.steps.back(), "frame2");
}

TEST_F(RoutineFixture, NestedRoutineResumesItsParent) {
  seq.start_routine(seq.parent());
  runner.step(2);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineFixture, StoppedByNameByDisableAndByDestroy) {
  struct Case { const char* how; };
  for (const Case c : {Case{"name"}, Case{"disable"}, Case{"deactivate"}, Case{"destroy"}}) {
    SCOPED_TRACE(c.how);
    auto& s = engine.create_entity("T").add<Sequencer>();
    const auto id = s.start_routine("LoadScene");
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(s.is_routine_running(id));
    const std::string how = c.how;
    if (how == "name") s.stop_routine("LoadScene");
    if (how == "disable") s.set_enabled(false);
    if (how == "deactivate") s.entity().set_active(false);
    if (how == "destroy") engine.destroy(s.entity());
    // Twenty frames are 2 s, twice the registered wait, so a routine that survived its stop would
    // have logged "game" by now.
    runner.step(20);
    // Asked of the engine by id, because after a destroy the component must not be touched; the
    // check of steps leaves that case out for the same reason.
    EXPECT_FALSE(engine.is_routine_running(id));
    if (how != "destroy") EXPECT_EQ(s.steps, std::vector<std::string>{"begin"});
  }
  // An id of 0 means that nothing was started.
  EXPECT_EQ(seq.start_routine("NoSuchRoutine"), 0u);
}

TEST_F(RoutineFixture, WaitUntilAndErrorsStopOnlyTheirRoutine) {
  bool flag = false;
  seq.start_routine(seq.until(flag));
  seq.start_routine(seq.failing());
  // The throw happens inside these frames and does not come out of step; the other routine goes on
  // waiting for its flag.
  runner.step(3);
  EXPECT_TRUE(seq.steps.empty());
  flag = true;
  runner.step();
  EXPECT_EQ(seq.steps, std::vector<std::string>{"until"});
  EXPECT_EQ(engine.running_routine_count(), 0u);
}

TEST_F(RoutineFixture, RoutineOfInactiveComponentDoesNotStart) {
  seq.entity().set_active(false);
  EXPECT_EQ(seq.start_routine(seq.game_wait(1)), 0u);
}

TEST(Random, SameSeedSameSequenceAndInclusiveRange) {
  engine::Random a(42), b(42);
  bool seen6 = false, seen19 = false;
  // The range holds 14 values, so 2000 draws are ample to meet both ends.
  for (int i = 0; i < 2000; ++i) {
    const int v = a.range_inclusive(6, 19);
    EXPECT_EQ(v, b.range_inclusive(6, 19));
    ASSERT_GE(v, 6);
    ASSERT_LE(v, 19);
    seen6 |= v == 6;
    seen19 |= v == 19;
    const float f = a.range(-1.0f, 1.0f);
    // The result is dropped, but the draw keeps b level with a for the next comparison.
    b.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(seen6 && seen19);
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
