/*
 * Each handler is one fixed pair of lists, panels to show and panels to hide, handed to a shared
 * helper. The current page is not remembered, so a handler gives the same result for the panels it
 * names whatever was open before, and panels it does not name keep their state.
 */
#include "frontend/weapon_controller.hpp"

#include "engine/entity.hpp"

#include <initializer_list>

namespace frontend {
namespace {

using Panels = std::initializer_list<const WeaponController::Panel*>;

// Hiding comes first, so a panel named in both lists ends up shown.
void switch_panels(Panels shown, Panels hidden) {
  for (const auto* p : hidden)
    if (engine::Entity* e = p->get()) e->set_active(false);
  for (const auto* p : shown)
    if (engine::Entity* e = p->get()) e->set_active(true);
}

}  // namespace

void WeaponController::OnBack() { switch_panels({&backMain, &frontMain}, {&weaponBuy}); }
void WeaponController::OnUpdation() { switch_panels({&weaponUpdation}, {&weaponBuy}); }
void WeaponController::OnGadgets() {
  switch_panels({&gadgets, &GadgetsButtonP, &primaryButton}, {&weapons, &GadgetsButton, &primaryButtonP});
}
void WeaponController::OnPrimaryWeapons() {
  switch_panels({&weapons, &GadgetsButton, &primaryButtonP}, {&gadgets, &GadgetsButtonP, &primaryButton});
}
void WeaponController::OnHealthBuy() { switch_panels({&healthBuy}, {&topButtons, &gadgets}); }
void WeaponController::OnInjectionBuy() { switch_panels({&injectionBuy}, {&topButtons, &gadgets}); }
void WeaponController::OnGernadeBuy() { switch_panels({&gernadeBuy}, {&topButtons, &gadgets}); }
void WeaponController::OnSecondChanceBuy() { switch_panels({&secondChanceBuy}, {&topButtons, &gadgets}); }
// Shared by the four purchase panels: it hides them all instead of tracking which one was open.
void WeaponController::OnBuyGadgetsBack() {
  switch_panels({&gadgets, &topButtons}, {&gernadeBuy, &healthBuy, &injectionBuy, &secondChanceBuy});
}

}  // namespace frontend
