/*
 * Gathers 2D shapes as textured quads on the CPU and draws them in order with one shader. Between
 * begin() and flush(), the shape calls go through shape_quad(), while image() and glyph() build
 * their own quads; push() appends them all to one vertex array and starts a new batch when
 * texture, glyph flag or clip changes. Rounded edges, borders, shadows and sweeps are computed per
 * pixel in the fragment shader from each vertex's local position, shape values and mode. init()
 * must succeed first, or flush() discards what was gathered.
 */
#include "render/canvas_2d.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace render {
namespace {

// The locations here must match the attribute indexes set up in init(). The mode travels as a
// float, so 0.5 is added before it is cut to an int, and `flat` keeps it from being interpolated
// across the triangle.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in float a_mode;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec4 v_shape;
flat out int v_mode;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_local = a_local;
  v_shape = a_shape;
  v_mode = int(a_mode + 0.5);
  gl_Position = u_projection * vec4(a_pos, 0.0, 1.0);
}
)";

// Modes: 0 fill, 1 border, 2 glyph, 3 image, 4 radial fill, 6 shadow.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec4 v_shape;
flat in int v_mode;
uniform sampler2D u_texture;
out vec4 frag;
float sd_round_rect(vec2 p, vec2 h, float r) {
  r = min(r, min(h.x, h.y));
  vec2 q = abs(p) - h + vec2(r);
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}
void main() {
  vec4 c = v_color;
  float a = 1.0;
  if (v_mode == 0) {
    a = clamp(0.5 - sd_round_rect(v_local, v_shape.xy, v_shape.z), 0.0, 1.0);
  } else if (v_mode == 1) {
    float d = sd_round_rect(v_local, v_shape.xy, v_shape.z);
    a = clamp(0.5 - d, 0.0, 1.0) * clamp(0.5 + d + v_shape.w, 0.0, 1.0);
  } else if (v_mode == 2) {
    a = texture(u_texture, v_uv).r;
  } else if (v_mode == 3) {
    c *= texture(u_texture, v_uv);
  } else if (v_mode == 4) {
    a = clamp(0.5 - sd_round_rect(v_local, v_shape.xy, v_uv.x), 0.0, 1.0);
    // Angle swept from the origin side, in the fill's direction, as a fraction of a turn.
    int origin = int(mod(v_shape.w + 0.5, 4.0));
    bool clockwise = v_shape.w < 3.5;
    vec2 p = v_local;
    vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
    float ang = atan(start.x * p.y - start.y * p.x, dot(start, p));  // counter-clockwise from start
    if (clockwise) ang = -ang;
    if (ang < 0.0) ang += 6.28318530718;
    if (ang > v_shape.z * 6.28318530718) a = 0.0;
  } else if (v_mode == 6) {
    float d = sd_round_rect(v_local, v_shape.xy, v_shape.z);
    a = 1.0 - smoothstep(-v_shape.w, v_shape.w, d);
    a *= a;
  }
  frag = vec4(c.rgb, c.a * a);
}
)";

}  // namespace

// The ids stay 0 until init() creates the objects, so a canvas that never got that far deletes
// nothing here. Otherwise the GL context must still be current.
Canvas2D::~Canvas2D() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (white_) glDeleteTextures(1, &white_);
}

