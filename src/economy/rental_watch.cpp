/*
 * Settles rentals once at start, then polls them at intervals of real time against the wall clock;
 * with a store present the work goes through its Refresh, otherwise the catalogue is loaded,
 * settled and dropped.
 */
#include "economy/rental_watch.hpp"

#include "economy/rentals.hpp"
#include "economy/store_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <exception>

namespace economy {

void RentalWatch::on_start() {
  settle();
  next_check_ = engine().clock().real_seconds() + kCheckSeconds;
}

void RentalWatch::settle() {
  // An open store settles and shows the catalogue itself.
  if (StoreManager* store = engine().find_first<StoreManager>()) {
    store->Refresh();
    return;
  }
  try {
    (void)load_settled_catalogue(engine());
  } catch (const std::exception& e) {
    engine::log::error("rentals: the weapon catalogue could not be read: {}", e.what());
  }
}

void RentalWatch::on_frame() {
  const double now = engine().clock().real_seconds();
  if (now < next_check_) return;
  next_check_ = now + kCheckSeconds;
  const engine::WallSeconds moment = engine().wall_clock().now();
  for (const Rental& rental : rentals()) {
    const auto left = rental_remaining(engine().prefs(), rental, moment);
    if (left && *left <= 0.0) {
      // One settling covers both rentals, so the first one found over is enough.
      settle();
      return;
    }
  }
}

}  // namespace economy
