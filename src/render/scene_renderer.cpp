/*
 * Plans a whole pass before issuing its camera draws. The scene is gathered once a frame, shadows
 * are planned round one main camera, and each camera's culled, sorted items become runs that index
 * one shared instance array, with their lighting in uniform blocks referred to by index. Only then
 * are the instances and blocks uploaded, changed shadow maps redrawn and the cameras drawn from
 * their plans. The order matters: shader variants and frame blocks read the shadow state, so
 * shadows are planned first, and the runs mean nothing to the GPU until the upload is done.
 */
#include "render/scene_renderer.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/material.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace render {
namespace {

// The guns keep the player's usual field of view whatever the camera's zoom.
constexpr float kViewmodelFieldOfView = 65.0f;
// The figures' shadow map: a small square round the eye, where their shadows matter.
constexpr int kFigureShadowMapSize = 1024;
constexpr float kFigureShadowDistance = 24.0f;
// Where an unused lamp slot sits: far below everything, with no light.
constexpr glm::vec4 kNoLamp{0.0f, -1.0e4f, 0.0f, 1.0f};

// The range test comes before the shift because shifting by a negative count or by 32 and more is
// undefined. Mask 5 (binary 101) accepts layers 0 and 2 and refuses layer 1.
bool in_mask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

}  // namespace

SceneRenderer::SceneRenderer() = default;

// The names stay zero until `init` makes them, so an object that was not initialised makes no GL
// calls in this body. Otherwise the context must still be current. The two queries are generated
// together, so testing the first covers both.
SceneRenderer::~SceneRenderer() {
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (fragment_queries_[0]) glDeleteQueries(2, fragment_queries_.data());
}

// The shaders go first: if they fail, nothing below has been created and the caller only sees
// false.
bool SceneRenderer::init() {
  if (!shaders_.init()) return false;
  glGenVertexArrays(1, &sky_vao_);
  glGenBuffers(1, &instance_vbo_);
  meshes_.set_instance_buffer(instance_vbo_);
  effects_.init();
  // `epoxy_gl_version` gives ten times the major version plus the minor, so 42 means 4.2, where
  // base instance became core. Older contexts may still offer it as an extension, and the same
  // pattern holds for the fragment query at 4.6.
  base_instance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  fragment_query_supported_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
  if (fragment_query_supported_) glGenQueries(2, fragment_queries_.data());

  patterns_.init();
  // The callback keeps `this`, so this object must stay at its address for as long as the
  // materials may call it; the deleted copy operations help to hold that.
  materials_.set_patterns([this](std::string_view name) { return patterns_.find(name); });
  return true;
}

// Picks the shader features for one look. It reads whether the shadow passes are on, so the answer
// can change once `plan_shadows` has run; sorting and run building must both see the same state,
// or equal items would not end up side by side.
SurfaceVariant SceneRenderer::variant_of(const MaterialLook& look, const QualityProfile& quality, bool viewmodel) const {
  SurfaceVariant v;
  v.unlit = look.unlit;
  v.pattern = look.pattern != 0 && !look.unlit;
  if (!look.unlit) {
    v.shadow = level_shadow_.on ? (quality.soft_shadows ? 2 : 1) : 0;
    v.figure_shadows = figure_shadow_.on;
    // Guns get at least one lamp even at a quality that allows none, because `frame_block` puts
    // the shoulder light in the first slot. The limit here has to match `allowed` there: with a
    // quality limit of 0, the world uses 0 lamps and the guns 1.
    v.points = std::clamp(viewmodel ? std::max(quality.max_point_lights, 1) : quality.max_point_lights, 0, kMaxPointLights);
    v.specular = quality.specular;
  }
  v.fade = look.has_fade && look.fade > 0.0f;
  return v;
}

