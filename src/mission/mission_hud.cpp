/*
 * Mirrors the kit's crosshair, loadout and message state into the scene's widgets once a frame,
 * and never writes back to the kit. The draw steps share no data, so their order is free. Unset
 * widgets are skipped, and most properties are rewritten every frame, while active flags and the
 * message text are touched only on a change.
 */
#include "mission/mission_hud.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_loadout_display.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/menu_style.hpp"

#include <string>

namespace mission {

void MissionHud::after_frame() {
  DrawCrosshair();
  DrawLoadout();
  DrawMessages();
  DrawTouchFireButton();
}

void MissionHud::DrawTouchFireButton() {
  engine::Entity* stand_in = touchFireButton.get();
  const engine::Entity* manual = manualFireButton.get();
  if (!stand_in || !manual) return;
  const bool shown = !manual->active();
  if (stand_in->active() != shown) stand_in->set_active(shown);
}

void MissionHud::DrawCrosshair() {
  engine::Entity* root = crosshair.get();
  if (!root) return;
  // While no kit crosshair exists the search repeats each frame and the root stays hidden.
  if (!kitCrosshair_) kitCrosshair_ = kit::kv_Crosshair::Find(engine());
  const kit::kv_Crosshair* kit_crosshair = kitCrosshair_.get();
  const bool shown = kit_crosshair && !kit_crosshair->hidden;
  if (root->active() != shown) root->set_active(shown);
  if (!shown) return;
  // The 6 units are a floor that aiming does not halve. With scale 10, pulse 5 and tickSpread 1.6
  // the gap is 6 + 15 * 1.6 = 30, or 18 while aiming.
  const float gap = 6.0f + (kit_crosshair->scale + kit_crosshair->pulse) * tickSpread * (kit_crosshair->aiming ? 0.5f : 1.0f);
  glm::vec4 color = kit_crosshair->enemyTargeted ? kit::style::kHudDanger : kit::style::kHudText;
  if (kit_crosshair->blocked) color.a = 0.35f;
  // Must keep the order of crosshairTicks: up, down, left, right.
  const std::array<glm::vec2, 4> directions{glm::vec2(0, 1), glm::vec2(0, -1), glm::vec2(-1, 0), glm::vec2(1, 0)};
  for (std::size_t i = 0; i < crosshairTicks.size(); ++i) {
    engine::Entity* tick = crosshairTicks[i].get();
    if (!tick) continue;
    if (auto* rect = tick->find<engine::UiRect>()) rect->set_anchor_offset(directions[i] * gap);
    if (auto* image = tick->find<engine::Image>()) image->color = color;
  }
  if (engine::Image* dot = crosshairDot.get()) dot->color = color;
}

void MissionHud::DrawLoadout() {
  if (!kitLoadout_) kitLoadout_ = kit::kv_LoadoutDisplay::Find(engine());
  const kit::kv_LoadoutDisplay* loadout = kitLoadout_.get();
  if (!loadout) return;
  for (std::size_t i = 0; i < loadoutNames.size(); ++i) {
    // The same index reads the kit's slots and both widget arrays, so the kit must offer at least
    // as many slots as there are names.
    const auto& slot = loadout->slots[i];
    // A negative gunId marks an empty slot, which shows "-" and is not highlighted even when it is
    // the current one.
    const bool current = static_cast<int>(i) == loadout->current && slot.gunId >= 0;
    if (engine::Text* name = loadoutNames[i].get()) {
      name->text = slot.gunId >= 0 ? slot.name : "-";
      name->color = current ? kit::style::kHudOnAccent : kit::style::kHudTextMuted;
    }
    if (engine::Image* back = loadoutBacks[i].get()) back->color = current ? kit::style::kHudAccent : kit::style::kHudGlass;
  }
}

void MissionHud::DrawMessages() {
  engine::Text* text = messages.get();
  if (!text) return;
  if (!kitInterface_) kitInterface_ = kit::kv_PlayerInterface::Find(engine());
  const kit::kv_PlayerInterface* hud = kitInterface_.get();
  std::string lines;
  if (hud)
    for (const auto& message : hud->LeftMessages()) {
      if (!lines.empty()) lines += '\n';
      lines += message.text;
    }
  // Without a kit interface the joined string is empty, so old messages are cleared.
  if (text->text != lines) text->text = lines;
}

}  // namespace mission
