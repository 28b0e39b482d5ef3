#pragma once
// Settles the rentals when the menu starts, and again whenever a running rental's time is up while
// the menu is open, so the gun is taken back whatever screen the player is on.
#include "engine/component.hpp"

namespace economy {

class RentalWatch : public engine::Component {
 public:
  /// How often a running rental is looked at.
  static constexpr double kCheckSeconds = 1.0;

  void on_start() override;
  void on_frame() override;

 private:
  void settle();
  double next_check_ = 0.0;
};

}  // namespace economy
