#pragma once
// Templates: named recipes for an object with its children and components, copied into the scene.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Entity;

class Template {
 public:
  using Build = std::function<void(Entity& root)>;
  Template() = default;
  Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

  const std::string& name() const { return name_; }
  bool valid() const { return static_cast<bool>(build_); }
  /// Fills a freshly created root object (named after the template) with components and children.
  void build(Entity& root) const { if (build_) build_(root); }

 private:
  std::string name_;
  Build build_;
};

}  // namespace engine
