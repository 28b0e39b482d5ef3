// The kit's event hub: tokens, and handlers that come and go while an event is raised.
#include "engine/engine.hpp"
#include "kit/kv_event_hub.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EventHub, UnsubscribingByTokenStopsOnlyThatHandler) {
  engine::Engine engine;
  auto& hub = kit::kv_EventHub::of(engine);
  EXPECT_EQ(&hub, &kit::kv_EventHub::of(engine));
  std::vector<int> heard;
  const auto a = hub.ChangeWeapon.subscribe([&](int id) { heard.push_back(id); });
  hub.ChangeWeapon.subscribe([&](int id) { heard.push_back(100 + id); });
  hub.ChangeWeapon.raise(1);
  hub.ChangeWeapon.unsubscribe(a);
  hub.ChangeWeapon.unsubscribe(a);
  hub.ChangeWeapon.unsubscribe(0);
  hub.ChangeWeapon.raise(2);
  EXPECT_EQ(heard, (std::vector<int>{1, 101, 102}));
}

// A handler that removes a later one (a gun put away by the first handler) does not call it.
TEST(EventHub, AHandlerRemovedDuringTheRaiseIsNotCalled) {
  engine::Engine engine;
  auto& hub = kit::kv_EventHub::of(engine);
  int second_calls = 0;
  int third_calls = 0;
  kit::EventToken second = 0;
  hub.RoundEnd.subscribe([&] { hub.RoundEnd.unsubscribe(second); });
  second = hub.RoundEnd.subscribe([&] { ++second_calls; });
  hub.RoundEnd.subscribe([&] {
    ++third_calls;
    hub.RoundEnd.subscribe([&] { ++third_calls; });  // joins from the next raise on
  });
  hub.RoundEnd.raise();
  EXPECT_EQ(second_calls, 0);
  EXPECT_EQ(third_calls, 1);
}

TEST(EventHub, EachEngineHasItsOwnHub) {
  engine::Engine first;
  int heard = 0;
  kit::kv_EventHub::of(first).AmmoKit.subscribe([&](int, int, int) { ++heard; });
  engine::Engine second;
  kit::kv_EventHub::of(second).AmmoKit.raise(1, 1, 1);
  EXPECT_EQ(heard, 0);
}

}  // namespace