bool Canvas2D::init() {
  if (!program_.build("canvas", kVertex, kFragment)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer has to be bound before the attribute pointers are set, because each pointer call
  // records the current array buffer in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(V));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, shape)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, mode)));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void Canvas2D::begin(glm::ivec2 size) {
  // At least one pixel each way, so the projection in flush() never divides by a zero width or
  // height.
  size_ = glm::max(size, glm::ivec2(1));
  vertices_.clear();
  batches_.clear();
  clip_.reset();
}

// Only stored here: push() copies it into batches, so quads already gathered keep the clip they
// were added under.
void Canvas2D::set_clip(std::optional<std::array<glm::vec2, 2>> rect) { clip_ = rect; }

void Canvas2D::push(const std::array<V, 4>& quad, GLuint texture, bool glyphs) {
  if (!texture) texture = white_;
  // Only the last batch can be extended, which keeps the painting order: quads using textures A,
  // B, A make three batches, since merging the two A's would move one of them across B.
  const bool same = !batches_.empty() && batches_.back().texture == texture && batches_.back().glyphs == glyphs &&
                    batches_.back().clip.has_value() == clip_.has_value() &&
                    (!clip_ || (batches_.back().clip->at(0) == clip_->at(0) && batches_.back().clip->at(1) == clip_->at(1)));
  if (!same) batches_.push_back({texture, glyphs, clip_, vertices_.size(), 0});
  // Two triangles: 0 1 2, 0 2 3.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(quad[static_cast<std::size_t>(i)]);
  batches_.back().count += 6;
}

void Canvas2D::shape_quad(const std::array<glm::vec2, 4>& corners, glm::vec2 size, float margin,
                          const std::array<glm::vec4, 4>& colors, glm::vec4 shape, float mode, glm::vec2 uv_extra) {
  // Grow the turned quad by `margin` along its own axes.
  const glm::vec2 x_axis = size.x > 0.0f ? (corners[3] - corners[0]) / size.x : glm::vec2(1.0f, 0.0f);
  // A zero width or height would divide by zero, so that axis falls back to the unturned
  // direction.
  const glm::vec2 y_axis = size.y > 0.0f ? (corners[1] - corners[0]) / size.y : glm::vec2(0.0f, 1.0f);
  const glm::vec2 half = size * 0.5f;
  const glm::vec2 center = (corners[0] + corners[2]) * 0.5f;
  const glm::vec2 locals[4] = {{-half.x - margin, -half.y - margin}, {-half.x - margin, half.y + margin},
                               {half.x + margin, half.y + margin}, {half.x + margin, -half.y - margin}};
  std::array<V, 4> q;
  for (std::size_t i = 0; i < 4; ++i) {
    // Positions are turned but locals are not, so the shader measures distances in the shape's own
    // frame, in pixels. A 100 by 40 shape with margin 1 has locals from -51 to 51 and -21 to 21.
    q[i].pos = center + x_axis * locals[i].x + y_axis * locals[i].y;
    q[i].uv = uv_extra;
    q[i].color = colors[i];
    q[i].local = locals[i];
    q[i].shape = shape;
    q[i].mode = mode;
  }
  // Shape modes don't sample the texture, so texture 0 becomes the white one in push() and
  // neighbouring shapes under one clip share a batch.
  push(q, 0, false);
}

void Canvas2D::rect(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float radius) {
  if (color.a <= 0.0f) return;
  // The shader's coverage falls from 1 half a pixel inside the edge to 0 half a pixel outside, so
  // the quad needs the one pixel margin to hold the outer half.
  shape_quad(corners, size, 1.0f, {color, color, color, color}, {size * 0.5f, std::max(radius, 0.0f), 0.0f}, 0.0f);
}

void Canvas2D::gradient_rect(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 bottom, glm::vec4 top,
                             float radius) {
  // With no margin the corner colours lie exactly on the bottom and top edges. There is no early
  // return on alpha, as either colour alone may be visible.
  shape_quad(corners, size, 0.0f, {bottom, top, top, bottom}, {size * 0.5f, std::max(radius, 0.0f), 0.0f}, 0.0f);
}

void Canvas2D::border(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float width, float radius) {
  if (color.a <= 0.0f || width <= 0.0f) return;
  // The width goes in the fourth shape value and the band lies inside the edge: at width 2 it is
  // solid from 0.5 to 1.5 pixels in and fades out by 2.5.
  shape_quad(corners, size, 1.0f, {color, color, color, color}, {size * 0.5f, std::max(radius, 0.0f), width}, 1.0f);
}

void Canvas2D::shadow(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float radius, float blur) {
  if (color.a <= 0.0f) return;
  blur = std::max(blur, 1.0f);
  // The fade runs from `blur` pixels inside the edge to `blur` outside, so a margin of 1.5 times
  // that covers it. Squaring leaves a quarter of the strength at the edge itself.
  shape_quad(corners, size, blur * 1.5f, {color, color, color, color}, {size * 0.5f, std::max(radius, 0.0f), blur}, 6.0f);
}

void Canvas2D::radial_fill(const std::array<glm::vec2, 4>& corners, glm::vec2 size, glm::vec4 color, float amount, int origin,
                           bool clockwise, float radius) {
  if (color.a <= 0.0f || amount <= 0.0f) return;
  // Packs origin and direction into one float: origin 2 counter-clockwise gives 6, which the
  // shader splits into 6 mod 4 = 2 and, being above 3.5, counter-clockwise.
  const float code = static_cast<float>(origin & 3) + (clockwise ? 0.0f : 4.0f);
  // Amount and code fill the last two shape values, so the corner radius travels in the unused uv.
  shape_quad(corners, size, 1.0f, {color, color, color, color}, {size * 0.5f, amount, code}, 4.0f, {radius, 0.0f});
}

void Canvas2D::image(GLuint texture, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uv,
                     glm::vec4 color) {
  if (color.a <= 0.0f) return;
  std::array<V, 4> q;
  for (std::size_t i = 0; i < 4; ++i) q[i] = {corners[i], uv[i], color, glm::vec2(0.0f), glm::vec4(0.0f), 3.0f};
  push(q, texture, false);
}

void Canvas2D::glyph(GLuint atlas, glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  // The atlas has rows from the top; screen y goes up.
  std::array<V, 4> q{V{{min.x, min.y}, {uv_min.x, uv_max.y}, color, {}, {}, 2.0f},
                     V{{min.x, max.y}, {uv_min.x, uv_min.y}, color, {}, {}, 2.0f},
                     V{{max.x, max.y}, {uv_max.x, uv_min.y}, color, {}, {}, 2.0f},
                     V{{max.x, min.y}, {uv_max.x, uv_max.y}, color, {}, {}, 2.0f}};
  push(q, atlas, true);
}

void Canvas2D::line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
  const glm::vec2 d = b - a;
  const float length = glm::length(d);
  // Points that coincide have no direction to normalize, so nothing is drawn.
  if (length <= 0.0f) return;
  const glm::vec2 along = d / length, across{-along.y, along.x};
  const glm::vec2 h = across * (width * 0.5f);
  // Starting at `a` - h and going round this way makes `along` the x axis and `across` the y axis
  // in shape_quad(), matching a size of length by width.
  rect({a - h, a + h, b + h, b - h}, {length, width}, color, 0.0f);
}

