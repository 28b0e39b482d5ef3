/*
 * Holds the GLSL for the scene and turns it into linked programs. Sources are assembled from
 * pieces: optional defines, the shared frame block, the instance inputs and then a stage's own
 * body. The fixed programs are built once in init, while surface programs are built the first time
 * a variant is asked for and kept in a map. Both ways go through build, which ties the frame block
 * and the samplers to fixed binding points, so drawing code only has to bind buffers and textures
 * there. Text shared between stages or passes must stay in step, or linking fails or depths
 * disagree.
 */
#include "render/scene_shaders.hpp"

#include "engine/log.hpp"

#include <fmt/format.h>

#include <string>

namespace render {
namespace {

// The frame's values, shared by every program (the layout of FrameUniforms).
constexpr const char* kFrameBlock = R"(
layout(std140) uniform Frame {
  mat4 u_view_proj;
  mat4 u_light_matrix;
  mat4 u_figure_matrix;
  vec4 u_eye;             // xyz eye, w exposure
  vec4 u_sun_dir;         // xyz the way the light travels, w one texel of the level's shadow map
  vec4 u_sun_color;       // rgb
  vec4 u_ambient_sky;     // rgb
  vec4 u_ambient_ground;  // rgb
  vec4 u_fog_color;       // rgb, w where the fog starts
  vec4 u_fog_params;      // x 1 / fog depth, y outline width in pixels, zw viewport size
  vec4 u_shadow_params;   // x one texel of the figures' shadow map
  vec4 u_point_pos[8];    // xyz, w 1 / range
  vec4 u_point_color[8];  // rgb
};
)";

// Each a_row is one row of the model matrix, so a dot product with (p, 1) gives one world
// coordinate; the constant last row is left out. The axes are the columns, which axis_scale2
// gathers across the rows: a part stretched to twice its length along x yields 4 for that axis.
// The locations must match the vertex arrays, and also the constant attributes that draw_statics
// sets for merged geometry.
constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;    // rgb colour (linear when lit), a alpha
layout(location = 4) in vec4 a_surface;  // rgb emission, a roughness
layout(location = 5) in vec4 a_extra;    // metallic, pattern scale, uv given (1) or from the box, fade
layout(location = 6) in vec4 a_row0;
layout(location = 7) in vec4 a_row1;
layout(location = 8) in vec4 a_row2;
vec3 to_world(vec3 p) {
  vec4 p4 = vec4(p, 1.0);
  return vec3(dot(a_row0, p4), dot(a_row1, p4), dot(a_row2, p4));
}
// Squared lengths of the model's axes (a part's scale).
vec3 axis_scale2() {
  vec3 c0 = vec3(a_row0.x, a_row1.x, a_row2.x);
  vec3 c1 = vec3(a_row0.y, a_row1.y, a_row2.y);
  vec3 c2 = vec3(a_row0.z, a_row1.z, a_row2.z);
  return vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2));
}
)";

