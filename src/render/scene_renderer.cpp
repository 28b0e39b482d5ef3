#include "render/scene_renderer.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "engine/renderables/trail.hpp"
#include "render/detail/scene_draw.hpp"
#include "render/detail/scene_shaders.hpp"
#include "render/procedural_textures.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

using namespace detail;

namespace {

std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  std::array<glm::vec4, 6> p;
  const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
  const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
  const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  p[0] = r3 + r0;
  p[1] = r3 - r0;
  p[2] = r3 + r1;
  p[3] = r3 - r1;
  p[4] = r3 + r2;
  p[5] = r3 - r2;
  for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

bool sphere_visible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

// The guns keep the player's usual field of view whatever the camera's zoom.
constexpr float kViewmodelFieldOfView = 65.0f;

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (auto& [name, texture] : patterns_) glDeleteTextures(1, &texture);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (dynamic_vbo_) glDeleteBuffers(1, &dynamic_vbo_);
  if (dynamic_vao_) glDeleteVertexArrays(1, &dynamic_vao_);
  if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
}

bool SceneRenderer::init() {
  if (!lit_.build("lit", kLitVertex, kLitFragment) || !depth_.build("shadow depth", kDepthVertex, kDepthFragment) ||
      !sky_.build("sky", kSkyVertex, kSkyFragment) || !outline_.build("outline", kOutlineVertex, kOutlineFragment) ||
      !particle_.build("particles", kParticleVertex, kParticleFragment))
    return false;
  glGenVertexArrays(1, &sky_vao_);
  glGenVertexArrays(1, &dynamic_vao_);
  glGenBuffers(1, &dynamic_vbo_);
  glBindVertexArray(dynamic_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamic_vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, size)));
  glBindVertexArray(0);

  // The surface patterns are made once, here.
  for (std::string_view name : kPatternNames) {
    const TextureImage image = make_pattern_texture(name);
    if (image.empty()) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    patterns_.emplace(std::string(name), texture);
    pattern_scale_.emplace(std::string(name), 1.0f / image.world_size);
  }
  return true;
}

