/*
 * Drops the alpha from an RGBA buffer and saves the rest as a PNG file.
 */
#include "platform_sdl/png_file.hpp"

#include <stb_image_write.h>

#include <system_error>

namespace client {

bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error) {
  // Bounds the copy below: 2 x 2 pixels need 16 bytes, and bytes beyond that are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  std::error_code ec;
  // A folder that cannot be made is not reported here; the write then fails and is.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The window's alpha is meaningless; the picture is opaque.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Pixel 1 moves from bytes 4 to 6 to bytes 3 to 5.
  for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace client