constexpr const char* kSurfaceVertex = R"(
invariant gl_Position;
out vec3 v_world;
out vec3 v_normal;
#ifdef PATTERN
out vec2 v_uv;
#endif
#if SHADOW > 0
out vec3 v_shadow;
#endif
#ifdef FIGURE_SHADOWS
out vec3 v_figure_shadow;
#endif
flat out vec4 v_diffuse;   // rgb, a alpha
flat out vec4 v_specular;  // rgb f0, a roughness
flat out vec3 v_emission;
#ifdef FADE
flat out float v_fade;
#endif
void main() {
  vec3 w = to_world(a_pos);
  // The inverse transpose of a turned and scaled part, without a matrix inverse per vertex.
  vec3 s2 = axis_scale2();
  vec3 n = a_normal / s2;
  v_normal = vec3(dot(a_row0.xyz, n), dot(a_row1.xyz, n), dot(a_row2.xyz, n));
  v_world = w;
#ifdef PATTERN
  if (a_extra.z > 0.5) {
    v_uv = a_uv * a_extra.y;
  } else {
    // Boxes take the pattern on each face from the two axes across it, in metres.
    vec3 lp = a_pos * sqrt(s2);
    vec3 an = abs(a_normal);
    v_uv = ((an.y >= an.x && an.y >= an.z) ? lp.xz : (an.x >= an.z ? lp.zy : lp.xy)) * a_extra.y;
  }
#endif
#if SHADOW > 0
  v_shadow = (u_light_matrix * vec4(w, 1.0)).xyz * 0.5 + 0.5;
#endif
#ifdef FIGURE_SHADOWS
  v_figure_shadow = (u_figure_matrix * vec4(w, 1.0)).xyz * 0.5 + 0.5;
#endif
  float metallic = a_extra.x;
  v_diffuse = vec4(a_color.rgb * (1.0 - metallic * 0.7), a_color.a);
  v_specular = vec4(mix(vec3(0.04), a_color.rgb, metallic), a_surface.a);
  v_emission = a_surface.rgb;
#ifdef FADE
  v_fade = a_extra.w;
#endif
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// Lit in linear light, tone-mapped, and fogged in display space so that the fog meets the sky's
// own colours at the horizon.
constexpr const char* kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
#ifdef PATTERN
in vec2 v_uv;
uniform sampler2D u_pattern;
#endif
#if SHADOW > 0
in vec3 v_shadow;
uniform sampler2DShadow u_shadow;
#endif
#ifdef FIGURE_SHADOWS
in vec3 v_figure_shadow;
uniform sampler2DShadow u_figure_shadow;
#endif
flat in vec4 v_diffuse;
flat in vec4 v_specular;
flat in vec3 v_emission;
#ifdef FADE
flat in float v_fade;
#endif
out vec4 frag;

vec3 aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
// Within a percent of the display's 1/2.2 curve, for a square root instead of a power.
vec3 encode(vec3 c) { vec3 s = sqrt(c); return 1.138 * s - 0.138 * c; }

void main() {
  vec3 emission = v_emission;
#ifdef FADE
  // A body fading in shows in small cells, more of them as the fade runs down, with a hot edge.
  if (v_fade > 0.0) {
    float cell = fract(sin(dot(floor(v_world * 9.0), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    if (cell < v_fade) discard;
    if (cell < v_fade + 0.06) emission += vec3(2.0, 0.9, 0.25);
  }
#endif
  vec3 to_eye = u_eye.xyz - v_world;
  float dist = length(to_eye);
  float fog = clamp((dist - u_fog_color.w) * u_fog_params.x, 0.0, 1.0);
#ifdef UNLIT
  vec3 c = v_diffuse.rgb + emission;
  frag = vec4(mix(c, u_fog_color.rgb, fog * 0.6), v_diffuse.a);
#else
  vec3 diffuse = v_diffuse.rgb;
  float rough = v_specular.a;
  float groove = 1.0;
#ifdef PATTERN
  vec4 pat = texture(u_pattern, v_uv);
  diffuse *= pat.r * 1.25;
  groove = pat.a;
  rough = clamp(rough + (1.0 - groove) * 0.3, 0.05, 1.0);
#endif
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -u_sun_dir.xyz;
  float ndl = max(dot(n, l), 0.0);
  float sh = 1.0;
#if SHADOW == 1
  float z = v_shadow.z - u_sun_dir.w * (1.5 + 3.0 * (1.0 - ndl));
  sh = texture(u_shadow, vec3(v_shadow.xy, z));
#elif SHADOW == 2
  float z = v_shadow.z - u_sun_dir.w * (1.5 + 3.0 * (1.0 - ndl));
  float t = u_sun_dir.w * 0.9;
  sh = 0.25 * (texture(u_shadow, vec3(v_shadow.xy + vec2(-t, -t), z)) + texture(u_shadow, vec3(v_shadow.xy + vec2(t, -t), z)) +
               texture(u_shadow, vec3(v_shadow.xy + vec2(-t, t), z)) + texture(u_shadow, vec3(v_shadow.xy + vec2(t, t), z)));
#endif
#ifdef FIGURE_SHADOWS
  // The figures walking about cast into a small map of their own, drawn only when they move.
  float fz = v_figure_shadow.z - u_shadow_params.x * (1.5 + 3.0 * (1.0 - ndl));
  sh = min(sh, texture(u_figure_shadow, vec3(v_figure_shadow.xy, fz)));
#endif
  vec3 sun = u_sun_color.rgb * sh;
  vec3 hemi = mix(u_ambient_ground.rgb, u_ambient_sky.rgb, n.y * 0.5 + 0.5);
  vec3 c = diffuse * (hemi * (0.55 + 0.45 * groove) + sun * ndl);
#ifdef SPECULAR
  vec3 h = normalize(l + to_eye / max(dist, 1e-4));
  float gloss = mix(90.0, 6.0, rough);
  c += v_specular.rgb * sun * (pow(max(dot(n, h), 0.0), gloss) * (1.0 - rough) * 0.9);
#endif
#if POINTS > 0
  for (int i = 0; i < POINTS; ++i) {
    vec3 d = u_point_pos[i].xyz - v_world;
    float d2 = dot(d, d);
    float inv = inversesqrt(max(d2, 1e-8));
    float att = clamp(1.0 - d2 * inv * u_point_pos[i].w, 0.0, 1.0);
    c += diffuse * u_point_color[i].rgb * (max(dot(n, d) * inv, 0.0) * att * att);
  }
#endif
  c += emission;
  frag = vec4(mix(encode(aces(c * u_eye.w)), u_fog_color.rgb, fog), v_diffuse.a);
#endif
}
)";

// The position is computed by the same expression as in the surface shader, and both are marked
// invariant, so equal matrices give identical depths. Changing the arithmetic in one of them alone
// could make surfaces flicker or vanish against depth laid down earlier.
constexpr const char* kDepthVertex = R"(
invariant gl_Position;
uniform mat4 u_depth_view_proj;
#ifdef FADE
out vec3 v_world;
flat out float v_fade;
#endif
void main() {
  vec3 w = to_world(a_pos);
#ifdef FADE
  v_world = w;
  v_fade = a_extra.w;
#endif
  gl_Position = u_depth_view_proj * vec4(w, 1.0);
}
)";
// The fade test repeats the surface shader's cell pattern, with cells a ninth of a unit wide. A
// fade of 0.3 drops about 30 percent of the cells in both, so the depth has holes exactly where
// the body does; the two formulas must be edited together. Without FADE the shader is empty and
// only the fixed depth write remains, which lets the hardware test depth early.
constexpr const char* kDepthFragment = R"(
#ifdef FADE
in vec3 v_world;
flat in float v_fade;
#endif
void main() {
#ifdef FADE
  if (v_fade > 0.0 && fract(sin(dot(floor(v_world * 9.0), vec3(12.9898, 78.233, 37.719))) * 43758.5453) < v_fade) discard;
#endif
}
)";

// Outlines: the silhouette of the outlined body pushed out by a few pixels and drawn only where
// the body itself is not (the stencil keeps it off the body), so it rings the whole figure.
constexpr const char* kOutlineVertex = R"(
uniform vec3 u_center;
flat out vec4 v_color;
void main() {
  vec3 dir = a_pos - u_center;
  dir = length(dir) > 0.0 ? normalize(dir) : vec3(0.0, 1.0, 0.0);
  vec4 c0 = u_view_proj * vec4(to_world(a_pos), 1.0);
  vec4 c1 = u_view_proj * vec4(to_world(a_pos + dir * 0.05), 1.0);
  vec2 viewport = u_fog_params.zw;
  vec2 d = c1.xy / c1.w - c0.xy / c0.w;
  d = length(d) > 1e-6 ? normalize(d * viewport) / viewport : vec2(0.0);
  c0.xy += d * u_fog_params.y * 2.0 * c0.w;
  v_color = vec4(a_color.rgb, 1.0);
  gl_Position = c0;
}
)";
// The colour is the instance's own, with alpha forced to 1 by the vertex stage, so outlines stay
// solid. The vertex stage measures its push in pixels and multiplies by w, which cancels the
// perspective division and keeps the ring equally wide at every distance.
constexpr const char* kOutlineFragment = R"(
flat in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