// Builds the uniforms shared by everything drawn with one projection. `plan_camera` calls it once
// for the world and, when there are guns, again with their projection, brighter ambient and an
// extra lamp.
FrameUniforms SceneRenderer::frame_block(const glm::mat4& view_proj, const glm::vec3& eye, const FrameView& view,
                                         const QualityProfile& quality, glm::ivec2 viewport, float ambient_boost,
                                         const PointLight* extra_light) const {
  const SceneLook& look = view.look;
  FrameUniforms u;
  u.view_proj = view_proj;
  u.light_matrix = level_shadow_.view_proj;
  u.figure_matrix = figure_shadow_.view_proj;
  u.shadow_params = glm::vec4(figure_shadow_.map.size() > 0 ? 1.0f / static_cast<float>(figure_shadow_.map.size()) : 0.001f,
                              0.0f, 0.0f, 0.0f);
  // A little eye adaptation: dim places are opened up, the noon desert is held back.
  const float key = std::max(glm::length(list_.sun_color()) * 0.6f + glm::dot(look.ambient, glm::vec3(0.3f, 0.59f, 0.11f)), 0.05f);
  // The exposure travels in the spare w. With a sun colour of length 1 and a grey ambient of 0.2,
  // the key is 0.6 + 0.2 = 0.8 and the exposure 1.25. A key of 2 would give 0.5 and is held at
  // 0.8; the key's floor of 0.05 keeps the division finite.
  u.eye = glm::vec4(eye, std::clamp(1.0f / key, 0.8f, 1.5f));
  u.sun_dir = glm::vec4(list_.sun_direction(),
                        level_shadow_.map.size() > 0 ? 1.0f / static_cast<float>(level_shadow_.map.size()) : 0.001f);
  u.sun_color = glm::vec4(list_.sun_color(), 1.0f);
  // Ambient from the sky above and a darker bounce from the ground below. Light colours are
  // intensities as the level's author saw them on screen: taken as linear.
  const glm::vec3 ambient = look.ambient * ambient_boost;
  u.ambient_sky = glm::vec4(glm::mix(ambient, look.sky_zenith, 0.3f), 0.0f);
  u.ambient_ground = glm::vec4(ambient * 0.55f, 0.0f);
  u.fog_color = glm::vec4(look.fog_color, look.fog_start);
  // The game's outline widths are tiny flags (0.00001 and up): any of them shows a crisp line
  // about three pixels wide at 720 lines, scaled with the view.
  const float outline = std::clamp(static_cast<float>(viewport.y) / 720.0f * 3.0f, 1.5f, 6.0f);
  // x is the reciprocal of the fog's depth, with a floor of 0.01 so that equal start and end do
  // not divide by zero. The outline in y is 4.5 pixels at 1080 lines, while 2160 lines would give
  // 9 and are capped at 6.
  u.fog_params = glm::vec4(1.0f / std::max(look.fog_end - look.fog_start, 0.01f), outline, glm::vec2(viewport));
  // The lamps nearest the eye light the scene, as many as the quality allows.
  std::vector<const PointLight*> nearest;
  nearest.reserve(list_.lights().size());
  for (const auto& l : list_.lights()) nearest.push_back(&l);
  // Sorts by distance to the edge of a lamp's reach, not to its centre. A lamp 10 away with range
  // 8 scores 2 and goes before one 5 away with range 1, which scores 4; a negative score means the
  // eye is inside the range.
  std::sort(nearest.begin(), nearest.end(), [&](const PointLight* a, const PointLight* b) {
    return glm::distance(a->position, eye) - a->range < glm::distance(b->position, eye) - b->range;
  });
  // Inserted after the sort so that it takes slot 0 and no scene lamp can push it past the limit.
  if (extra_light) nearest.insert(nearest.begin(), extra_light);
  const int allowed = std::clamp(extra_light ? std::max(quality.max_point_lights, 1) : quality.max_point_lights, 0, kMaxPointLights);
  // Every slot is written, used or not, so the block holds no leftover lamp. The w of a used
  // position is the reciprocal of its range: the shoulder light's 2.5 becomes 0.4.
  for (int i = 0; i < kMaxPointLights; ++i) {
    if (i < allowed && i < static_cast<int>(nearest.size())) {
      const PointLight& l = *nearest[static_cast<std::size_t>(i)];
      u.point_pos[i] = glm::vec4(l.position, 1.0f / l.range);
      u.point_color[i] = glm::vec4(l.color, 0.0f);
    } else {
      u.point_pos[i] = kNoLamp;
      u.point_color[i] = glm::vec4(0.0f);
    }
  }
  return u;
}

