/*
 * Rebuilds the frame's lights and draw items from scratch on each gather. A first pass over the
 * skinned bodies fills the pose matrices, the set of posed models and the outlines of their parts;
 * a second pass over the drawables offers unmoving ones to the static batches and turns the rest
 * into items. The order matters, because world_matrix and the outline search in the second pass
 * read what the first one stored, whatever order the registry lists things in.
 */
#include "render/draw_list.hpp"

#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/physics/body.hpp"
#include "engine/renderables/draw_registry.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace render {
namespace {

bool closed_solid(const engine::Mesh& mesh) {
  const auto s = mesh.shape();
  return s != engine::MeshShape::Custom && s != engine::MeshShape::Quad && s != engine::MeshShape::Plane;
}

// The largest scale along the three axes: columns of length 1, 3 and 2 give 3. A radius multiplied
// by it still encloses the mesh when the scale is uneven.
float max_axis(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Nothing moves it: no body of its own or above it, no animator over it.
bool unmoved_by_anything(const engine::Entity& object) {
  // Any body counts here, a kinematic one too, since it may be moved at any time.
  for (const engine::Entity* o = &object; o; o = o->parent())
    if (o->find<engine::Body>() || o->find<engine::Animator>()) return false;
  return true;
}

}  // namespace

glm::mat4 DrawList::world_matrix(const engine::Entity& object) const {
  if (!posed(object)) return object.transform().local_to_world();
  // The chain from the root down, with the pose turns of the parts in it.
  const engine::Entity* chain[64];
  int n = 0;
  // Filled from the object upwards, then walked backwards so that the root is multiplied first.
  // The array limits a posed chain to 64 objects.
  for (const engine::Entity* o = &object; o && n < 64; o = o->parent()) chain[n++] = o;
  glm::mat4 m(1.0f);
  for (int i = n - 1; i >= 0; --i) {
    m = m * chain[i]->transform().local_matrix();
    // The turn goes in right after the part's own local matrix, so it acts in the part's space and
    // carries its children: a rifle below UpperBody gets model * UpperBody * bend * rifle.
    if (auto it = pose_deltas_.find(chain[i]); it != pose_deltas_.end()) m = m * it->second;
  }
  return m;
}

bool DrawList::posed(const engine::Entity& object) const {
  if (posed_models_.empty()) return false;
  // The object itself counts as well as its ancestors, so gear hung on a posed figure follows the
  // bent chain.
  for (const engine::Entity* o = &object; o; o = o->parent())
    if (posed_models_.count(o)) return true;
  return false;
}

void DrawList::add_item(const engine::Entity& object, const engine::MeshRef& mesh, const MaterialLook& look,
                             const glm::mat4& model, const FrameView& view, bool cast_shadows, float outline_width,
                             const glm::vec4& outline_color) {
  DrawItem d;
  d.object = &object;
  glm::mat4 m = model;
  // Boxes and spheres are scaled unit solids, so that every one of them shares a draw.
  switch (mesh->shape()) {
    case engine::MeshShape::Box:
      d.mesh = &meshes_.unit_box();
      m = glm::scale(m, mesh->size());
      break;
    case engine::MeshShape::Sphere:
      d.mesh = &meshes_.unit_sphere();
      // Scaled by the diameter, so a radius of 1.5 gives a scale of 3.
      m = glm::scale(m, glm::vec3(mesh->radius() * 2.0f));
      break;
    default: d.mesh = &meshes_.get(mesh); break;
  }
  // An empty mesh adds nothing, so a call does not always yield an item.
  if (d.mesh->index_count == 0) return;
  const bool quad_uv = mesh->shape() == engine::MeshShape::Quad;
  // Only the address is kept, here and for the mesh, so the caches must leave their entries in
  // place while the items are in use.
  d.look = &look;
  d.instance.color = look.color;
  d.instance.surface = glm::vec4(look.emission, look.roughness);
  // Quads take their own uv with a pattern scale of 1, whatever the material says.
  d.instance.extra = glm::vec4(look.metallic, quad_uv ? 1.0f : look.pattern_scale, quad_uv ? 1.0f : 0.0f, look.fade);
  d.instance.set_model(m);
  // Uses m rather than model, so that the size of a box or sphere is part of the bounds.
  d.center = glm::vec3(m * glm::vec4(d.mesh->center(), 1.0f));
  d.radius = d.mesh->radius() * max_axis(m);
  d.layer = object.layer;
  d.viewmodel = view.viewmodel_layer >= 0 && object.layer == view.viewmodel_layer;
  d.cast_shadows = cast_shadows;
  d.cull = closed_solid(*mesh);
  d.outlined = outline_width > 0.0f;
  d.outline_color = outline_color;
  items_.push_back(d);
}

void DrawList::gather(engine::Engine& engine, const FrameView& view, float dt) {
  items_.clear();
  lights_.clear();
  pose_deltas_.clear();
  posed_models_.clear();

  const engine::DrawRegistry* registry = engine::DrawRegistry::find(engine);
  // Lights: the brightest directional light is the sun; the lamps are kept as point lights.
  has_sun_ = false;
  // Starting below zero lets a directional light of intensity 0 still become the sun; among equals
  // the first one wins.
  float sun_strength = -1.0f;
  if (registry)
    for (const engine::Light* light : registry->lights()) {
      if (!light->is_live()) continue;
      const glm::vec3 color = glm::vec3(light->color) * std::max(light->intensity, 0.0f);
      if (light->type == engine::LightType::Directional) {
        if (light->intensity > sun_strength) {
          sun_strength = light->intensity;
          has_sun_ = true;
          sun_direction_ = glm::normalize(light->transform().forward());
          sun_color_ = color;
        }
      } else {
        // Every type other than directional lands here. The lower limit keeps the range above zero
        // for a falloff that divides by it.
        lights_.push_back({light->transform().position(), std::max(light->range, 0.01f), color});
      }
    }
  if (!has_sun_) {
    sun_direction_ = glm::normalize(glm::vec3(0.35f, -0.8f, 0.45f));
    sun_color_ = glm::vec3(0.9f);
  }
  // Leaving before begin_frame keeps the poser's stored weights as they were.
  if (!registry) return;

  poser_.begin_frame(dt);

  // Bodies first: their poses and outlines reach the parts drawn by other drawables.
  struct PartOutline {
    float width;
    glm::vec4 color;
  };
  std::unordered_map<const engine::Entity*, PartOutline> part_outlines;
  for (engine::Drawable* r : registry->drawables()) {
    auto* skinned = dynamic_cast<engine::SkinnedMeshView*>(r);
    if (!skinned || skinned->bones.empty() || !r->is_live()) continue;
    // Only figures that were really posed enter the set; a ragdoll's parts keep their plain world
    // transforms.
    if (poser_.pose(*skinned, pose_deltas_))
      if (const engine::Entity* model = skinned->root_bone.get()) posed_models_.insert(model);
    for (const auto& m : skinned->assigned_materials()) {
      const MaterialLook& look = materials_.look(m);
      if (look.outline_width > 0.0f) {
        // The whole figure is ringed: its parts and what they carry (helmet, gear, rifle).
        const PartOutline outline{look.outline_width, look.outline_color};
        for (const auto& bone : skinned->bones)
          if (const engine::Entity* part = bone.get()) part_outlines[part] = outline;
        if (const engine::Entity* model = skinned->root_bone.get()) part_outlines[model] = outline;
        break;
      }
    }
  }

  for (engine::Drawable* r : registry->drawables()) {
    if (!r->is_live()) continue;
    const engine::MeshRef mesh = r->drawn_mesh();
    if (!mesh) continue;
    const engine::Entity& object = r->entity();
    const auto& materials = r->assigned_materials();
    // Static, so that main_ref has something lasting to refer to when a drawable has no materials.
    static const engine::MaterialRef kNone;
    const engine::MaterialRef& main_ref = materials.empty() ? kNone : materials.front();
    const MaterialLook& look = materials_.look(main_ref);
    const bool viewmodel = view.viewmodel_layer >= 0 && object.layer == view.viewmodel_layer;
    const bool unmoved = unmoved_by_anything(object);
    if (!viewmodel && materials.size() <= 1 && StaticBatches::accepts(look) && unmoved) {
      StaticBatches::Offer offer;
      offer.id = object.id();
      offer.world = object.transform().local_to_world();
      offer.world_scale = object.transform().world_scale();
      offer.mesh = mesh;
      offer.material = main_ref;
      offer.look = &look;
      offer.layer = object.layer;
      offer.cast_shadows = r->cast_shadows;
      // A refused offer must be drawn as an ordinary item in this frame, or the object would
      // vanish until the batches take it.
      if (statics_.offer(offer)) continue;
      add_item(object, mesh, look, offer.world, view, r->cast_shadows, 0.0f, glm::vec4(0.0f));
      continue;
    }
    float outline_width = 0.0f;
    glm::vec4 outline_color{0.0f};
    for (const auto& m : materials) {
      const MaterialLook& l = materials_.look(m);
      if (l.outline_width > 0.0f) {
        outline_width = l.outline_width;
        outline_color = l.outline_color;
        break;
      }
    }
    // The object's own outline material comes first; otherwise the nearest outlined ancestor
    // decides, which is how a helmet under the head gets the figure's ring.
    if (outline_width <= 0.0f && !part_outlines.empty())
      for (const engine::Entity* o = &object; o; o = o->parent())
        if (auto it = part_outlines.find(o); it != part_outlines.end()) {
          outline_width = it->second.width;
          outline_color = it->second.color;
          break;
        }
    const glm::mat4 model = world_matrix(object);
    const std::size_t first_item = items_.size();
    add_item(object, mesh, look, model, view, r->cast_shadows, outline_width, outline_color);
    // A second ordinary material draws the mesh again (a coat over the first); outline materials
    // are the outline pass.
    for (std::size_t i = 1; i < materials.size(); ++i) {
      const MaterialLook& coat = materials_.look(materials[i]);
      if (!materials[i] || coat.outline_pass) continue;
      // Coats carry no outline, so the ring is requested only by the first item.
      add_item(object, mesh, coat, model, view, r->cast_shadows, 0.0f, glm::vec4(0.0f));
    }
    // Goes by index range because add_item may have added no item, or several with the coats.
    for (std::size_t i = first_item; i < items_.size(); ++i) items_[i].moving = !unmoved;
  }
  poser_.end_frame();
}

}  // namespace render
