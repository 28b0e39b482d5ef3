// The scene renderer's effects: outlines round highlighted bodies, particles and ribbon trails.
#include "render/scene_renderer.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/trail.hpp"
#include "render/detail/scene_draw.hpp"
#include "render/procedural_textures.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

using namespace detail;

// Draws each outlined mesh a second time with front faces culled, so only the far side of the
// enlarged shell survives the depth test around the body. The viewmodel flag must match exactly,
// so the world and the viewmodel need a call each.
void SceneRenderer::draw_outlines(const glm::mat4& view_proj, glm::ivec2 viewport, int culling_mask, bool viewmodel) {
  bool any = false;
  for (const Draw& d : draws_) {
    if (d.outline_width <= 0.0f || d.viewmodel != viewmodel || !in_mask(culling_mask, d.layer)) continue;
    // Program and GL state are set at the first match only, so a frame with nothing outlined
    // leaves the state untouched.
    if (!any) {
      outline_.use();
      outline_.set("u_view_proj", view_proj);
      outline_.set("u_viewport", glm::vec2(viewport));
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      glEnable(GL_DEPTH_TEST);
      any = true;
    }
    // The game's widths are tiny flags (0.00001 and up): any of them shows a crisp outline about
    // three pixels wide at 720 lines, scaled with the view.
    const float width = std::clamp(static_cast<float>(viewport.y) / 720.0f * 3.0f, 1.5f, 6.0f);
    outline_.set("u_model", d.model);
    outline_.set("u_center", d.mesh->center());
    // At 1080 lines the width is 4.5 pixels; it stops growing at 1440 lines, where it reaches 6,
    // and stops shrinking at 360, where it is 1.5.
    outline_.set("u_width", width);
    outline_.set("u_color", glm::vec4(glm::vec3(d.outline_color), 1.0f));
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats_.outlines;
  }
  if (any) {
    // Back-face culling is put back for later draws, while culling and the depth test stay
    // enabled.
    glCullFace(GL_BACK);
    glBindVertexArray(0);
  }
}

// Collects the particles as sprites, sorts them, expands them into one vertex buffer and draws one
// range per blend and shape. u_proj is not set here, and draw_trails stores a combined matrix in
// the same program, so the projection must be in place before this runs.
void SceneRenderer::draw_particles(const glm::mat4& view_matrix, const glm::vec3& eye, int culling_mask,
                                   const FrameView& view, bool viewmodel_pass) {
  struct Sprite {
    glm::vec3 pos;
    glm::vec4 color;
    float size;
    float distance;
    int shape;
    bool additive;
  };
  std::vector<Sprite> sprites;
  for (engine::ParticleEmitter* system : engine_->find_every<engine::ParticleEmitter>()) {
    const engine::Entity& o = system->entity();
    const bool viewmodel = view.viewmodel_layer >= 0 && o.layer == view.viewmodel_layer;
    // Viewmodel emitters bypass the culling mask and appear only in the viewmodel pass; a negative
    // viewmodel_layer means that no emitter counts as one.
    if (viewmodel != viewmodel_pass || (!viewmodel && !in_mask(culling_mask, o.layer))) continue;
    for (const auto& p : system->particles()) {
      // A lifetime of zero or less counts as newly born, which avoids a division by zero.
      const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
      const glm::vec4 c = p.color;
      // Bright warm colours (flashes, fire) add light; the rest (dust, blood, smoke) cover.
      const bool additive = c.r > 0.9f && c.g > 0.45f && c.b < 0.6f;
      const bool hard = !additive && p.size < 0.03f;  // shell casings and sparks
      Sprite s;
      s.pos = p.position;
      // Halfway through its life an additive sprite keeps half its alpha, a covering one three
      // quarters.
      s.color = {glm::vec3(c), c.a * (additive ? (1.0f - life) : (1.0f - life * life))};
      // Additive sprites shrink from 1.2 to 0.6 times their size, hard ones keep it, and soft ones
      // grow to 1.8 times.
      s.size = p.size * (additive ? (1.2f - 0.6f * life) : (hard ? 1.0f : 1.0f + life * 0.8f));
      s.distance = glm::distance(p.position, eye);
      s.shape = hard ? 1 : 0;
      s.additive = additive;
      sprites.push_back(s);
    }
  }
  stats_.particles += static_cast<int>(sprites.size());
  if (sprites.empty()) return;
  // Covering sprites come before additive ones, and hard before soft, so equal states lie side by
  // side for the range loop. Within a group the farthest comes first, as alpha blending needs.
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
    if (a.additive != b.additive) return !a.additive;
    if (a.shape != b.shape) return a.shape > b.shape;
    return a.distance > b.distance;
  });
  std::vector<DynamicVertex> vertices;
  vertices.reserve(sprites.size() * 6);
  static constexpr glm::vec2 kCorners[6] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                            {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
  for (const Sprite& s : sprites)
    for (const glm::vec2& c : kCorners) vertices.push_back({s.pos, c, s.color, s.size});

  particle_.use();
  particle_.set("u_view", view_matrix);
  glEnable(GL_BLEND);
  // Sprites must not write depth, or a near transparent one would hide those drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynamic_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamic_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
               GL_STREAM_DRAW);
  std::size_t first = 0;
  // Each pass takes the longest stretch with equal blend and shape. Sprites 4 to 9, for example,
  // become 36 vertices starting at vertex 24.
  while (first < sprites.size()) {
    std::size_t last = first;
    while (last < sprites.size() && sprites[last].additive == sprites[first].additive &&
           sprites[last].shape == sprites[first].shape)
      ++last;
    if (sprites[first].additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particle_.set("u_shape", sprites[first].shape);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((last - first) * 6));
    first = last;
  }
  glBindVertexArray(0);
  // Depth writes must come back on, since a later depth clear also obeys this mask.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Builds world-space ribbons, one quad per pair of neighbouring points, and draws them all in one
