#pragma once
// The whole road played headless by the human-limited player: installs it, steps the engine as
// fast as the machine allows until the player is done, and answers how it went, in the same terms
// as the robot player's road.
#include "autoplay/autoplay_options.hpp"
#include "autoplay/autoplay_road.hpp"
#include "autoplay/human/device_hand.hpp"

#include <functional>

namespace engine {
class Engine;
class HeadlessRunner;
}  // namespace engine

namespace autoplay {

/// Plays the road in `engine` (its scene list registered, a scene loaded: normally "Startup").
/// `before_frame` runs before every frame: a headless device hands the player's events to the
/// game there, as a window's event loop does at the start of its frame.
RoadResult run_human_road(engine::Engine& engine, engine::HeadlessRunner& runner, const AutoplayOptions& options,
                          DeviceHand& device, bool touch, const std::function<void()>& before_frame,
                          const RoadLimits& limits = {});

}  // namespace autoplay