// Appends the items to the shared `instances_` in the order given and records where each run
// starts and how long it is. Only neighbours are merged, so the back-to-front order of see-through
// items survives.
void SceneRenderer::add_runs(const std::vector<const DrawItem*>& items, const QualityProfile& quality, bool viewmodel,
                             std::vector<Run>& runs, bool outline) {
  for (const DrawItem* d : items) {
    const SurfaceVariant variant = variant_of(*d->look, quality, viewmodel);
    Run* last = runs.empty() ? nullptr : &runs.back();
    // A run can grow only while everything a single draw call fixes is equal and its instances end
    // exactly where the array ends. A run with first 10 and count 2 can take instance 12; had
    // another list added to the array since, its range would no longer be contiguous and a new run
    // must start.
    const bool joins = last && last->mesh == d->mesh && last->variant == variant && last->pattern == d->look->pattern &&
                       last->cull == d->cull && last->outlined == d->outlined && last->decal == d->look->decal &&
                       last->first + static_cast<GLuint>(last->count) == instances_.size();
    if (!joins) {
      Run run;
      run.mesh = d->mesh;
      run.first = static_cast<GLuint>(instances_.size());
      run.variant = variant;
      run.pattern = d->look->pattern;
      run.cull = d->cull;
      run.outlined = d->outlined;
      run.decal = d->look->decal;
      runs.push_back(run);
      // Taken again after the push, which may have moved the vector's storage.
      last = &runs.back();
    }
    InstanceData instance = d->instance;
    // The outline pass draws the ring in the highlight's colour, not the body's.
    if (outline) instance.color = glm::vec4(glm::vec3(d->outline_color), 1.0f);
    ++last->count;
    instances_.push_back(instance);
  }
}

