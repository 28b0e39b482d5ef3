#pragma once
// The store screen's panel switcher: each button shows its panels and hides the others. A panel
// the scene does not have is skipped.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace frontend {

class WeaponController : public engine::Component {
 public:
  using Panel = engine::WeakRef<engine::Entity>;
  Panel backMain, frontMain, weaponBuy, weaponUpdation;
  Panel gadgets, GadgetsButtonP, primaryButton, weapons, GadgetsButton, primaryButtonP;
  Panel healthBuy, injectionBuy, gernadeBuy, secondChanceBuy, topButtons;

  void OnBack();
  void OnUpdation();
  void OnGadgets();
  void OnPrimaryWeapons();
  void OnHealthBuy();
  void OnInjectionBuy();
  void OnGernadeBuy();
  void OnSecondChanceBuy();
  void OnBuyGadgetsBack();
};

}  // namespace frontend
