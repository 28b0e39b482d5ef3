#pragma once
// The rating prompt: five stars to choose from (they light up in turn until one is chosen); four
// or five send the player to the game's store page, three or fewer offer a feedback e-mail. Both
// open through the device's opener and need the network; either one writes "ISRATED".
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <array>
#include <string>

namespace economy {

class RateUs : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> rateUsPanel, noInternetPanel;
  engine::WeakRef<engine::Entity> rateUsButton, feedbackButton, laterButton;
  /// The reactions to a high and a low rating.
  engine::WeakRef<engine::Entity> good, bad;
  std::array<engine::WeakRef<engine::Entity>, 5> filledStars{};
  int number = 0;

  // --- Addresses: the game's link settings, taken when the prompt is created ---
  /// The page where the game is rated.
  std::string storePageAddress;
  /// The feedback e-mail (a mailto: address).
  std::string feedbackAddress;
  static constexpr const char* kTitle = "Graylock Operative";

  void on_create() override;
  void on_enabled() override;
  void _StarButton(int amount);
  void _NowButton();
  void _FeedbackButton();
  void _LaterButton();

 private:
  engine::Routine StarAnimation();
  bool online() const;
  void hide_prompt();

  engine::RoutineId animation_ = 0;
};

}  // namespace economy