// Works out one camera's viewport, matrices, visible items and uniform blocks. It appends to
// `instances_` and `uniforms_`, so it must run before `render` uploads them. It also overwrites
// each item's distance, which is why the sorting for one camera is finished before the next is
// planned.
SceneRenderer::CameraPlan SceneRenderer::plan_camera(engine::Camera& camera, const FrameView& view, glm::ivec2 size,
                                                     const QualityProfile& quality) {
  CameraPlan plan;
  plan.camera = &camera;
  const auto& r = camera.rect;
  plan.origin = {static_cast<int>(std::floor(std::clamp(r.x, 0.0f, 1.0f) * static_cast<float>(size.x))),
                 static_cast<int>(std::floor(std::clamp(r.y, 0.0f, 1.0f) * static_cast<float>(size.y)))};
  // Origins round down and sizes round to nearest: the right half of a 1281-pixel target starts at
  // 640 and is 641 wide, reaching the last column. The minimum of one pixel keeps the aspect ratio
  // below from dividing by zero.
  plan.extent = glm::max(glm::ivec2(static_cast<int>(std::round(std::clamp(r.width, 0.0f, 1.0f) * static_cast<float>(size.x))),
                                    static_cast<int>(std::round(std::clamp(r.height, 0.0f, 1.0f) * static_cast<float>(size.y)))),
                         glm::ivec2(1));
  const float aspect = static_cast<float>(plan.extent.x) / static_cast<float>(plan.extent.y);
  plan.view = camera.view_matrix();
  plan.proj = camera.projection_matrix(aspect);
  plan.view_proj = plan.proj * plan.view;
  plan.gun_proj = glm::perspective(glm::radians(kViewmodelFieldOfView), aspect, 0.01f, 20.0f);
  plan.eye = camera.transform().position();
  plan.mask = camera.culling_mask;

  const auto planes = frustum_planes(plan.view_proj);
  // A draw distance of zero or less means no limit from the quality, leaving the camera's far
  // plane; a positive one can only shorten the view.
  const float reach = std::min(quality.draw_distance > 0.0f ? quality.draw_distance : camera.far_clip_plane(),
                               camera.far_clip_plane());
  if (plan.mask != 0) plan.statics = statics_.visible(planes, plan.eye, reach, plan.mask, false);
  const bool main_camera = camera.entity().has_tag(engine::Camera::kMainCameraTag);
  std::vector<const DrawItem*> opaque, transparent, outlined, gun_solid, gun_clear, gun_outlined;
  for (DrawItem& d : list_.items()) {
    // Guns skip the layer mask, the reach and the frustum tests, since they are drawn with their
    // own projection. They appear only for the camera with the main tag, so other views do not
    // show them.
    if (d.viewmodel) {
      if (!view.hide_viewmodel && main_camera) {
        d.distance = glm::distance(plan.eye, d.center);
        (d.look->transparent ? gun_clear : gun_solid).push_back(&d);
        if (d.outlined && !d.look->transparent) gun_outlined.push_back(&d);
      }
      continue;
    }
    if (!in_mask(plan.mask, d.layer)) continue;
    d.distance = glm::distance(plan.eye, d.center);
    // Measures to the near side of the bounding sphere: with a reach of 100, an item centred 105
    // away with radius 10 is kept, as its near side is at 95.
    if (d.distance - d.radius > reach || !sphere_in_frustum(planes, d.center, d.radius)) {
      ++counters_->culled;
      continue;
    }
    (d.look->transparent ? transparent : opaque).push_back(&d);
    if (d.outlined && !d.look->transparent) outlined.push_back(&d);
  }
  // Opaque: by program, pattern and mesh so that runs are long, nearest first within each.
  const auto by_run = [&](const DrawItem* a, const DrawItem* b) {
    const SurfaceVariant va = variant_of(*a->look, quality, a->viewmodel), vb = variant_of(*b->look, quality, b->viewmodel);
    return std::tie(va, a->look->pattern, a->mesh, a->cull, a->outlined, a->distance) <
           std::tie(vb, b->look->pattern, b->mesh, b->cull, b->outlined, b->distance);
  };
  // See-through: farthest first, marks under everything else see-through.
  const auto back_to_front = [](const DrawItem* a, const DrawItem* b) {
    // Decals sort first whatever their distance, so the other see-through surfaces blend over
    // them.
    if (a->look->decal != b->look->decal) return a->look->decal;
    return a->distance > b->distance;
  };
  const auto by_mesh = [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; };
  std::sort(opaque.begin(), opaque.end(), by_run);
  // Stable, so items at equal distance keep the order of the draw list rather than an arbitrary
  // one.
  std::stable_sort(transparent.begin(), transparent.end(), back_to_front);
  std::sort(outlined.begin(), outlined.end(), by_mesh);
  std::sort(gun_solid.begin(), gun_solid.end(), by_run);
  std::stable_sort(gun_clear.begin(), gun_clear.end(), back_to_front);
  std::sort(gun_outlined.begin(), gun_outlined.end(), by_mesh);
  // Each call adds its list behind the previous one in the same instance array, while the runs go
  // to separate vectors so that `draw_camera` can draw the groups at different moments.
  add_runs(opaque, quality, false, plan.opaque);
  add_runs(transparent, quality, false, plan.transparent);
  add_runs(outlined, quality, false, plan.outlines, true);
  add_runs(gun_solid, quality, true, plan.gun_opaque);
  add_runs(gun_clear, quality, true, plan.gun_transparent);
  add_runs(gun_outlined, quality, true, plan.gun_outlines, true);

  plan.world_block = uniforms_.add(frame_block(plan.view_proj, plan.eye, view, quality, plan.extent, 1.0f, nullptr));
  // Without guns `gun_block` stays -1, which is how `draw_camera` knows to skip the gun pass.
  // Outlined guns need no test of their own because each is also in the solid list.
  if (!plan.gun_opaque.empty() || !plan.gun_transparent.empty()) {
    // The gun in the hands catches a little more of the ambient light than the world, so a dark
    // gun still reads against a dark scene, and a soft key light over the left shoulder, the way
    // a gun in the hands is always lit.
    const engine::Transform& t = camera.transform();
    const PointLight shoulder{plan.eye + t.up() * 0.35f - t.right() * 0.3f, 2.5f, glm::vec3(0.55f, 0.52f, 0.48f)};
    plan.gun_block = uniforms_.add(frame_block(plan.gun_proj * plan.view, plan.eye, view, quality, plan.extent, 1.6f, &shoulder));
  }
  return plan;
}

