#pragma once
// The main menu's reward panel as the rewarded videos serve it: three free-supply requests.
// The panel's component derives from this; a finished video adds 2 of each requested supply.
namespace rewards {

class FreeSuppliesRequester {
 public:
  virtual ~FreeSuppliesRequester() = default;

  /// A video is being watched for 2 adrenaline injections ("Injection").
  bool freeAdrenaline = false;
  /// ... for 2 grenades ("Grenade").
  bool freeGrenade = false;
  /// ... for 2 second chances ("SecondChance").
  bool freeSecondChance = false;
};

}  // namespace rewards
