/*
 * Writes the loadout strip's slots and current index, ignoring an index outside the array;
 * `changes` goes up on each accepted write, even one that repeats the old values, so a reader can
 * compare counts.
 */
#include "kit/kv_loadout_display.hpp"

#include "engine/engine.hpp"

namespace kit {

kv_LoadoutDisplay* kv_LoadoutDisplay::Find(engine::Engine& engine) {
  return engine.find_first<kv_LoadoutDisplay>(true);
}

void kv_LoadoutDisplay::SetSlot(int slot, int gunId, std::string name, std::string icon) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  slots[static_cast<std::size_t>(slot)] = {gunId, std::move(name), std::move(icon)};
  ++changes;
}

void kv_LoadoutDisplay::SetCurrent(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  current = slot;
  ++changes;
}

}  // namespace kit
