#pragma once
// Particles as soft camera-facing sprites (bright warm ones add light, the rest cover) and trails
// as ribbons that thin out with age, both built on the CPU each frame into one stream buffer.
#include "render/gl_state.hpp"
#include "render/render_counters.hpp"
#include "render/shader_program.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Engine;
}

namespace render {

class EffectsRenderer {
 public:
  EffectsRenderer() = default;
  ~EffectsRenderer();
  EffectsRenderer(const EffectsRenderer&) = delete;
  EffectsRenderer& operator=(const EffectsRenderer&) = delete;

  void init();

  struct Pass {
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    glm::vec3 eye{0.0f};
    int culling_mask = ~0;
    int viewmodel_layer = -1;
    /// The guns' own particles (their muzzle flashes), or the world's.
    bool viewmodel = false;
  };

  void draw_particles(engine::Engine& engine, ShaderProgram& program, const Pass& pass, GlState& gl,
                      RenderCounters& counters);
  void draw_trails(engine::Engine& engine, ShaderProgram& program, const Pass& pass, GlState& gl,
                   RenderCounters& counters);

 private:
  struct Vertex {
    glm::vec3 pos;
    glm::vec2 corner;
    glm::vec4 color;
    float size;
  };
  void upload(const std::vector<Vertex>& vertices, RenderCounters& counters);

  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace render
