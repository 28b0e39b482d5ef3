/*
 * Answers questions about scene names from the one table in the header, comparing exact text, case
 * included.
 */
#include "scenes/scene_names.hpp"

#include <algorithm>

namespace scenes {

namespace {

// The bare names are copied out at compile time into static storage, so the span from
// scene_names() stays valid for the whole run.
constexpr auto kNames = [] {
  std::array<const char*, kSceneNames.size()> names{};
  for (std::size_t i = 0; i < kSceneNames.size(); ++i) names[i] = kSceneNames[i].name;
  return names;
}();

}  // namespace

std::span<const char* const> scene_names() { return kNames; }

bool is_scene_name(std::string_view name) {
  return std::any_of(kNames.begin(), kNames.end(), [&](const char* listed) { return name == listed; });
}

bool is_developer_scene(std::string_view name) {
  return std::any_of(kSceneNames.begin(), kSceneNames.end(),
                     [&](const ListedSceneName& scene) { return scene.developer && name == scene.name; });
}

}  // namespace scenes
