/*
 * Hands out named copies of templates and takes them back for reuse. The inactive flag alone marks
 * a copy as free: Spawn takes the first inactive one and activates it, and Return deactivates it
 * again. The entries hold weak references to active and waiting copies alike, so one destroyed
 * elsewhere simply drops out of the counts and is pruned at the next Spawn of its name.
 */
#include "kit/kv_object_pool.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>

namespace kit {

kv_ObjectPool& kv_ObjectPool::of(engine::Engine& engine) {
  if (auto* pool = engine.find_first<kv_ObjectPool>(true)) return *pool;
  auto& object = engine.create_entity("kv_ObjectPool");
  auto& pool = object.add<kv_ObjectPool>();
  return pool;
}

void kv_ObjectPool::RegisterTemplate(std::string name, engine::Template entity_template, int prewarm) {
  // Registering a name again replaces the template but keeps the copies already listed under it.
  Entry& entry = entries_[name];
  entry.entity_template = std::move(entity_template);
  for (int i = 0; i < prewarm; ++i) {
    engine::Entity& made = make(entry);
    made.set_active(false);
    made.set_parent(&entity(), false);
  }
}

bool kv_ObjectPool::HasTemplate(std::string_view name) const { return entries_.find(name) != entries_.end(); }

engine::Entity& kv_ObjectPool::make(Entry& entry) {
  engine::Entity& made = engine().spawn(entry.entity_template, transform().position());
  entry.items.emplace_back(&made);
  return made;
}

engine::Entity* kv_ObjectPool::Spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                                         engine::Entity* parent) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    engine::log::error("Object pool has no template named '{}'", name);
    return nullptr;
  }
  Entry& entry = it->second;
  // Copies destroyed with whatever they were attached to are forgotten here.
  std::erase_if(entry.items, [](const auto& ref) { return ref.get() == nullptr || ref.get()->is_destroying(); });

  engine::Entity* object = nullptr;
  // The references need no null test here, because the erase above has just removed the dead ones.
  for (auto& ref : entry.items)
    if (!ref.get()->active()) { object = ref.get(); break; }
  if (object) {
    // Detached from the pool's object before the pose is set, and activated last, so the copy does
    // not become active at its old place.
    object->set_parent(nullptr, false);
    object->transform().set_position(position);
    object->transform().set_rotation(rotation);
    object->set_active(true);
  } else {
    object = &make(entry);
    object->transform().set_position(position);
    object->transform().set_rotation(rotation);
  }
  // Attached only after the world pose is set, since that is the pose to be kept.
  if (parent) object->set_parent(parent, true);
  return object;
}

void kv_ObjectPool::Return(engine::Entity& object) {
  object.set_active(false);
  // Moving the copy under the pool also takes it off whatever it was attached to, so it no longer
  // shares that object's fate.
  object.set_parent(&entity(), false);
}

int kv_ObjectPool::CountOf(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.items.begin(), it->second.items.end(),
                                        [](const auto& ref) { return ref.get() && !ref.get()->is_destroying(); }));
}

int kv_ObjectPool::InactiveCountOf(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.items.begin(), it->second.items.end(), [](const auto& ref) {
    return ref.get() && !ref.get()->is_destroying() && !ref.get()->active();
  }));
}

}  // namespace kit
