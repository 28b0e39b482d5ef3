/*
 * Keeps named pairs of getter and setter closures that all speak double, so callers can read and
 * write float, int or computed values alike. Derived classes fill the list through expose_field;
 * every lookup by name goes through find, a linear search.
 */
#include "kit/remote_field_source.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

std::optional<double> RemoteFieldSource::read_remote_field(std::string_view name) const {
  const Field* field = find(name);
  if (!field) return std::nullopt;
  return field->get();
}

bool RemoteFieldSource::write_remote_field(std::string_view name, double value) {
  const Field* field = find(name);
  // False covers three cases: an unknown name, a null setter (read-only field), or a setter that
  // refuses the value.
  return field && field->set && field->set(value);
}

std::vector<std::string> RemoteFieldSource::remote_field_names() const {
  std::vector<std::string> names;
  names.reserve(fields_.size());
  for (const auto& f : fields_) names.push_back(f.name);
  return names;
}

void RemoteFieldSource::expose_field(std::string name, float& field) {
  fields_.push_back({std::move(name), [&field] { return static_cast<double>(field); },
                     [&field](double v) {
                       field = static_cast<float>(v);
                       return true;
                     }});
}

void RemoteFieldSource::expose_field(std::string name, int& field) {
  fields_.push_back({std::move(name), [&field] { return static_cast<double>(field); },
                     [&field](double v) {
                       // Converting a NaN or an out-of-range double to int is undefined, so refuse NaN
                       // and saturate the rest.
                       if (std::isnan(v)) return false;
                       constexpr double lo = std::numeric_limits<int>::min();
                       constexpr double hi = std::numeric_limits<int>::max();
                       // With a 32-bit int, 3e9 is stored as 2147483647 and -2.7 as -2. Clamping
                       // comes before the cast because the cast is only defined for values in
                       // range.
                       field = static_cast<int>(std::trunc(std::clamp(v, lo, hi)));
                       return true;
                     }});
}

void RemoteFieldSource::expose_field(std::string name, std::function<double()> get, std::function<void(double)> set) {
  std::function<bool(double)> setter;
  if (set) setter = [set = std::move(set)](double v) {
    set(v);
    return true;
  };
  fields_.push_back({std::move(name), std::move(get), std::move(setter)});
}

// The first match wins, so a name exposed twice reaches only the earlier field.
const RemoteFieldSource::Field* RemoteFieldSource::find(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace kit
