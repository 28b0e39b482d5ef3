#pragma once
// The weapon promotion: four buttons that take turns every five seconds of real time, each one
// shown only while the player does not own the weapon it promotes (button 0 the first rifle,
// button 1 the first pistol, buttons 2 and 3 the first sniper rifle).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <array>

namespace economy {

class IACP : public engine::Component {
 public:
  static constexpr double kTurnSeconds = 5.0;

  std::array<engine::WeakRef<engine::Entity>, 4> buttons{};
  /// Whether the first rifle, pistol and sniper rifle are owned.
  bool rifle = false;
  bool pistol = false;
  bool sniper = false;
  int gameIndex = 0;

  void on_enabled() override;
  /// Sets each flag from its own class's first weapon.
  void ReadOwnership();
  /// Moves to the next button and shows it when it promotes a weapon not owned.
  void Turn();

 private:
  engine::Routine Rotate();
};

}  // namespace economy