namespace {

// Condenses what the casters look like to the light into one number, so that an unchanged map can
// be kept. An empty list returns the starting hash as it came.
std::uint64_t caster_fingerprint(const std::vector<const DrawItem*>& casters, std::uint64_t hash) {
  for (const DrawItem* d : casters) {
    hash = fingerprint_mix(hash, reinterpret_cast<std::uintptr_t>(d->mesh));
    glm::mat4 m(1.0f);
    // The instance stores a 3x4 matrix by rows and glm stores columns, so this transposes it. A
    // first row of (1, 0, 0, 5) puts its 5 into the x of the last column, the translation.
    m[0] = glm::vec4(d->instance.row0.x, d->instance.row1.x, d->instance.row2.x, 0.0f);
    m[1] = glm::vec4(d->instance.row0.y, d->instance.row1.y, d->instance.row2.y, 0.0f);
    m[2] = glm::vec4(d->instance.row0.z, d->instance.row1.z, d->instance.row2.z, 0.0f);
    m[3] = glm::vec4(d->instance.row0.w, d->instance.row1.w, d->instance.row2.w, 1.0f);
    hash = fingerprint_of(m, hash);
    // Rounded to hundredths, so a tiny change need not cost a redraw: 0.251 and 0.254 both give
    // 25, while 0.256 gives 26.
    hash = fingerprint_mix(hash, static_cast<std::uint64_t>(std::llround(d->instance.extra.w * 100.0f)));
  }
  return hash;
}

}  // namespace

// Decides which shadow maps are in use and which must be redrawn. Both passes are switched off
// first, so any early return leaves a pass without shadows rather than with the last plan's runs.
void SceneRenderer::plan_shadows(const CameraPlan& main, const QualityProfile& quality) {
  for (ShadowPass* pass : {&level_shadow_, &figure_shadow_}) {
    pass->on = pass->redraw = false;
    pass->runs.clear();
    pass->statics.clear();
  }
  if (quality.shadow_map_size <= 0 || !list_.has_sun() || main.mask == 0) return;
  // The level's map holds everything that keeps still; the figures' map, what walks about.
  const auto plan_pass = [&](ShadowPass& pass, int size, float distance, bool moving, bool with_statics) {
    if (!pass.map.ensure(size)) return;
    pass.view_proj = pass.map.light_view_proj(main.eye, list_.sun_direction(), distance);
    const auto planes = frustum_planes(pass.view_proj);
    std::vector<const DrawItem*> casters;
    for (const DrawItem& d : list_.items()) {
      // `moving` splits the casters between the two maps, so a walking figure does not force the
      // level's map to be redrawn.
      if (!d.cast_shadows || d.viewmodel || d.look->transparent || d.look->unlit || d.moving != moving ||
          !in_mask(main.mask, d.layer))
        continue;
      if (sphere_in_frustum(planes, d.center, d.radius)) casters.push_back(&d);
    }
    std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
    // The level's hash starts from the revision of the merged geometry, which is not in the item
    // list; otherwise a change there would leave the old shadows standing.
    const std::uint64_t start = with_statics ? fingerprint_mix(statics_.revision(), 1) : 2;
    pass.on = true;
    pass.redraw = pass.map.needs_redraw(pass.view_proj, caster_fingerprint(casters, start));
    // The pass remains on with no runs: the cameras go on sampling the map as it was last drawn,
    // and no instances are spent on it.
    if (!pass.redraw) return;
    // The huge reach stops distance from the eye from dropping geometry whose shadow may still
    // fall into view; the light's frustum does the limiting.
    if (with_statics) pass.statics = statics_.visible(planes, main.eye, 1.0e9f, main.mask, true);
    add_runs(casters, quality, false, pass.runs);
  };
  plan_pass(level_shadow_, quality.shadow_map_size, quality.shadow_distance, false, true);
  if (!level_shadow_.on) return;
  if (quality.moving_shadows) plan_pass(figure_shadow_, kFigureShadowMapSize, kFigureShadowDistance, true, false);
  else figure_shadow_.map.ensure(0);
}

