/*
 * Turns live particles and trail points into triangles on the CPU and draws them blended, once
 * init() has made the vertex array and buffer. Both draw methods rebuild the shared vertices_ list
 * and replace the whole content of one vertex buffer, so each has to upload right before its own
 * glDrawArrays. State switches go through GlState. Depth writes are turned back on and blending
 * off after drawing, while face culling is left disabled.
 */
#include "render/effects_renderer.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/effects.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/trail.hpp"

#include <algorithm>
#include <cstddef>

namespace render {
namespace {
// The range check comes before the shift because shifting an int by a negative count or by 32 and
// more is undefined. A mask of 5 (binary 101) accepts layers 0 and 2.
bool in_mask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
}  // namespace

// Zero handles mean init() never ran. Otherwise the GL context must still be current here.
EffectsRenderer::~EffectsRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void EffectsRenderer::init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo_ is bound
  // first. Later uploads replace the storage of the same buffer, which keeps this layout valid.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, size)));
  glBindVertexArray(0);
}

void EffectsRenderer::upload(const std::vector<Vertex>& vertices, RenderCounters& counters) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
  ++counters.buffer_uploads;
}

// Gathers the sprites this pass may show, sorts them so that equal blend and shape sit together,
// and issues one draw call for each such run.
void EffectsRenderer::draw_particles(engine::Engine& engine, ShaderProgram& program, const Pass& pass, GlState& gl,
                                     RenderCounters& counters) {
  struct Sprite {
    glm::vec3 pos;
    glm::vec4 color;
    float size;
    float distance;
    int shape;
    bool additive;
  };
  std::vector<Sprite> sprites;
  for (const auto& ref : engine::Effects::of(engine).systems()) {
    const engine::ParticleEmitter* system = ref.get();
    if (!system || !system->is_live() || system->particles().empty()) continue;
    const engine::Entity& o = system->entity();
    const bool viewmodel = pass.viewmodel_layer >= 0 && o.layer == pass.viewmodel_layer;
    // The viewmodel pass takes its layer without asking the culling mask; the world pass takes the
    // rest through the mask. With viewmodel_layer 8, an emitter on layer 8 is skipped in the world
    // pass even if bit 8 is set.
    if (viewmodel != pass.viewmodel || (!viewmodel && !in_mask(pass.culling_mask, o.layer))) continue;
    for (const auto& p : system->particles()) {
      // Age as a fraction from 0 to 1. A particle without a positive lifetime counts as new, which
      // also avoids dividing by zero.
      const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
      const glm::vec4 c = p.color;
      // Bright warm colours (flashes, fire) add light; the rest (dust, blood, smoke) cover.
      const bool additive = c.r > 0.9f && c.g > 0.45f && c.b < 0.6f;
      const bool hard = !additive && p.size < 0.03f;  // shell casings and sparks
      Sprite s;
      s.pos = p.position;
      // Covering sprites hold their opacity longer: at half life an additive one keeps 0.5 of its
      // alpha, a covering one 0.75.
      s.color = {glm::vec3(c), c.a * (additive ? (1.0f - life) : (1.0f - life * life))};
      // Additive sprites shrink from 1.2 to 0.6 of their size, soft covering ones grow from 1.0 to
      // 1.8, and hard ones keep theirs.
      s.size = p.size * (additive ? (1.2f - 0.6f * life) : (hard ? 1.0f : 1.0f + life * 0.8f));
      s.distance = glm::distance(p.position, pass.eye);
      s.shape = hard ? 1 : 0;
      s.additive = additive;
      sprites.push_back(s);
    }
  }
  counters.particles += static_cast<int>(sprites.size());
  if (sprites.empty()) return;
  // Covering sprites go first, hard before soft, and far before near within a group, since alpha
  // blending depends on order. The group outranks distance, so a near hard sprite is drawn before
  // a farther soft one.
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
    if (a.additive != b.additive) return !a.additive;
    if (a.shape != b.shape) return a.shape > b.shape;
    return a.distance > b.distance;
  });
  vertices_.clear();
  vertices_.reserve(sprites.size() * 6);
  // Two triangles per sprite. All six vertices carry the sprite's centre and differ only in
  // corner, so spreading them into a quad is left to the shader.
  static constexpr glm::vec2 kCorners[6] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                            {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
  for (const Sprite& s : sprites)
    for (const glm::vec2& c : kCorners) vertices_.push_back({s.pos, c, s.color, s.size});

  gl.use_program(program.id());
  program.set("u_view", pass.view);
  program.set("u_proj", pass.proj);
  counters.uniform_uploads += 2;
  // With depth writes off, a sprite cannot hide another one drawn after it.
  gl.depth_mask(false);
  gl.set_enabled(GL_CULL_FACE, false);
  gl.bind_vertex_array(vao_);
  upload(vertices_, counters);
  std::size_t first = 0;
  // Two hard sprites followed by three soft covering ones give two draws: vertices 0 to 11, then
  // 12 to 29.
  while (first < sprites.size()) {
    std::size_t last = first;
    while (last < sprites.size() && sprites[last].additive == sprites[first].additive &&
           sprites[last].shape == sprites[first].shape)
      ++last;
    gl.blend(sprites[first].additive ? GlState::Blend::Add : GlState::Blend::Alpha);
    program.set("u_shape", sprites[first].shape);
    ++counters.uniform_uploads;
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((last - first) * 6));
    ++counters.draw_calls;
    first = last;
  }
  gl.depth_mask(true);
  gl.blend(GlState::Blend::Off);
}