void Canvas2D::flush() {
  if (vertices_.empty() || !program_.valid()) {
    vertices_.clear();
    batches_.clear();
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that the target's alpha builds up as coverage: 0.5 over 0.5
  // gives 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  program_.set("u_projection", glm::ortho(0.0f, static_cast<float>(size_.x), 0.0f, static_cast<float>(size_.y)));
  program_.set("u_texture", 0);
  glBindVertexArray(vao_);
  // The array buffer binding is not part of the vertex array's state, so it is bound again before
  // the upload.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(V)), vertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      // Rounds outwards so partly covered pixels stay in: 10.4 to 20.2 becomes 10 to 21, 11 pixels
      // wide. An inverted clip gives size 0, as glScissor rejects negative sizes.
      const glm::ivec2 lo = glm::ivec2(glm::floor(b.clip->at(0)));
      const glm::ivec2 hi = glm::ivec2(glm::ceil(b.clip->at(1)));
      glScissor(lo.x, lo.y, std::max(hi.x - lo.x, 0), std::max(hi.y - lo.y, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  // A scissor left on would also cut later drawing and clears. Depth test and culling stay off and
  // blending stays on after this call.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // The size and current clip are kept, so more shapes can be added and flushed without another
  // begin().
  vertices_.clear();
  batches_.clear();
}

}  // namespace render
