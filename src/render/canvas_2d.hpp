#pragma once
// The immediate 2D painter under the interface, the HUD and the overlays: rounded rectangles and
// borders with anti-aliased edges, soft shadows, circles and radial fills, textured quads and
// glyphs, gathered into one vertex buffer and drawn in a few calls. Coordinates are screen
// pixels with the origin at the bottom-left corner, y up (the interface's convention).
#include "render/shader_program.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <vector>

namespace render {

class Canvas2D {
 public:
  Canvas2D() = default;
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  /// Builds the program and buffers (needs a current GL context); answers false when it cannot.
  bool init();

  /// Starts a frame for a target of `size` pixels.
  void begin(glm::ivec2 size);
  /// Draws everything gathered since begin() (or the last flush()).
  void flush();

  /// Clips what follows to `rect` (min, max in pixels), or not at all.
  void set_clip(std::optional<std::array<glm::vec2, 2>> rect);

  // --- Shapes. `corners` are bottom-left, top-left, top-right, bottom-right (turned with the
  // rectangle); `size` is its unturned size in pixels. ---
  void rect(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float radius = 0.0f);
  /// A rectangle whose bottom edge has `bottom` and top edge `top` colour.
  void gradient_rect(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 bottom, glm::vec4 top,
                     float radius = 0.0f);
  void border(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float width, float radius = 0.0f);
  /// A soft shadow around the rectangle, `blur` pixels wide.
  void shadow(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float radius, float blur);
  /// Part of the rectangle swept from `origin` (0 bottom, 1 right, 2 top, 3 left) through
  /// `amount` of a full turn.
  void radial_fill(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float amount, int origin,
                   bool clockwise, float radius = 0.0f);
  /// A textured quad: `uv` are the texture coordinates at the four corners in the same order.
  void image(GLuint texture, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uv, glm::vec4 color);
  /// A glyph quad from the coverage texture `atlas` (axis-aligned, y up).
  void glyph(GLuint atlas, glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, glm::vec4 color);

  // Axis-aligned conveniences.
  static std::array<glm::vec2, 4> corners_of(glm::vec2 min, glm::vec2 max) {
    return {glm::vec2(min.x, min.y), glm::vec2(min.x, max.y), glm::vec2(max.x, max.y), glm::vec2(max.x, min.y)};
  }
  void fill(glm::vec2 min, glm::vec2 max, glm::vec4 color, float radius = 0.0f) {
    rect(corners_of(min, max), max - min, color, radius);
  }
  void line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color);
  void circle(glm::vec2 center, float radius, glm::vec4 color) {
    fill(center - glm::vec2(radius), center + glm::vec2(radius), color, radius);
  }
  void ring(glm::vec2 center, float radius, float width, glm::vec4 color) {
    border(corners_of(center - glm::vec2(radius), center + glm::vec2(radius)), glm::vec2(radius * 2.0f), color, width, radius);
  }

  glm::ivec2 target_size() const { return size_; }
  std::size_t vertex_count() const { return vertices_.size(); }

 private:
  struct V {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;
    glm::vec4 shape;
    float mode;
  };
  struct Batch {
    GLuint texture = 0;
    bool glyphs = false;
    std::optional<std::array<glm::vec2, 2>> clip;
    std::size_t first = 0, count = 0;
  };

  /// A quad over the shape grown by `margin` pixels, with local coordinates from its centre.
  void shape_quad(const std::array<glm::vec2, 4>& corners, glm::vec2 size, float margin, const std::array<glm::vec4, 4>& colors,
                  glm::vec4 shape, float mode, glm::vec2 uv_extra = glm::vec2(0.0f));
  void push(const std::array<V, 4>& quad, GLuint texture, bool glyphs);

  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0;
  glm::ivec2 size_{1};
  std::vector<V> vertices_;
  std::vector<Batch> batches_;
  std::optional<std::array<glm::vec2, 2>> clip_;
};

}  // namespace render