// The sky: one triangle over the view at the far plane, drawn after the scene so that only the
// pixels nothing covers are shaded. The view ray is interpolated, not rebuilt per pixel.
constexpr const char* kSkyVertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_dir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  v_dir = (far.xyz - u_eye.xyz * far.w) * sign(far.w);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
// The interpolated ray is not of unit length, so it is normalised before use. Above the horizon
// the exponent 0.55 brings the zenith colour in quickly; below it the ground colour is complete
// once dir.y reaches -1/6, about ten degrees down. The sun is a tight disc from the power of 900
// plus a wide, faint halo from the power of 24. u_sun_dir points the way the light travels, hence
// the minus sign. The colours are written without tone mapping, as the surface shader's fog colour
// is.
constexpr const char* kSkyFragment = R"(
in vec3 v_dir;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_glow;
out vec4 frag;
void main() {
  vec3 dir = normalize(v_dir);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(u_horizon, u_zenith, pow(clamp(up, 0.0, 1.0), 0.55)) : mix(u_horizon, u_ground, clamp(-up * 6.0, 0.0, 1.0));
  float s = max(dot(dir, -u_sun_dir.xyz), 0.0);
  c += u_sun_glow * (pow(s, 900.0) * 2.0 + pow(s, 24.0) * 0.18);
  frag = vec4(c, 1.0);
}
)";

