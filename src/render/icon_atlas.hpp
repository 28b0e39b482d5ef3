#pragma once
// The interface's icons, drawn at start-up from signed-distance shapes into one atlas image (white
// on transparency, so an Image's colour tints them). Pure CPU work.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace render {

struct IconAtlasImage {
  static constexpr int kCell = 64;
  static constexpr int kColumns = 8;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
};

/// Every icon of engine::sprites::kIconNames, in that order, row by row.
IconAtlasImage make_icon_atlas();

/// The index of "icon_<name>" or "<name>" in the list, or nothing.
std::optional<int> icon_index(std::string_view sprite);

/// Texture coordinates (rows from the top, as uploaded) of icon `index`: min and max.
std::pair<glm::vec2, glm::vec2> icon_uv(int index);

}  // namespace render
