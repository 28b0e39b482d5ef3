#pragma once
// Numeric fields that a component lets other objects read and write by name, so that a health bar
// (or anything else holding a RemoteField) can follow a value without knowing the component's type.
//
//   class EnemyHealth : public engine::Component, public kit::RemoteFieldSource {
//    public:
//     EnemyHealth() { expose_field("Health", Health); }
//     float Health = 100.0f;
//   };
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class RemoteFieldSource {
 public:
  virtual ~RemoteFieldSource() = default;
  RemoteFieldSource(const RemoteFieldSource&) = delete;
  RemoteFieldSource& operator=(const RemoteFieldSource&) = delete;

  bool has_remote_field(std::string_view name) const { return find(name) != nullptr; }
  /// The named field's value, or nothing when no field has that name.
  std::optional<double> read_remote_field(std::string_view name) const;
  /// Sets the named field (converted to its own type); answers false, changing nothing, when no
  /// field has that name or the value cannot be held by it (not a number, for an integer field).
  bool write_remote_field(std::string_view name, double value);
  /// Every exposed name, in the order exposed.
  std::vector<std::string> remote_field_names() const;

 protected:
  RemoteFieldSource() = default;

  /// Exposes a member field by reference, so expose only members of the same object (components
  /// are never copied or moved, so the reference stays good for the object's life).
  void expose_field(std::string name, float& field);
  void expose_field(std::string name, int& field);
  /// Exposes a computed value; a null `set` makes it read-only (writes are refused).
  void expose_field(std::string name, std::function<double()> get, std::function<void(double)> set);

 private:
  struct Field {
    std::string name;
    std::function<double()> get;
    std::function<bool(double)> set;
  };
  const Field* find(std::string_view name) const;

  std::vector<Field> fields_;
};

}  // namespace kit