// Replays one plan: clear, solid surfaces and outlines, sky, see-through surfaces and effects,
// then the guns on a fresh depth buffer. It decides nothing about visibility, and needs the
// instances and blocks already uploaded.
void SceneRenderer::draw_camera(const CameraPlan& plan, const FrameView& view, const QualityProfile& quality) {
  engine::Camera& camera = *plan.camera;
  gl_.bind_framebuffer(static_cast<GLuint>(target_fbo_));
  glViewport(plan.origin.x, plan.origin.y, plan.extent.x, plan.extent.y);
  // `glClear` ignores the viewport but obeys the scissor, so without it one camera's clear would
  // wipe the whole target, other views included.
  gl_.set_enabled(GL_SCISSOR_TEST, true);
  glScissor(plan.origin.x, plan.origin.y, plan.extent.x, plan.extent.y);
  // Clears also obey the write masks. If an earlier pass left depth or colour writes off, the
  // clear below would silently do nothing to that buffer.
  gl_.depth_mask(true);
  gl_.color_mask(true);
  glStencilMask(0xff);
  gl_.count_change();
  bool sky = false;
  switch (camera.clear_flags) {
    case engine::Camera::ClearFlags::Skybox:
      // The colour is left alone because the sky is drawn later in this method.
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      sky = true;
      break;
    case engine::Camera::ClearFlags::SolidColor: {
      const glm::vec4 c = camera.background_color;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    }
    case engine::Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
    case engine::Camera::ClearFlags::Nothing: break;
  }
  gl_.set_enabled(GL_SCISSOR_TEST, false);
  gl_.set_enabled(GL_DEPTH_TEST, true);
  gl_.depth_func(GL_LESS);
  glFrontFace(GL_CW);
  gl_.cull_face(GL_BACK);
  gl_.blend(GlState::Blend::Off);
  uniforms_.bind(plan.world_block);
  gl_.bind_texture(kShadowUnit, level_shadow_.on ? level_shadow_.map.texture() : 0);
  gl_.bind_texture(kFigureShadowUnit, figure_shadow_.on ? figure_shadow_.map.texture() : 0);

  if (plan.mask != 0) {
    if (quality.depth_prepass) {
      // The depth of the opaque scene first; then each pixel is shaded once.
      ShaderProgram& depth = shaders_.depth(false);
      gl_.use_program(depth.id());
      depth.set("u_depth_view_proj", plan.view_proj);
      ++counters_->uniform_uploads;
      gl_.color_mask(false);
      draw_statics(plan.statics, quality, true, &depth);
      draw_depth_runs(plan.opaque, plan.view_proj);
      gl_.color_mask(true);
      // The depth buffer already holds these same surfaces, so `GL_LESS` would reject them all;
      // less-or-equal lets the nearest one through. Depth writes are off because they would add
      // nothing, and both settings are put back before the outlines.
      gl_.depth_func(GL_LEQUAL);
      gl_.depth_mask(false);
    }
    draw_statics(plan.statics, quality, false, nullptr);
    draw_runs(plan.opaque, false);
    gl_.depth_mask(true);
    gl_.depth_func(GL_LESS);
    draw_outline_runs(plan.outlines);
  }
  if (sky) draw_sky(plan, view);
  if (plan.mask != 0) {
    // See-through surfaces come after the sky so that they blend over it. They are still tested
    // against the solid depth but do not write their own, so one does not cut out another behind
    // it.
    gl_.blend(GlState::Blend::Alpha);
    gl_.depth_mask(false);
    draw_runs(plan.transparent, true);
    gl_.depth_mask(true);
    gl_.blend(GlState::Blend::Off);
    EffectsRenderer::Pass pass{plan.view, plan.proj, plan.eye, plan.mask, view.viewmodel_layer, false};
    effects_.draw_particles(*engine_, shaders_.particles(), pass, gl_, *counters_);
    effects_.draw_trails(*engine_, shaders_.particles(), pass, gl_, *counters_);
  }

  if (plan.gun_block >= 0) {
    // The guns: their own depth range and a steady field of view, so they never sink into walls
    // and do not stretch when the view zooms.
    gl_.set_enabled(GL_SCISSOR_TEST, true);
    // Depth writes must be on again for the clear to work, and the scissor confines it to this
    // camera's rectangle. Emptying the depth is what keeps walls from hiding the guns.
    gl_.depth_mask(true);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl_.set_enabled(GL_SCISSOR_TEST, false);
    uniforms_.bind(plan.gun_block);
    draw_runs(plan.gun_opaque, false);
    draw_outline_runs(plan.gun_outlines);
    gl_.blend(GlState::Blend::Alpha);
    gl_.depth_mask(false);
    draw_runs(plan.gun_transparent, true);
    gl_.depth_mask(true);
    gl_.blend(GlState::Blend::Off);
    // Uses the guns' projection so that effects line up with them, and a mask with all bits set
    // because the guns ignored the camera's mask too.
    EffectsRenderer::Pass pass{plan.view, plan.gun_proj, plan.eye, ~0, view.viewmodel_layer, true};
    effects_.draw_particles(*engine_, shaders_.particles(), pass, gl_, *counters_);
  }
}

