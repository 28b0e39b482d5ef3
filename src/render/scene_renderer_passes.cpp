// The scene renderer's passes: instanced runs, the merged level batches, the depth-only and
// outline passes, the shadow maps and the sky. The plan that feeds them is in scene_renderer.cpp.
#include "render/scene_renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace render {

// Draws run.count copies of one mesh, reading their instance data from run.first onwards. Program,
// culling and depth state are the caller's business.
void SceneRenderer::draw_instances(const Run& run) {
  const GLsizei indices = run.mesh->index_count;
  gl_.bind_vertex_array(run.mesh->vao);
  if (base_instance_) {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, run.count, run.first);
  } else {
    // Without base-instance support the attribute pointers themselves are moved to the run's first
    // instance. The vertex array must be bound already, because it records the pointers together
    // with the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    meshes_.point_instances_at(*run.mesh, run.first);
    gl_.count_change();
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, run.count);
  }
  ++counters_->draw_calls;
  counters_->instances += run.count;
  counters_->objects_drawn += run.count;
  // A 36-index mesh drawn 10 times adds 12 * 10 = 120 triangles.
  counters_->triangles += static_cast<std::int64_t>(indices / 3) * run.count;
}

// Draws the visible parts of the merged batches, either with a surface program per batch or with
// one depth program. With depth_only set, depth_program must not be null and quality is not read;
// two_sided overrides the batch's own culling.
void SceneRenderer::draw_statics(const std::vector<StaticBatches::Visible>& visible, const QualityProfile& quality,
                                 bool depth_only, ShaderProgram* depth_program, bool two_sided) {
  if (visible.empty()) return;
  // The merged vertices are in world space: the model rows read the identity.
  glVertexAttrib4f(kRow0, 1.0f, 0.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kRow1, 0.0f, 1.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kRow2, 0.0f, 0.0f, 1.0f, 0.0f);
  for (const StaticBatches::Visible& v : visible) {
    const StaticBatches::Key& key = v.batch->key;
    if (depth_only) {
      gl_.use_program(depth_program->id());
    } else {
      MaterialLook look;
      look.unlit = key.unlit;
      look.pattern = key.pattern;
      ShaderProgram* program = shaders_.surface(variant_of(look, quality, false));
      // A variant without a usable program drops only its own batch.
      if (!program) continue;
      gl_.use_program(program->id());
      if (key.pattern) gl_.bind_texture(kPatternUnit, key.pattern);
    }
    gl_.set_enabled(GL_CULL_FACE, key.cull && !two_sided);
    gl_.bind_vertex_array(v.batch->vao);
    StaticBatches::draw(v, *counters_);
    counters_->objects_drawn += v.objects;
  }
}

// Draws the runs in the order given, so any sorting must be done beforehand. Blend and depth state
// are expected to be set already.
void SceneRenderer::draw_runs(const std::vector<Run>& runs, bool transparent) {
  for (const Run& run : runs) {
    ShaderProgram* program = shaders_.surface(run.variant);
    if (!program) continue;
    gl_.use_program(program->id());
    if (run.pattern) gl_.bind_texture(kPatternUnit, run.pattern);
    gl_.set_enabled(GL_CULL_FACE, run.cull);
    // The negative offset pulls decals towards the viewer, so they win the depth test against the
    // surface they lie on.
    gl_.polygon_offset(run.decal ? -1.0f : 0.0f, run.decal ? -4.0f : 0.0f);
    // Outlined opaque runs mark their pixels in the stencil, which draw_outline_runs later reads
    // to stay off the figure. Transparent runs leave the stencil mode as it is.
    if (!transparent) gl_.stencil(run.outlined ? GlState::Stencil::Write : GlState::Stencil::Off);
    draw_instances(run);
  }
  gl_.polygon_offset(0.0f, 0.0f);
  gl_.stencil(GlState::Stencil::Off);
}

// Goes through the runs twice, solid ones first and fading ones second, so the program changes at
// most once. Each program gets its matrix only if a run uses it.
void SceneRenderer::draw_depth_runs(const std::vector<Run>& runs, const glm::mat4& view_proj) {
  for (bool fade : {false, true}) {
    ShaderProgram& program = shaders_.depth(fade);
    bool set = false;
    for (const Run& run : runs) {
      if (run.variant.fade != fade) continue;
      gl_.use_program(program.id());
      if (!set) {
        program.set("u_depth_view_proj", view_proj);
        ++counters_->uniform_uploads;
        set = true;
      }
      gl_.set_enabled(GL_CULL_FACE, run.cull);
      draw_instances(run);
    }
  }
}

