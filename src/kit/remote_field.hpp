#pragma once
// A link to a numeric field of another component, by name: a health bar reads its character's
// health through one without knowing the character's type.
//
// The component must expose the field through RemoteFieldSource. Reading a missing component or
// a name it does not expose answers the type's zero; writing one does nothing.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/remote_field_source.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace kit {

template <typename T>
  requires std::is_arithmetic_v<T>
struct RemoteField {
  /// The component holding the field.
  engine::WeakRef<engine::Component> targetScript;
  /// The field's name as the component exposes it.
  std::string fieldName;

  RemoteField() = default;
  RemoteField(engine::Component* target, std::string field) : targetScript(target), fieldName(std::move(field)) {}

  /// True when the component exists and exposes a field of this name.
  bool IsLinked() const {
    const RemoteFieldSource* source = Source();
    return source && source->has_remote_field(fieldName);
  }

  /// The field's value, or T{} when the component is gone or has no such field.
  T Get() const {
    const RemoteFieldSource* source = Source();
    if (!source) return T{};
    const auto value = source->read_remote_field(fieldName);
    if (!value) return T{};
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(*value);
    } else {
      // An integer link over a float field truncates, and never converts a NaN (undefined).
      if (std::isnan(*value)) return T{};
      constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
      constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
      return static_cast<T>(std::trunc(*value < lo ? lo : (*value > hi ? hi : *value)));
    }
  }

  /// Sets the field when it exists; otherwise nothing happens.
  void Set(T value) const {
    if (RemoteFieldSource* source = Source()) source->write_remote_field(fieldName, static_cast<double>(value));
  }

 private:
  RemoteFieldSource* Source() const { return dynamic_cast<RemoteFieldSource*>(targetScript.get()); }
};

/// A link to a float health field.
using RemoteFloatHealth = RemoteField<float>;
/// A link to an integer health field.
using RemoteIntHealth = RemoteField<int>;

}  // namespace kit