// Looks at the newest query, then the other: with `last_query_` at 1 the indices are 1 and 0. When
// neither has a result ready, the previous count is returned.
std::int64_t SceneRenderer::fragments(bool wait) {
  if (!fragment_query_supported_) return -1;
  // The frame just drawn first, then the one before it.
  for (std::size_t k = 0; k < 2; ++k) {
    const std::size_t i = (last_query_ + 2 - k) % 2;
    if (!query_pending_[i]) continue;
    GLuint available = GL_TRUE;
    // With `wait`, the newest query skips this test and the read below blocks until the GPU has
    // finished; otherwise an unfinished query is passed over without stalling.
    if (!(wait && k == 0)) glGetQueryObjectuiv(fragment_queries_[i], GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) continue;
    GLuint64 count = 0;
    glGetQueryObjectui64v(fragment_queries_[i], GL_QUERY_RESULT, &count);
    query_pending_[i] = false;
    last_fragments_ = static_cast<std::int64_t>(count);
    break;
  }
  return last_fragments_;
}

std::vector<engine::Camera*> SceneRenderer::cameras_for(const engine::Engine& engine, CameraPass pass) {
  std::vector<engine::Camera*> cameras = engine::Camera::all(engine);
  const bool over = pass == CameraPass::OverInterface;
  std::erase_if(cameras, [over](const engine::Camera* c) { return c->draws_over_interface != over; });
  return cameras;
}

bool SceneRenderer::has_cameras(const engine::Engine& engine, CameraPass pass) {
  return !cameras_for(engine, pass).empty();
}

