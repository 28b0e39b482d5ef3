/*
 * Holds shader sources as string constants in vertex and fragment pairs, each pair tied together
 * by its out and in names, which must be changed on both sides at once. The lit vertex stage hands
 * on world, local and light-space positions, and the lit fragment stage turns them into pattern,
 * shadow, lighting and fog. The strings carry no version line, so the code that compiles them has
 * to put one first. Uniform and attribute names and locations are the contract with the drawing
 * code.
 */
#pragma once
// The GLSL of the scene renderer's programs: lit surfaces, shadow depth, the sky, outlines, and
// particles and ribbons.

namespace render::detail {

// Surfaces are lit in linear light, tone-mapped, and fogged in display space so that the fog
// meets the sky's own colours at the horizon.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform mat4 u_light_matrix;
uniform vec3 u_local_scale;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_local;
out vec3 v_local_normal;
out vec4 v_light;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = normalize(u_normal_matrix * a_normal);
  v_uv = a_uv;
  v_local = a_pos * u_local_scale;
  v_local_normal = a_normal;
  v_light = u_light_matrix * w;
  gl_Position = u_view_proj * w;
}
)";

// Unlit surfaces return early with at most 60% fog. For lit ones the pattern is projected along
// the dominant axis of the local normal, except that quads use their own uv, where dividing and
// multiplying by the scale cancel out. Back faces flip the normal, so both sides take light. The
// shadow bias grows as the surface turns from the sun, and points outside the shadow map count as
// lit. Lamps fade with the square of 1 - len / range, so 0.25 at half range; u_point_count must
// not exceed the array size of 8.
inline constexpr const char* kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_local;
in vec3 v_local_normal;
in vec4 v_light;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_roughness;
uniform float u_metallic;
uniform int u_unlit;
uniform int u_has_pattern;
uniform int u_quad_uv;
uniform sampler2D u_pattern;
uniform float u_pattern_scale;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_start;
uniform float u_fog_end;
uniform int u_point_count;
uniform vec4 u_point_pos[8];
uniform vec3 u_point_color[8];
uniform sampler2DShadow u_shadow;
uniform int u_shadow_on;
uniform int u_soft;
uniform float u_shadow_texel;
uniform float u_exposure;
out vec4 frag;

vec3 to_linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }

float shadow_at(vec3 n, vec3 l) {
  if (u_shadow_on == 0) return 1.0;
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = u_shadow_texel * (1.5 + 3.0 * (1.0 - clamp(dot(n, l), 0.0, 1.0)));
  float z = p.z - bias;
  if (u_soft == 0) return texture(u_shadow, vec3(p.xy, z));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(u_shadow, vec3(p.xy + vec2(x, y) * u_shadow_texel * 1.2, z));
  return sum / 9.0;
}

void main() {
  float dist = length(u_eye - v_world);
  float fog = clamp((dist - u_fog_start) / max(u_fog_end - u_fog_start, 0.001), 0.0, 1.0);
  if (u_unlit == 1) {
    vec3 c = u_color.rgb + u_emission;
    frag = vec4(mix(c, u_fog_color, fog * 0.6), u_color.a);
    return;
  }
  vec3 albedo = to_linear(u_color.rgb);
  float groove = 1.0;
  if (u_has_pattern == 1) {
    vec3 an = abs(v_local_normal);
    vec2 uv = (an.y >= an.x && an.y >= an.z) ? v_local.xz : (an.x >= an.z ? v_local.zy : v_local.xy);
    if (u_quad_uv == 1) uv = v_uv / max(u_pattern_scale, 0.0001);
    vec4 pat = texture(u_pattern, uv * u_pattern_scale);
    albedo *= pat.r * 1.25;
    groove = pat.a;
  }
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -u_sun_dir;
  vec3 v = normalize(u_eye - v_world);
  float ndl = max(dot(n, l), 0.0);
  float sh = ndl > 0.0 ? shadow_at(n, l) : 1.0;
  float rough = clamp(u_roughness + (1.0 - groove) * 0.3, 0.05, 1.0);
  float gloss = mix(90.0, 6.0, rough);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), gloss) * (1.0 - rough) * 0.9;
  vec3 f0 = mix(vec3(0.04), albedo, u_metallic);
  vec3 diffuse = albedo * (1.0 - u_metallic * 0.7);
  vec3 hemi = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
  vec3 c = diffuse * hemi * (0.55 + 0.45 * groove) + (diffuse * ndl + f0 * specular) * u_sun_color * sh;
  for (int i = 0; i < u_point_count; ++i) {
    vec3 d = u_point_pos[i].xyz - v_world;
    float range = u_point_pos[i].w;
    float len = length(d);
    if (len >= range) continue;
    vec3 pl = d / max(len, 0.0001);
    float att = 1.0 - len / range;
    att *= att;
    float pn = max(dot(n, pl), 0.0);
    vec3 ph = normalize(pl + v);
    float ps = pow(max(dot(n, ph), 0.0), gloss) * (1.0 - rough) * 0.6;
    c += (diffuse * pn + f0 * ps) * u_point_color[i] * att;
  }
  c += to_linear(u_emission);
  vec3 display = pow(aces(c * u_exposure), vec3(1.0 / 2.2));
  frag = vec4(mix(display, u_fog_color, fog), u_color.a);
}
)";