// Makes a quad turned towards the eye from each pair of neighbouring points. Adding light gives
// the same sum in any order, so all trails share one unsorted draw call.
void EffectsRenderer::draw_trails(engine::Engine& engine, ShaderProgram& program, const Pass& pass, GlState& gl,
                                  RenderCounters& counters) {
  vertices_.clear();
  const double now = engine.clock().game_seconds();
  std::vector<std::pair<glm::vec3, float>> points;  // position, age fraction
  for (const auto& ref : engine::Effects::of(engine).trails()) {
    const engine::Trail* trail = ref.get();
    if (!trail || !trail->is_live()) continue;
    const engine::Entity& o = trail->entity();
    if (!in_mask(pass.culling_mask, o.layer) || (pass.viewmodel_layer >= 0 && o.layer == pass.viewmodel_layer)) continue;
    points.clear();
    // The floor keeps the age division below valid for a trail time of zero.
    const float life = std::max(trail->time, 1e-4f);
    for (const auto& p : trail->points())
      points.emplace_back(p.position, std::clamp(static_cast<float>((now - p.time) / life), 0.0f, 1.0f));
    // An emitting trail gets a last point of age 0 at the object's current position, so the ribbon
    // reaches the object itself.
    if (trail->emitting) points.emplace_back(o.transform().position(), 0.0f);
    if (points.size() < 2) continue;
    const engine::Material* m = trail->assigned_material();
    const glm::vec4 color = m ? m->color() : glm::vec4(1.0f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const glm::vec3 a = points[i].first, b = points[i + 1].first;
      const glm::vec3 along = b - a;
      // A segment without length has no direction to build a side from.
      if (glm::length(along) < 1e-5f) continue;
      const glm::vec3 to_eye = pass.eye - (a + b) * 0.5f;
      // The cross product is at right angles to both the segment and the line to the eye, so the
      // ribbon shows its broad side. It vanishes when the eye looks straight along the segment,
      // and normalising it would then divide by zero.
      glm::vec3 side = glm::cross(along, to_eye);
      if (glm::length(side) < 1e-6f) continue;
      side = glm::normalize(side);
      // Widths from 0.1 to 0 give 0.075 at an age of 0.25.
      const float wa = glm::mix(trail->start_width, trail->end_width, points[i].second);
      const float wb = glm::mix(trail->start_width, trail->end_width, points[i + 1].second);
      // Tracers are thin: keep at least a few millimetres so they read at a distance.
      const float ma = std::max(wa, 0.006f) * 0.5f, mb = std::max(wb, 0.006f) * 0.5f;
      const glm::vec4 ca{glm::vec3(color), color.a * (1.0f - points[i].second)};
      const glm::vec4 cb{glm::vec3(color), color.a * (1.0f - points[i + 1].second)};
      // These corners are already in world space, hence size 0. The corner's y runs from -0.5 to
      // 0.5 across the ribbon.
      const Vertex q[6] = {{a - side * ma, {0, -0.5f}, ca, 0}, {a + side * ma, {0, 0.5f}, ca, 0},
                           {b + side * mb, {0, 0.5f}, cb, 0},  {a - side * ma, {0, -0.5f}, ca, 0},
                           {b + side * mb, {0, 0.5f}, cb, 0},  {b - side * mb, {0, -0.5f}, cb, 0}};
      vertices_.insert(vertices_.end(), std::begin(q), std::end(q));
    }
  }
  if (vertices_.empty()) return;
  gl.use_program(program.id());
  // The view is folded into u_proj instead, so the product of the two matrices is still proj *
  // view.
  program.set("u_view", glm::mat4(1.0f));
  program.set("u_proj", pass.proj * pass.view);
  program.set("u_shape", 2);
  counters.uniform_uploads += 3;
  gl.blend(GlState::Blend::Add);
  gl.depth_mask(false);
  gl.set_enabled(GL_CULL_FACE, false);
  gl.bind_vertex_array(vao_);
  upload(vertices_, counters);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++counters.draw_calls;
  gl.depth_mask(true);
  gl.blend(GlState::Blend::Off);
}

}  // namespace render