// Particles and ribbons: camera-facing quads (corner offsets in view space) or prebuilt strips.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_size;
uniform mat4 u_view;
uniform mat4 u_proj;
out vec2 v_corner;
out vec4 v_color;
void main() {
  vec4 p = u_view * vec4(a_pos, 1.0);
  p.xy += a_corner * a_size;
  v_corner = a_corner;
  v_color = a_color;
  gl_Position = u_proj * p;
}
)";
// Corners run from -0.5 to 0.5, so doubling them puts 1 at the quad's edge. A soft disc is solid
// out to a quarter of its radius and gone at the edge, which also clears the quad's corners, where
// r is about 1.41. A ribbon fades only across its width, from 60 percent of the way out. Shape 1
// keeps the full square. These numbers must match the u_shape values set by the particle and trail
// drawing.
constexpr const char* kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
uniform int u_shape;  // 0 soft disc, 1 hard square, 2 ribbon
out vec4 frag;
void main() {
  float a = 1.0;
  if (u_shape == 0) {
    float r = length(v_corner) * 2.0;
    a = 1.0 - smoothstep(0.25, 1.0, r);
  } else if (u_shape == 2) {
    a = 1.0 - smoothstep(0.6, 1.0, abs(v_corner.y) * 2.0);
  }
  frag = vec4(v_color.rgb, v_color.a * a);
}
)";

// Edge smoothing while scaling the view to the window: where the brightness steps across a few
// neighbours, the pixel is blended with two samples along the edge.
constexpr const char* kPostVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Compares the brightness of the pixel with four diagonal samples half a texel away and returns
// early where the contrast is low. The threshold is an eighth of the brightest sample but at least
// 0.05: with a brightest value of 0.8 a difference under 0.1 is left alone, which keeps flat areas
// sharp and cheap. The reduce term never falls below 1/128, so the division stays finite when one
// direction component is zero. Offsets are clamped to 4 texels and then divided by 6, so the
// blended samples lie at most two thirds of a texel away on each axis.
constexpr const char* kPostFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(u_scene, v_uv).rgb;
  float nw = luma(texture(u_scene, v_uv + vec2(-0.5, 0.5) * u_texel).rgb);
  float ne = luma(texture(u_scene, v_uv + vec2(0.5, 0.5) * u_texel).rgb);
  float sw = luma(texture(u_scene, v_uv + vec2(-0.5, -0.5) * u_texel).rgb);
  float se = luma(texture(u_scene, v_uv + vec2(0.5, -0.5) * u_texel).rgb);
  float lm = luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.05, hi * 0.125)) { frag = vec4(m, 1.0); return; }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-4.0), vec2(4.0)) * u_texel;
  vec3 a = 0.5 * (texture(u_scene, v_uv - dir * (1.0 / 6.0)).rgb + texture(u_scene, v_uv + dir * (1.0 / 6.0)).rgb);
  frag = vec4(mix(m, a, 0.8), 1.0);
}
)";

// Turns a variant into the preprocessor lines that switch parts of the surface shader on. Unlit
// wins over everything to do with light: an unlit variant asking for shadow 2 and 4 points still
// gets SHADOW 0 and POINTS 0, and neither SPECULAR nor FIGURE_SHADOWS. Pattern and fade are
// independent of it.
std::string defines(const SurfaceVariant& v) {
  std::string d;
  if (v.unlit) d += "#define UNLIT\n";
  if (v.pattern) d += "#define PATTERN\n";
  if (v.specular && !v.unlit) d += "#define SPECULAR\n";
  if (v.fade) d += "#define FADE\n";
  if (v.figure_shadows && !v.unlit) d += "#define FIGURE_SHADOWS\n";
  // These two are always defined because the shader compares their values with #if. SHADOW 1 takes
  // one shadow sample and 2 averages four. POINTS is a loop bound over arrays of 8, so v.points
  // must not exceed 8.
  d += fmt::format("#define SHADOW {}\n#define POINTS {}\n", v.unlit ? 0 : v.shadow, v.unlit ? 0 : v.points);
  return d;
}

}  // namespace

