#pragma once
// Pictures saved by the client (--screenshot): RGBA rows from the top, written as PNG.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace client {

/// Writes `rgba` (`width` x `height`, rows from the top) as an opaque PNG; answers false with the
/// reason in `error`. Missing folders on the way are made.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error = nullptr);

}  // namespace client