// Must follow draw_runs on the same figures, whose stencil marks decide where the shells may show.
void SceneRenderer::draw_outline_runs(const std::vector<Run>& runs) {
  if (runs.empty()) return;
  ShaderProgram& program = shaders_.outline();
  gl_.use_program(program.id());
  // The shells' back faces, pushed out, only where the figure itself is not.
  gl_.set_enabled(GL_CULL_FACE, true);
  gl_.cull_face(GL_FRONT);
  gl_.stencil(GlState::Stencil::OutsideOf);
  gl_.depth_mask(true);
  gl_.depth_func(GL_LESS);
  for (const Run& run : runs) {
    program.set("u_center", run.mesh->center());
    ++counters_->uniform_uploads;
    draw_instances(run);
    counters_->outlines += run.count;
  }
  // Back-face culling is restored because the other passes only switch culling on or off and never
  // choose the face.
  gl_.cull_face(GL_BACK);
  gl_.stencil(GlState::Stencil::Off);
}

// Renders the depth of all casters into the pass's map. The map's framebuffer and viewport stay
// set on return, so the next pass must set its own.
void SceneRenderer::draw_shadows(ShadowPass& pass) {
  gl_.bind_framebuffer(pass.map.framebuffer());
  glViewport(0, 0, pass.map.size(), pass.map.size());
  // Scissoring and the depth mask both affect glClear, so they are set before it; otherwise part
  // of the old map could remain.
  gl_.set_enabled(GL_SCISSOR_TEST, false);
  gl_.depth_mask(true);
  glClear(GL_DEPTH_BUFFER_BIT);
  gl_.set_enabled(GL_DEPTH_TEST, true);
  gl_.depth_func(GL_LESS);
  gl_.stencil(GlState::Stencil::Off);
  gl_.blend(GlState::Blend::Off);
  // Pushes the stored depth slightly away from the light, so lit surfaces do not shadow
  // themselves.
  gl_.polygon_offset(1.5f, 3.0f);
  ShaderProgram& depth = shaders_.depth(false);
  gl_.use_program(depth.id());
  depth.set("u_depth_view_proj", pass.view_proj);
  ++counters_->uniform_uploads;
  // Both faces of every caster: thin walls and quads shadow from either side.
  draw_statics(pass.statics, QualityProfile{}, true, &depth, true);
  // Repeated here because draw_statics returns before touching culling when there are no batches.
  gl_.set_enabled(GL_CULL_FACE, false);
  bool fade_set = false;
  for (const Run& run : pass.runs) {
    ShaderProgram& program = shaders_.depth(run.variant.fade);
    gl_.use_program(program.id());
    // The fading program holds its own copy of the matrix; the plain one received it above.
    if (run.variant.fade && !fade_set) {
      program.set("u_depth_view_proj", pass.view_proj);
      ++counters_->uniform_uploads;
      fade_set = true;
    }
    draw_instances(run);
    counters_->shadow_casters += run.count;
  }
  gl_.polygon_offset(0.0f, 0.0f);
  for (const auto& v : pass.statics) counters_->shadow_casters += v.objects;
  ++counters_->shadow_passes;
}

void SceneRenderer::draw_sky(const CameraPlan& plan, const FrameView& view) {
  ShaderProgram& sky = shaders_.sky();
  gl_.use_program(sky.id());
  sky.set("u_inverse_view_proj", glm::inverse(plan.view_proj));
  sky.set("u_zenith", view.look.sky_zenith);
  sky.set("u_horizon", view.look.sky_horizon);
  sky.set("u_ground", glm::mix(view.look.fog_color, view.look.ambient * 0.6f, 0.35f));
  // The glow is capped at 1.2 per channel, and is black without a sun or a level.
  sky.set("u_sun_glow", list_.has_sun() && view.has_level ? glm::min(list_.sun_color(), glm::vec3(1.2f)) : glm::vec3(0.0f));
  counters_->uniform_uploads += 5;
  // Last of the opaque scene, at the far plane: only what nothing covers is shaded.
  gl_.set_enabled(GL_DEPTH_TEST, true);
  // The sky lies at depth exactly 1.0, the usual cleared value, so GL_LESS would reject it
  // everywhere.
  gl_.depth_func(GL_LEQUAL);
  gl_.depth_mask(false);
  gl_.set_enabled(GL_CULL_FACE, false);
  gl_.blend(GlState::Blend::Off);
  gl_.bind_vertex_array(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++counters_->draw_calls;
  ++counters_->fullscreen_passes;
  // Depth writes and GL_LESS are put back for whatever is drawn next.
  gl_.depth_mask(true);
  gl_.depth_func(GL_LESS);
}

}  // namespace render
