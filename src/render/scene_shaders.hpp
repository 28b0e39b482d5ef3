#pragma once
// The programs of the 3D view. The surface program comes in variants, each compiled for exactly
// what it draws (lit or unlit, patterned, the shadow filter, the figures' shadows, the lamps a
// quality level allows, the sun's highlight, the spawn fade) instead of one program that branches on uniforms for every
// pixel. Every variant reads the frame's values from one uniform block ("Frame", binding 0).
//
// The vertex attributes are the same for every program: the mesh's position, normal and uv
// (0-2), then per instance or, for merged level geometry, per vertex: the colour (3), the
// emission and roughness (4), metallic, pattern scale, uv mode and fade (5) and the rows of the
// model matrix (6-8).
#include "render/render_counters.hpp"
#include "render/shader_program.hpp"

#include <map>
#include <memory>

namespace render {

inline constexpr int kMaxPointLights = 8;

struct SurfaceVariant {
  bool unlit = false;
  bool pattern = false;
  /// 0 no shadows, 1 one filtered tap, 2 four taps.
  int shadow = 0;
  /// Lamps summed per pixel (0 to kMaxPointLights).
  int points = 0;
  bool specular = false;
  /// Reads "_TimeOffs" and leaves out the pixels not yet faded in.
  bool fade = false;
  /// Also takes the shadows of the moving figures from their own map.
  bool figure_shadows = false;

  auto operator<=>(const SurfaceVariant&) const = default;
};

/// The attribute slots above.
enum Attribute : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kSurface = 4,
  kExtra = 5,
  kRow0 = 6,
  kRow1 = 7,
  kRow2 = 8,
};

/// Texture units.
inline constexpr int kPatternUnit = 0;
inline constexpr int kShadowUnit = 1;
inline constexpr int kFigureShadowUnit = 2;
/// Uniform block binding of the frame's values.
inline constexpr GLuint kFrameBlockBinding = 0;

class SceneShaders {
 public:
  /// Builds the fixed programs; answers false (logged) when one fails.
  bool init();

  /// The program of `variant`, built on first use (null when it does not build).
  ShaderProgram* surface(const SurfaceVariant& variant);
  /// Depth only: shadow maps and the depth pass; with `fade`, the fading pixels are left out.
  ShaderProgram& depth(bool fade) { return fade ? *depth_fade_ : *depth_; }
  ShaderProgram& outline() { return *outline_; }
  ShaderProgram& sky() { return *sky_; }
  ShaderProgram& particles() { return *particles_; }
  ShaderProgram& edge_smoothing() { return *edge_smoothing_; }

 private:
  std::unique_ptr<ShaderProgram> build(const char* name, const std::string& vertex, const std::string& fragment);

  std::map<SurfaceVariant, std::unique_ptr<ShaderProgram>> surfaces_;
  std::unique_ptr<ShaderProgram> depth_, depth_fade_, outline_, sky_, particles_, edge_smoothing_;
};

}  // namespace render
