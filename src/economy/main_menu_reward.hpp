#pragma once
// The free-supply buttons: two adrenaline injections, grenades or second chances for a rewarded
// video watched to the end. Each video pays the one supply it was asked for. Between two requests
// the buttons wait five minutes (`VideoTime`, through "VideoAllow"), so the gold of the supplies
// shop keeps its worth. One instance; a second one destroys its own object.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "rewards/free_supplies_requester.hpp"

#include <vector>

namespace economy {

class MainMenuReward : public engine::Component, public rewards::FreeSuppliesRequester {
 public:
  static inline engine::WeakRef<MainMenuReward> Instance;

  engine::WeakRef<engine::Entity> noVideoPanel;
  /// The free-supply buttons, kept unusable while the wait between videos runs.
  std::vector<engine::WeakRef<engine::Button>> freeButtons;

  void on_create() override;
  void on_frame() override;

  void FreeAdrenalineButton();
  void FreeGrenadeButton();
  void FreeSecondChanceButton();

  /// The wait between two free-supply videos has run out.
  bool ready() const;

 private:
  void request(bool& flag);
};

}  // namespace economy