// Runs one pass from gathering to drawing. The caller's bound framebuffer is read at the start,
// since drawing shadows needs other targets, and is bound again for each camera and at the end.
bool SceneRenderer::render(engine::Engine& engine, const FrameView& view, glm::ivec2 size, const QualityProfile& quality,
                           float dt, RenderCounters& counters, CameraPass pass) {
  counters_ = &counters;
  gl_.set_counters(&counters);
  gl_.forget();
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target_fbo_);
  patterns_.set_smooth(quality.smooth_patterns);

  // One gathering a frame serves both passes, so poses blend once and the merged level is
  // checked once.
  const bool first_pass = !gathered_ || engine_ != &engine;
  if (first_pass) {
    engine_ = &engine;
    gathered_ = true;
    list_.gather(engine, view, dt);
    statics_.end_frame(counters);
  }

  const auto cameras = cameras_for(engine, pass);
  // Each pass refills the instances and blocks from empty, so run offsets and block indices hold
  // only within the pass that made them.
  instances_.clear();
  uniforms_.begin();
  level_shadow_.on = figure_shadow_.on = false;
  level_shadow_.redraw = figure_shadow_.redraw = false;
  // Shadows follow the first camera under the interface that draws anything; the views inside
  // panels stand apart from the level and go without.
  engine::Camera* main = nullptr;
  if (pass == CameraPass::UnderInterface)
    for (engine::Camera* c : cameras)
      if (c->culling_mask != 0) {
        main = c;
        break;
      }
  if (main) {
    // A partial plan is enough here: `plan_shadows` reads only the eye and the mask. The full
    // plans must wait, because their variants and light matrices depend on its outcome.
    CameraPlan basics;
    basics.camera = main;
    basics.eye = main->transform().position();
    basics.mask = main->culling_mask;
    plan_shadows(basics, quality);
  }
  std::vector<CameraPlan> plans;
  plans.reserve(cameras.size());
  for (engine::Camera* camera : cameras) plans.push_back(plan_camera(*camera, view, size, quality));

  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData));
    // The capacity only grows, from at least 64 KiB: 10,000 bytes reserve 65,536, and a later
    // 100,000 reserve exactly that. Respecifying the buffer with no data lets the driver hand out
    // new storage instead of waiting for draws still using the old.
    if (bytes > instance_capacity_) instance_capacity_ = std::max<GLsizeiptr>(bytes, 64 * 1024);
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    ++counters.buffer_uploads;
  }
  uniforms_.upload(counters);
  // After the upload, since shadow runs index the same instance buffer, and before the cameras,
  // which sample the maps. Being outside the query below, shadow fragments are not counted.
  for (ShadowPass* pass : {&level_shadow_, &figure_shadow_})
    if (pass->on && pass->redraw) draw_shadows(*pass);

  // The fragments are counted for the frame's first pass (the view, or the menus' preview alone).
  const bool query = count_fragments_ && first_pass;
  // Alternates between the two queries, frame 6 using 0 and frame 7 using 1, so a result has a
  // frame to arrive before its query is needed again.
  const std::size_t q = static_cast<std::size_t>(frame_ % 2);
  // A query still waiting for its answer is read (or dropped) before it is used again.
  if (query && query_pending_[q]) {
    GLuint64 count = 0;
    glGetQueryObjectui64v(fragment_queries_[q], GL_QUERY_RESULT, &count);
    last_fragments_ = static_cast<std::int64_t>(count);
    query_pending_[q] = false;
  }
  if (query) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragment_queries_[q]);
  for (const CameraPlan& plan : plans) {
    draw_camera(plan, view, quality);
    ++counters.cameras;
    // Widened before multiplying, so the product is not computed in 32 bits.
    counters.view_pixels += static_cast<std::int64_t>(plan.extent.x) * plan.extent.y;
  }
  if (query) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    query_pending_[q] = true;
    last_query_ = q;
  }
  // The short circuit advances `frame_` only on a gathering pass, so a second pass does not
  // disturb the query's alternation or the count to 120. Collecting waits until the cameras are
  // drawn because the plans still point at meshes.
  if (first_pass && ++frame_ % 120 == 0) {
    meshes_.collect();
    materials_.collect();
  }

  // Leave the state as the interface renderer expects it.
  gl_.bind_framebuffer(static_cast<GLuint>(target_fbo_));
  glViewport(0, 0, size.x, size.y);
  gl_.set_enabled(GL_DEPTH_TEST, false);
  gl_.set_enabled(GL_CULL_FACE, false);
  gl_.set_enabled(GL_SCISSOR_TEST, false);
  gl_.stencil(GlState::Stencil::Off);
  gl_.polygon_offset(0.0f, 0.0f);
  gl_.blend(GlState::Blend::Off);
  gl_.depth_mask(true);
  gl_.color_mask(true);
  gl_.bind_vertex_array(0);
  gl_.bind_texture(kFigureShadowUnit, 0);
  gl_.bind_texture(kShadowUnit, 0);
  gl_.bind_texture(kPatternUnit, 0);
  glActiveTexture(GL_TEXTURE0);
  gl_.use_program(0);
  // True means the pass had cameras, even if their masks let nothing of the scene through.
  return !cameras.empty();
}

}  // namespace render