// Compiles and links one program, then makes the bindings that never change afterwards. Returns
// null if the build fails, and the caller owns the result otherwise. It needs a current GL
// context.
std::unique_ptr<ShaderProgram> SceneShaders::build(const char* name, const std::string& vertex,
                                                   const std::string& fragment) {
  auto program = std::make_unique<ShaderProgram>();
  if (!program->build(name, vertex, fragment)) return nullptr;
  const GLuint id = program->id();
  // Programs that do not use the frame block, such as the particle one, report an invalid index
  // and are skipped.
  if (const GLuint block = glGetUniformBlockIndex(id, "Frame"); block != GL_INVALID_INDEX)
    glUniformBlockBinding(id, block, kFrameBlockBinding);
  // glUniform1i writes to the program in use, so this one has to be current while its samplers are
  // assigned.
  glUseProgram(id);
  if (const GLint pattern = glGetUniformLocation(id, "u_pattern"); pattern >= 0) glUniform1i(pattern, kPatternUnit);
  // A sampler the variant was compiled without has location -1 and is passed over. Separate units
  // matter here: a plain and a shadow sampler left on the same default unit would make draws fail.
  if (const GLint shadow = glGetUniformLocation(id, "u_shadow"); shadow >= 0) glUniform1i(shadow, kShadowUnit);
  if (const GLint figure = glGetUniformLocation(id, "u_figure_shadow"); figure >= 0) glUniform1i(figure, kFigureShadowUnit);
  if (const GLint scene = glGetUniformLocation(id, "u_scene"); scene >= 0) glUniform1i(scene, 0);
  // No program is current after a build, so drawing code must ask for a surface first and bind it
  // afterwards, as draw_runs does.
  glUseProgram(0);
  return program;
}

// Builds every fixed program, even after one has failed, and reports success only if all of them
// exist. The drawing passes use these programs by reference without checking, so nothing may be
// drawn after a false result.
bool SceneShaders::init() {
  const std::string common = std::string(kFrameBlock) + kInstanceInputs;
  depth_ = build("depth", common + kDepthVertex, kDepthFragment);
  // The define goes into both stages, because the fade values pass from one to the other and must
  // be declared on each side.
  depth_fade_ = build("depth with fade", "#define FADE\n" + common + kDepthVertex, std::string("#define FADE\n") + kDepthFragment);
  outline_ = build("outline", common + kOutlineVertex, kOutlineFragment);
  // The sky makes its corners from gl_VertexID and so takes no instance inputs, but both stages
  // read the frame block: the eye in one, the sun's direction in the other.
  sky_ = build("sky", std::string(kFrameBlock) + kSkyVertex, std::string(kFrameBlock) + kSkyFragment);
  particles_ = build("particles", kParticleVertex, kParticleFragment);
  edge_smoothing_ = build("edge smoothing", kPostVertex, kPostFragment);
  // The default surface is compiled here too, so an error in the surface source shows at startup
  // and not at the first draw.
  return depth_ && depth_fade_ && outline_ && sky_ && particles_ && edge_smoothing_ && surface(SurfaceVariant{});
}

// Looks the variant up and compiles it on a miss, so the first use of a new combination costs a
// compile in the middle of a frame. The returned pointer may be null, and the map keeps ownership.
ShaderProgram* SceneShaders::surface(const SurfaceVariant& variant) {
  if (auto it = surfaces_.find(variant); it != surfaces_.end()) return it->second.get();
  const std::string d = defines(variant);
  // The name spells out the variant's switches to tell programs apart: a patterned, glossy one
  // with shadow 2 and 4 lamps is called "surface patterned glossy shadow 2 lamps 4".
  const std::string name = fmt::format("surface{}{}{} shadow {}{} lamps {}{}", variant.unlit ? " unlit" : "",
                                       variant.pattern ? " patterned" : "", variant.specular ? " glossy" : "",
                                       variant.shadow, variant.figure_shadows ? " and figures'" : "", variant.points,
                                       variant.fade ? " fading" : "");
  // Both stages get the same defines, so their inputs and outputs agree. The defines come first
  // because the code after them tests them.
  auto program = build(name.c_str(), d + kFrameBlock + kInstanceInputs + kSurfaceVertex, d + kFrameBlock + kSurfaceFragment);
  ShaderProgram* raw = program.get();
  // A failed build is stored as null as well, so a broken variant is not compiled again every
  // frame. The raw pointer is taken before the move, which empties the local owner.
  surfaces_.emplace(variant, std::move(program));
  return raw;
}

}  // namespace render
