/*
 * Keeps three unordered lists of raw pointers that it does not own, one each for drawables, lights
 * and cameras. Every member stores its own index in its list, and add_member() and remove_member()
 * keep the two in step. Only a real change raises the revision.
 */
#include "engine/renderables/draw_registry.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/renderables/drawable.hpp"
#include "engine/renderables/light.hpp"

namespace engine {

// Swap-remove by the slot each member keeps, so leaving costs the same however many there are.
template <typename T>
void DrawRegistry::add_member(std::vector<T*>& list, T& member) {
  // The stored slot may be unset or out of date, so it counts only if the list holds this member
  // there. A second add does nothing.
  if (member.registry_slot_ < list.size() && list[member.registry_slot_] == &member) return;
  member.registry_slot_ = list.size();
  list.push_back(&member);
  ++revision_;
}

template <typename T>
void DrawRegistry::remove_member(std::vector<T*>& list, T& member) {
  const std::size_t slot = member.registry_slot_;
  if (slot >= list.size() || list[slot] != &member) return;
  // With A, B, C, removing A moves C to slot 0. Removing the last member moves it onto itself, so
  // its slot is reset only afterwards.
  list[slot] = list.back();
  list[slot]->registry_slot_ = slot;
  list.pop_back();
  member.registry_slot_ = static_cast<std::size_t>(-1);
  ++revision_;
}

DrawRegistry& DrawRegistry::of(Engine& engine) {
  if (auto* registry = engine.subsystem<DrawRegistry>()) return *registry;
  return engine.add_subsystem<DrawRegistry>();
}

const DrawRegistry* DrawRegistry::find(const Engine& engine) { return engine.subsystem<DrawRegistry>(); }

void DrawRegistry::add(Drawable& drawable) { add_member(drawables_, drawable); }

void DrawRegistry::remove(Drawable& drawable) { remove_member(drawables_, drawable); }

void DrawRegistry::add(Light& light) { add_member(lights_, light); }

void DrawRegistry::remove(Light& light) { remove_member(lights_, light); }

void DrawRegistry::add(Camera& camera) { add_member(cameras_, camera); }

void DrawRegistry::remove(Camera& camera) { remove_member(cameras_, camera); }

}  // namespace engine