void SceneRenderer::ensure_shadow_map(int size) {
  if (size == shadow_size_) return;
  if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  shadow_texture_ = shadow_fbo_ = 0;
  shadow_size_ = size;
  if (size <= 0) return;
  glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::log::warn("render: the shadow map cannot be made; drawing without shadows");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteTextures(1, &shadow_texture_);
    shadow_fbo_ = shadow_texture_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::MaterialParams SceneRenderer::decode(const engine::Material* m) const {
  MaterialParams p;
  if (!m) return p;
  p.color = m->color();
  const std::string& shader = m->shader();
  p.unlit = shader == "Unlit" || shader.rfind("Unlit/", 0) == 0 || shader.find("Particle") != std::string::npos;
  p.decal = shader == "Decal";
  p.transparent = p.decal || p.color.a < 0.999f || shader.find("Transparent") != std::string::npos;
  if (m->has_property("_EmissionColor")) p.emission = glm::vec3(m->get_color("_EmissionColor"));
  if (m->has_property("_Roughness")) p.roughness = std::clamp(m->get_float("_Roughness"), 0.0f, 1.0f);
  else if (m->has_property("_Glossiness")) p.roughness = 1.0f - std::clamp(m->get_float("_Glossiness"), 0.0f, 1.0f);
  if (m->has_property("_Metallic")) p.metallic = std::clamp(m->get_float("_Metallic"), 0.0f, 1.0f);
  const std::string pattern = m->get_texture("_Pattern");
  if (!pattern.empty()) {
    if (auto it = patterns_.find(pattern); it != patterns_.end()) {
      p.pattern = it->second;
      p.pattern_scale = pattern_scale_.find(pattern)->second;
    }
  }
  return p;
}

glm::mat4 SceneRenderer::world_matrix(const engine::Entity& object) const {
  if (pose_deltas_.empty()) return object.transform().local_to_world();
  // The chain from the root down, with the pose turns of the parts in it.
  const engine::Entity* chain[64];
  int n = 0;
  for (const engine::Entity* o = &object; o && n < 64; o = o->parent()) chain[n++] = o;
  glm::mat4 m(1.0f);
  for (int i = n - 1; i >= 0; --i) {
    m = m * chain[i]->transform().local_matrix();
    if (auto it = pose_deltas_.find(chain[i]); it != pose_deltas_.end()) m = m * it->second;
  }
  return m;
}

void SceneRenderer::gather(engine::Engine& engine, const FrameView& view) {
  draws_.clear();
  lights_.clear();
  pose_deltas_.clear();

  // Lights: the brightest directional light is the sun; the lamps are kept as point lights.
  has_sun_ = false;
  float sun_strength = -1.0f;
  for (engine::Light* light : engine.find_every<engine::Light>()) {
    const glm::vec3 color = glm::vec3(light->color) * std::max(light->intensity, 0.0f);
    if (light->type == engine::LightType::Directional) {
      const float strength = light->intensity;
      if (strength > sun_strength) {
        sun_strength = strength;
        has_sun_ = true;
        sun_direction_ = glm::normalize(light->transform().forward());
        sun_color_ = color;
      }
    } else {
      lights_.push_back({light->transform().position(), std::max(light->range, 0.01f), color});
    }
  }
  if (!has_sun_) {
    sun_direction_ = glm::normalize(glm::vec3(0.35f, -0.8f, 0.45f));
    sun_color_ = glm::vec3(0.9f);
  }

  const auto renderers = engine.find_every<engine::Drawable>();
  // Bodies first: their poses and outlines reach the parts drawn by other renderers.
  struct PartOutline {
    float width;
    glm::vec4 color;
  };
  std::unordered_map<const engine::Entity*, PartOutline> part_outlines;
  for (engine::Drawable* r : renderers) {
    auto* skinned = dynamic_cast<engine::SkinnedMeshView*>(r);
    if (!skinned || skinned->bones.empty()) continue;
    poser_.pose(*skinned, pose_deltas_);
    for (const auto& m : skinned->assigned_materials()) {
      if (m && m->get_float("_Outline") > 0.0f) {
        for (const auto& bone : skinned->bones)
          if (const engine::Entity* part = bone.get()) part_outlines[part] = {m->get_float("_Outline"), m->get_color("_OutlineColor")};
        break;
      }
    }
  }

  for (engine::Drawable* r : renderers) {
    const engine::MeshRef mesh = r->drawn_mesh();
    if (!mesh) continue;
    const engine::Entity& object = r->entity();
    const auto& materials = r->assigned_materials();
    Draw d;
    d.mesh = &meshes_.get(mesh);
    if (d.mesh->index_count == 0) continue;
    d.model = world_matrix(object);
    d.local_scale = object.transform().world_scale();
    d.layer = object.layer;
    d.cast_shadows = r->cast_shadows;
    d.viewmodel = view.viewmodel_layer >= 0 && object.layer == view.viewmodel_layer;
    d.cull = mesh->shape() != engine::MeshShape::Custom && mesh->shape() != engine::MeshShape::Quad &&
             mesh->shape() != engine::MeshShape::Plane;
    d.quad_uv = mesh->shape() == engine::MeshShape::Quad;
    d.center = glm::vec3(d.model * glm::vec4(d.mesh->center(), 1.0f));
    const float scale = std::max({glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
                                  glm::length(glm::vec3(d.model[2]))});
    d.radius = d.mesh->radius() * scale;
    const engine::Material* main = materials.empty() ? nullptr : materials.front().get();
    d.material = decode(main);
    for (const auto& m : materials) {
      if (m && m->get_float("_Outline") > 0.0f) {
        d.outline_width = m->get_float("_Outline");
        d.outline_color = m->get_color("_OutlineColor");
        break;
      }
    }
    if (auto it = part_outlines.find(&object); it != part_outlines.end() && d.outline_width <= 0.0f) {
      d.outline_width = it->second.width;
      d.outline_color = it->second.color;
    }
    // A second ordinary material draws the mesh again (a coat over the first); outline materials
    // are the outline pass above.
    draws_.push_back(d);
    for (std::size_t i = 1; i < materials.size(); ++i) {
      const engine::Material* extra = materials[i].get();
      if (!extra || extra->shader() == "Outline" || extra->shader().find("Outline") != std::string::npos) continue;
      Draw coat = d;
      coat.material = decode(extra);
      coat.outline_width = 0.0f;
      draws_.push_back(coat);
    }
  }
}

void SceneRenderer::set_lighting(ShaderProgram& p, const glm::vec3& eye, const FrameView& view) {
  const SceneLook& look = view.look;
  p.set("u_sun_dir", sun_direction_);
  p.set("u_sun_color", sun_color_);
  // Ambient from the sky above and a darker bounce from the ground below.
  // Light colours are intensities as the level's author saw them on screen: taken as linear.
  const glm::vec3 ambient = look.ambient * ambient_boost_;
  const glm::vec3 sky = glm::mix(ambient, look.sky_zenith, 0.3f);
  p.set("u_ambient_sky", sky);
  p.set("u_ambient_ground", ambient * 0.55f);
  p.set("u_eye", eye);
  // A little eye adaptation: dim places are opened up, the noon desert is held back.
  const float key = std::max(glm::length(sun_color_) * 0.6f + glm::dot(look.ambient, glm::vec3(0.3f, 0.59f, 0.11f)), 0.05f);
  p.set("u_exposure", std::clamp(1.0f / key, 0.8f, 1.5f));
  p.set("u_fog_color", look.fog_color);
  p.set("u_fog_start", look.fog_start);
  p.set("u_fog_end", std::max(look.fog_end, look.fog_start + 0.01f));
  p.set("u_shadow_on", shadows_on_ ? 1 : 0);
  p.set("u_soft", soft_shadows_ ? 1 : 0);
  p.set("u_shadow_texel", shadow_size_ > 0 ? 1.0f / static_cast<float>(shadow_size_) : 0.001f);
  p.set("u_light_matrix", light_matrix_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_);
  p.set("u_shadow", 1);
  glActiveTexture(GL_TEXTURE0);
  p.set("u_pattern", 0);
}

void SceneRenderer::render_shadows(const glm::vec3& eye, const glm::vec3& forward, const QualityProfile& quality,
                                   int culling_mask) {
  shadows_on_ = false;
  soft_shadows_ = quality.soft_shadows;
  if (quality.shadow_map_size <= 0 || !has_sun_) return;
  ensure_shadow_map(quality.shadow_map_size);
  if (!shadow_fbo_) return;
  const float distance = quality.shadow_distance;
  const float radius = distance * 0.6f;
  glm::vec3 focus = eye + glm::normalize(glm::vec3(forward.x, 0.0f, forward.z) + glm::vec3(1e-4f)) * (distance * 0.35f);
  const glm::vec3 dir = sun_direction_;
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  glm::mat4 light_view = glm::lookAt(focus - dir * 150.0f, focus, up);
  // Whole texels of movement only, so shadow edges do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(shadow_size_);
  glm::vec4 origin = light_view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light_view;
  const glm::mat4 light_proj = glm::ortho(-radius, radius, -radius, radius, 1.0f, 400.0f);
  const glm::mat4 light_vp = light_proj * light_view;
  light_matrix_ = light_vp;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_size_, shadow_size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  depth_.set("u_view_proj", light_vp);
  const auto planes = frustum_planes(light_vp);
  for (const Draw& d : draws_) {
    if (!d.cast_shadows || d.viewmodel || d.material.transparent || d.material.unlit || !in_mask(culling_mask, d.layer)) continue;
    if (!sphere_visible(planes, d.center, d.radius)) continue;
    depth_.set("u_model", d.model);
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->index_count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  shadows_on_ = true;
}

void SceneRenderer::draw_sky(const glm::mat4& view_proj, const glm::vec3& eye, const FrameView& view) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  sky_.use();
  sky_.set("u_inverse_view_proj", glm::inverse(view_proj));
  sky_.set("u_eye", eye);
  sky_.set("u_zenith", view.look.sky_zenith);
  sky_.set("u_horizon", view.look.sky_horizon);
  sky_.set("u_ground", glm::mix(view.look.fog_color, view.look.ambient * 0.6f, 0.35f));
  sky_.set("u_sun_dir", sun_direction_);
  sky_.set("u_sun_color", glm::min(sun_color_, glm::vec3(1.2f)));
  sky_.set("u_sun", has_sun_ && view.has_level ? 1 : 0);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_list(const std::vector<const Draw*>& draws, const glm::mat4& view_proj, const glm::vec3& eye,
                              const FrameView& view, bool transparent) {
  if (draws.empty()) return;
  lit_.use();
  lit_.set("u_view_proj", view_proj);
  set_lighting(lit_, eye, view);
  // The lamps nearest the eye light the scene.
  std::vector<const PointLight*> nearest;
  for (const auto& l : lights_) nearest.push_back(&l);
  std::sort(nearest.begin(), nearest.end(), [&](const PointLight* a, const PointLight* b) {
    return glm::distance(a->position, eye) - a->range < glm::distance(b->position, eye) - b->range;
  });
  const int count = std::min<int>(static_cast<int>(nearest.size()), 8);
  glm::vec4 positions[8];
  glm::vec3 colors[8];
  for (int i = 0; i < count; ++i) {
    positions[i] = glm::vec4(nearest[static_cast<std::size_t>(i)]->position, nearest[static_cast<std::size_t>(i)]->range);
    colors[i] = nearest[static_cast<std::size_t>(i)]->color;
  }
  lit_.set("u_point_count", count);
  if (count > 0) {
    glUniform4fv(lit_.location("u_point_pos"), count, &positions[0][0]);
    glUniform3fv(lit_.location("u_point_color"), count, &colors[0][0]);
  }
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  GLuint bound_pattern = ~0u;
  for (const Draw* d : draws) {
    if (d->cull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (d->material.decal) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
    }
    lit_.set("u_model", d->model);
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(d->model));
    glUniformMatrix3fv(lit_.location("u_normal_matrix"), 1, GL_FALSE, &normal[0][0]);
    lit_.set("u_local_scale", d->local_scale);
    const MaterialParams& m = d->material;
    glm::vec4 color = m.color;
    if (m.unlit && !transparent) color.a = 1.0f;
    lit_.set("u_color", color);
    lit_.set("u_emission", m.emission);
    lit_.set("u_roughness", m.roughness);
    lit_.set("u_metallic", m.metallic);
    lit_.set("u_unlit", m.unlit ? 1 : 0);
    lit_.set("u_has_pattern", m.pattern ? 1 : 0);
    lit_.set("u_quad_uv", d->quad_uv ? 1 : 0);
    if (m.pattern && m.pattern != bound_pattern) {
      glBindTexture(GL_TEXTURE_2D, m.pattern);
      bound_pattern = m.pattern;
    }
    lit_.set("u_pattern_scale", m.pattern_scale);
    glBindVertexArray(d->mesh->vao);
    glDrawElements(GL_TRIANGLES, d->mesh->index_count, GL_UNSIGNED_INT, nullptr);
    if (d->material.decal) glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.draws;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::render_camera(engine::Camera& camera, const FrameView& view, glm::ivec2 size,
                                  const QualityProfile& quality) {
  const auto& r = camera.rect;
  const glm::ivec2 origin{static_cast<int>(std::floor(std::clamp(r.x, 0.0f, 1.0f) * static_cast<float>(size.x))),
                          static_cast<int>(std::floor(std::clamp(r.y, 0.0f, 1.0f) * static_cast<float>(size.y)))};
  const glm::ivec2 extent = glm::max(
      glm::ivec2(static_cast<int>(std::round(std::clamp(r.width, 0.0f, 1.0f) * static_cast<float>(size.x))),
                 static_cast<int>(std::round(std::clamp(r.height, 0.0f, 1.0f) * static_cast<float>(size.y)))),
      glm::ivec2(1));
  const float aspect = static_cast<float>(extent.x) / static_cast<float>(extent.y);
  const glm::mat4 view_matrix = camera.view_matrix();
  const glm::mat4 proj = camera.projection_matrix(aspect);
  const glm::mat4 view_proj = proj * view_matrix;
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 forward = camera.transform().forward();
  const int mask = camera.culling_mask;

  if (mask != 0) render_shadows(eye, forward, quality, mask);

  glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
  glViewport(origin.x, origin.y, extent.x, extent.y);
  glEnable(GL_SCISSOR_TEST);
  glScissor(origin.x, origin.y, extent.x, extent.y);
  switch (camera.clear_flags) {
    case engine::Camera::ClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      draw_sky(view_proj, eye, view);
      break;
    case engine::Camera::ClearFlags::SolidColor: {
      const glm::vec4 c = camera.background_color;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case engine::Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case engine::Camera::ClearFlags::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  const auto planes = frustum_planes(view_proj);
  const float reach = std::min(quality.draw_distance > 0.0f ? quality.draw_distance : camera.far_clip_plane(),
                               camera.far_clip_plane());
  std::vector<const Draw*> opaque, transparent, viewmodel;
  for (Draw& d : draws_) {
    if (d.viewmodel) {
      if (!view.hide_viewmodel && camera.entity().has_tag(engine::Camera::kMainCameraTag)) viewmodel.push_back(&d);
      continue;
    }
    if (!in_mask(mask, d.layer)) continue;
    d.distance = glm::distance(eye, d.center);
    if (d.distance - d.radius > reach || !sphere_visible(planes, d.center, d.radius)) {
      ++stats_.culled;
      continue;
    }
    (d.material.transparent ? transparent : opaque).push_back(&d);
  }
  std::sort(opaque.begin(), opaque.end(), [](const Draw* a, const Draw* b) { return a->distance < b->distance; });
  std::sort(transparent.begin(), transparent.end(), [](const Draw* a, const Draw* b) {
    if (a->material.decal != b->material.decal) return a->material.decal;  // marks under everything see-through
    return a->distance > b->distance;
  });
  draw_list(opaque, view_proj, eye, view, false);
  draw_outlines(view_proj, extent, mask, false);
  draw_list(transparent, view_proj, eye, view, true);
  particle_.use();
  particle_.set("u_proj", proj);
  draw_particles(view_matrix, eye, mask, view, false);
  draw_trails(view_proj, eye, mask, view);

  if (!viewmodel.empty()) {
    // The guns: their own depth range and a steady field of view, so they never sink into walls
    // and do not stretch when the view zooms.
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 gun_proj = glm::perspective(glm::radians(kViewmodelFieldOfView), aspect, 0.01f, 20.0f);
    const glm::mat4 gun_vp = gun_proj * view_matrix;
    for (const Draw* d : viewmodel) const_cast<Draw*>(d)->distance = glm::distance(eye, d->center);
    std::sort(viewmodel.begin(), viewmodel.end(), [](const Draw* a, const Draw* b) { return a->distance < b->distance; });
    std::vector<const Draw*> solid, clear;
    for (const Draw* d : viewmodel) (d->material.transparent ? clear : solid).push_back(d);
    // The gun in the hands catches a little more of the ambient light than the world, so a
    // dark gun still reads against a dark scene.
    ambient_boost_ = 1.6f;
    // And a soft key light over the left shoulder, the way a gun in the hands is always lit.
    const glm::vec3 shoulder = eye + camera.transform().up() * 0.35f - camera.transform().right() * 0.3f;
    lights_.insert(lights_.begin(), PointLight{shoulder, 2.5f, glm::vec3(0.55f, 0.52f, 0.48f)});
    draw_list(solid, gun_vp, eye, view, false);
    draw_outlines(gun_vp, extent, ~0, true);
    draw_list(clear, gun_vp, eye, view, true);
    lights_.erase(lights_.begin());
    ambient_boost_ = 1.0f;
    particle_.use();
    particle_.set("u_proj", gun_proj);
    draw_particles(view_matrix, eye, ~0, view, true);
  }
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

bool SceneRenderer::render(engine::Engine& engine, const FrameView& view, glm::ivec2 size, const QualityProfile& quality,
                           float dt, CameraPass pass) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target_fbo_);
  // One gathering per frame serves both passes, so poses blend once.
  if (engine_ != &engine || gathered_frame_ != engine.clock().frame_count()) {
    stats_ = {};
    engine_ = &engine;
    gathered_frame_ = engine.clock().frame_count();
    poser_.begin_frame(dt);
    gather(engine, view);
    poser_.end_frame();
  }
  const auto cameras = cameras_for(engine, pass);
  for (engine::Camera* camera : cameras) {
    render_camera(*camera, view, size, quality);
    ++stats_.cameras;
  }
  if (++frame_ % 120 == 0) meshes_.collect();
  glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return !cameras.empty();
}

}  // namespace render
