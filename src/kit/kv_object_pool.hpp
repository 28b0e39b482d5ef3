#pragma once
// Pooled scene objects by name ("bullet", "blood", the decals): spawning reuses an inactive copy
// or makes a new one from the template registered under that name. Returned objects wait,
// inactive, under the pool's object.
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/prefab.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace kit {

class kv_ObjectPool : public engine::Component {
 public:
  /// The scene's pool; one is made (with the weapons' effect templates) when the scene has none.
  static kv_ObjectPool& of(engine::Engine& engine);

  /// Adds or replaces a template and makes `prewarm` inactive copies of it now.
  void RegisterTemplate(std::string name, engine::Prefab prefab, int prewarm = 0);
  bool HasTemplate(std::string_view name) const;

  /// An object of `name`, active, at the given world pose, attached to `parent` when given
  /// (keeping that pose). Null, with an error logged, for a name without a template.
  engine::GameObject* Spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                            engine::GameObject* parent = nullptr);
  /// Puts an object back: deactivated and moved under the pool.
  void Return(engine::GameObject& object);

  /// Copies of `name` that exist (active or waiting), and those waiting inactive.
  int CountOf(std::string_view name) const;
  int InactiveCountOf(std::string_view name) const;

 private:
  struct Entry {
    engine::Prefab prefab;
    std::vector<engine::WeakRef<engine::GameObject>> items;
  };
  engine::GameObject& make(Entry& entry);

  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace kit
