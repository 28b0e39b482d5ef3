#pragma once
// Encodes the room server's messages into the FlatBuffers schema (graylock_wire.fbs) and decodes
// them back. Decoding trusts nothing: the buffer goes through the FlatBuffers verifier first, then
// every field is checked against the limits below (lengths of names and texts, counts, kinds of
// values, finite numbers); the first problem found is the answer and nothing is decoded.
#include "engine/net/wire/wire_messages.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::net::wire {

/// The version of this schema and its rules; both ends say theirs in the handshake.
inline constexpr std::uint32_t kProtocolVersion = 1;

// --- Limits every message is held to ---
inline constexpr std::size_t kMaxNicknameBytes = 24;
inline constexpr std::size_t kMaxRoomNameBytes = 32;
inline constexpr std::size_t kMaxKeyBytes = 32;
inline constexpr std::size_t kMaxPropertyTextBytes = 256;
inline constexpr std::size_t kMaxTemplateNameBytes = 48;
inline constexpr std::size_t kMaxCallNameBytes = 48;
/// The longest text argument of any call (a call's own rule may allow less).
inline constexpr std::size_t kMaxArgTextBytes = 4096;
inline constexpr std::size_t kMaxReasonBytes = 200;
inline constexpr std::size_t kMaxAddressBytes = 64;
inline constexpr std::size_t kMaxPropertiesPerMessage = 32;
inline constexpr std::size_t kMaxArgs = 16;
inline constexpr std::size_t kMaxPoses = 128;
inline constexpr std::size_t kMaxPlayersPerRoom = 64;
inline constexpr std::size_t kMaxViewsPerSnapshot = 4096;
inline constexpr std::size_t kMaxListedRooms = 512;
inline constexpr std::size_t kMaxListedServers = 128;
/// A datagram larger than this is refused before the verifier runs.
inline constexpr std::size_t kMaxMessageBytes = 256 * 1024;

using Bytes = std::vector<std::uint8_t>;

/// The codes a server disconnects with, so that a client can say why it was let go.
enum class DisconnectCode : std::uint32_t { None = 0, Protocol = 1, BadInput = 2, Full = 3, Timeout = 4, Shutdown = 5 };
/// ENet channels: everything about rooms goes in order on the first, poses on the second.
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kPoseChannel = 1;
inline constexpr std::size_t kChannels = 2;

Bytes encode(const ClientMessage& message);
Bytes encode(const ServerMessage& message);

template <typename T>
struct Decoded {
  std::optional<T> message;
  /// What was wrong when `message` is empty ("fails the verifier", "nickname over 24 bytes", ...).
  std::string error;
  /// True when the buffer was sound but of a kind this side does not take (or does not know).
  bool unknown_kind = false;
};

Decoded<ClientMessage> decode_client(const std::uint8_t* data, std::size_t size);
Decoded<ServerMessage> decode_server(const std::uint8_t* data, std::size_t size);

/// A short name of a message's kind, for logs and counters.
const char* kind_name(const ClientMessage& message);
const char* kind_name(const ServerMessage& message);

/// Whether a text may stand as a name: not empty, within `max_bytes`, no control characters.
bool valid_name(const std::string& text, std::size_t max_bytes);

}  // namespace engine::net::wire