// Needs positions only, at the same attribute location 0 as the lit program, so a vertex layout
// made for that program also feeds this one.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * u_model * vec4(a_pos, 1.0); }
)";
// Empty on purpose: depth is written without any colour output. Nothing is discarded, so a
// pattern's alpha makes no holes in the shadow.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Makes one triangle from the vertex index, without attributes: vertices 0, 1 and 2 land at
// (-1,-1), (3,-1) and (-1,3), which covers the whole screen. With z equal to w it lies on the far
// plane, so a strict less-than depth test against a buffer cleared to 1.0 would reject it.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
// Unprojects the pixel at the far plane and subtracts the eye to get the view ray, so u_eye and
// the inverse matrix must belong to the same camera. The power of 0.55 makes the colour leave the
// horizon quickly: at a height of 0.25 it is already about 47% zenith. Below the horizon the
// ground colour is complete at a height of -1/6. The sun is a tight disc with a wide, faint glow,
// added only when u_sun is 1.
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform int u_sun;
out vec4 frag;
void main() {
  vec4 far = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_eye);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(u_horizon, u_zenith, pow(clamp(up, 0.0, 1.0), 0.55)) : mix(u_horizon, u_ground, clamp(-up * 6.0, 0.0, 1.0));
  if (u_sun == 1) {
    float s = max(dot(dir, -u_sun_dir), 0.0);
    c += u_sun_color * (pow(s, 900.0) * 2.0 + pow(s, 24.0) * 0.18);
  }
  frag = vec4(c, 1.0);
}
)";

// Outlines: the silhouette pushed out by a fixed number of pixels, drawn behind the body.
inline constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform vec3 u_center;
uniform vec2 u_viewport;
uniform float u_width;
void main() {
  vec3 dir = a_pos - u_center;
  dir = length(dir) > 0.0 ? normalize(dir) : vec3(0.0, 1.0, 0.0);
  vec4 c0 = u_view_proj * u_model * vec4(a_pos, 1.0);
  vec4 c1 = u_view_proj * u_model * vec4(a_pos + dir * 0.05, 1.0);
  vec2 s0 = c0.xy / c0.w, s1 = c1.xy / c1.w;
  vec2 d = s1 - s0;
  d = length(d) > 1e-6 ? normalize(d * u_viewport) / u_viewport : vec2(0.0);
  c0.xy += d * u_width * 2.0 * c0.w;
  gl_Position = c0;
}
)";
// One flat colour without light or fog; its alpha shows only when blending is on.
inline constexpr const char* kOutlineFragment = R"(
uniform vec4 u_color;
out vec4 frag;
void main() { frag = u_color; }
)";

// Particles and ribbons: camera-facing quads (corner offsets in view space) or prebuilt strips.
inline constexpr const char* kParticleVertex = R"(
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
// Corners are expected to run from -0.5 to 0.5, so doubling them puts the edge at 1. A disc is
// solid up to a corner length of 0.125 and gone at 0.5; at 0.25 its alpha is about 0.74. Ribbons
// fade only across their width, from 0.3 to 0.5 on either side of the middle. Other shapes keep
// the vertex alpha.
inline constexpr const char* kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
uniform int u_shape;  // 0 soft disc, 1 hard square, 2 ribbon
uniform vec3 u_fog_color;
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

}  // namespace render::detail