// call. Trails on the viewmodel layer are left out.
void SceneRenderer::draw_trails(const glm::mat4& view_proj, const glm::vec3& eye, int culling_mask, const FrameView& view) {
  std::vector<DynamicVertex> vertices;
  const double now = engine_->clock().game_seconds();
  for (engine::Trail* trail : engine_->find_every<engine::Trail>()) {
    const engine::Entity& o = trail->entity();
    if (!in_mask(culling_mask, o.layer) || (view.viewmodel_layer >= 0 && o.layer == view.viewmodel_layer)) continue;
    std::vector<std::pair<glm::vec3, float>> points;  // position, age fraction
    // The floor keeps the age division finite when the trail's time is zero.
    const float life = std::max(trail->time, 1e-4f);
    for (const auto& p : trail->points())
      points.emplace_back(p.position, std::clamp(static_cast<float>((now - p.time) / life), 0.0f, 1.0f));
    // An emitting trail gets its current position as a last point of age zero, so the ribbon
    // reaches the moving body.
    if (trail->emitting) points.emplace_back(o.transform().position(), 0.0f);
    if (points.size() < 2) continue;
    const engine::Material* m = trail->assigned_material();
    const glm::vec4 color = m ? m->color() : glm::vec4(1.0f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const glm::vec3 a = points[i].first, b = points[i + 1].first;
      const glm::vec3 along = b - a;
      if (glm::length(along) < 1e-5f) continue;
      const glm::vec3 to_eye = eye - (a + b) * 0.5f;
      // The cross product is perpendicular to both the segment and the line to the eye, which
      // turns the ribbon's flat side to the viewer. Seen end-on it vanishes and cannot be
      // normalised, so that segment is skipped.
      glm::vec3 side = glm::cross(along, to_eye);
      if (glm::length(side) < 1e-6f) continue;
      side = glm::normalize(side);
      const float wa = glm::mix(trail->start_width, trail->end_width, points[i].second);
      const float wb = glm::mix(trail->start_width, trail->end_width, points[i + 1].second);
      // Tracers are thin: keep at least a few millimetres so they read at a distance.
      const float ma = std::max(wa, 0.006f) * 0.5f, mb = std::max(wb, 0.006f) * 0.5f;
      const glm::vec4 ca{glm::vec3(color), color.a * (1.0f - points[i].second)};
      const glm::vec4 cb{glm::vec3(color), color.a * (1.0f - points[i + 1].second)};
      // The size is zero because the corners are already offset in world space; corner y runs from
      // -0.5 to 0.5 across the ribbon for the edge fade.
      const DynamicVertex q[6] = {{a - side * ma, {0, -0.5f}, ca, 0}, {a + side * ma, {0, 0.5f}, ca, 0},
                                  {b + side * mb, {0, 0.5f}, cb, 0},  {a - side * ma, {0, -0.5f}, ca, 0},
                                  {b + side * mb, {0, 0.5f}, cb, 0},  {b - side * mb, {0, -0.5f}, cb, 0}};
      vertices.insert(vertices.end(), std::begin(q), std::end(q));
    }
  }
  if (vertices.empty()) return;
  particle_.use();
  // The vertices are in world space, so the view is the identity and the whole view-projection
  // goes into u_proj.
  particle_.set("u_view", glm::mat4(1.0f));
  particle_.set("u_proj", view_proj);
  particle_.set("u_shape", 2);
  glEnable(GL_BLEND);
  // Additive blending gives the same sum in whatever order segments are drawn, so the ribbons need
  // no sorting.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynamic_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamic_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace render
