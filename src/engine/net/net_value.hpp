#pragma once
// What travels through the networking service: the values of custom properties and the arguments
// of remote calls, one closed set of kinds so that every implementation can encode them and every
// receiver can check them before use.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::net {

/// A player's number in a room: 1 and up, in order of joining; 0 means the room itself (objects
/// that belong to no player) or no one.
using ActorNumber = std::int32_t;
/// The identifier of a networked object, the same on every client of the room.
using ViewId = std::int32_t;

inline constexpr ActorNumber kNoActor = 0;
inline constexpr ViewId kNoView = 0;

/// One value. An empty value (`std::monostate`) in a property change removes the key.
using NetValue = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, float, std::string, glm::vec3>;
using NetArgs = std::vector<NetValue>;
using Properties = std::map<std::string, NetValue, std::less<>>;

/// The kinds of NetValue, in the variant's order.
enum class ValueKind : std::uint8_t { Empty = 0, Bool, Byte, Int, Float, String, Vec3 };

constexpr ValueKind kind_of(const NetValue& value) { return static_cast<ValueKind>(value.index()); }
std::string_view kind_name(ValueKind kind);

/// Typed reads: nothing when the value holds another kind (no conversions between kinds, so a
/// peer cannot pass a text where a number belongs). Floats must also be finite.
std::optional<bool> as_bool(const NetValue& value);
std::optional<std::uint8_t> as_byte(const NetValue& value);
std::optional<std::int32_t> as_int(const NetValue& value);
std::optional<float> as_float(const NetValue& value);
std::optional<std::string> as_string(const NetValue& value);
std::optional<glm::vec3> as_vec3(const NetValue& value);

/// The value under `key`, or null.
const NetValue* find_property(const Properties& properties, std::string_view key);

/// Whether `args` has exactly the kinds of `signature`, in order.
bool matches(const NetArgs& args, const std::vector<ValueKind>& signature);

/// A short description of a value for logs ("int 3", "string \"Cody\"").
std::string describe(const NetValue& value);

}  // namespace engine::net
