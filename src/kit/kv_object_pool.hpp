#pragma once
// Pooled scene objects by name ("bullet", "blood", the decals): spawning reuses an inactive copy
// or makes a new one from the template registered under that name. Returned objects wait,
// inactive, under the pool's object.
#include "engine/component.hpp"
#include "engine/entity.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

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
  void RegisterTemplate(std::string name, engine::Template entity_template, int prewarm = 0);
  bool HasTemplate(std::string_view name) const;

  /// An object of `name`, active, at the given world pose, attached to `parent` when given
  /// (keeping that pose). Null, with an error logged, for a name without a template.
  engine::Entity* Spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                            engine::Entity* parent = nullptr);
  /// Puts an object back: deactivated and moved under the pool.
  void Return(engine::Entity& object);

  /// Copies of `name` that exist (active or waiting), and those waiting inactive.
  int CountOf(std::string_view name) const;
  int InactiveCountOf(std::string_view name) const;

 private:
  struct Entry {
    engine::Template entity_template;
    std::vector<engine::WeakRef<engine::Entity>> items;
  };
  engine::Entity& make(Entry& entry);

  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace kit
