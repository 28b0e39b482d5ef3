#include "render/procedural_textures.hpp"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace render {
namespace {

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float hash01(int x, int y, std::uint32_t seed) {
  const std::uint32_t h = hash(static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U ^ seed);
  return static_cast<float>(h & 0xFFFFFFU) / static_cast<float>(0xFFFFFF);
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

/// Value noise that wraps every `period` cells, so tiles join without seams.
float noise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
  auto at = [&](int ix, int iy) {
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    return hash01(ix, iy, seed);
  };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

/// Fractal noise over the unit tile (u, v in 0..1), wrapping at the edges.
float fbm(float u, float v, int base_period, int octaves, std::uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  int period = base_period;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + static_cast<std::uint32_t>(o) * 101U);
    total += amplitude;
    amplitude *= 0.5f;
    period *= 2;
  }
  return sum / total;
}

/// Distance (in tile units) to the nearest multiple of `step`.
float seam(float t, float step) {
  const float f = t / step - std::floor(t / step);
  return std::min(f, 1.0f - f) * step;
}

struct Texel {
  float brightness = 1.0f;  // multiplier, 1 = the material's colour
  float flat = 1.0f;        // 1 flat surface, 0 deep groove
};

Texel planks(float u, float v) {
  // Eight boards across, each with its own shade and staggered butt joints.
  const float boards = 8.0f;
  const int board = static_cast<int>(std::floor(u * boards));
  const float shade = 0.86f + 0.22f * hash01(board, 0, 11);
  const float offset = hash01(board, 1, 12);
  const float along = v + offset;
  const float joint = seam(along, 1.0f);
  const float grain = fbm(u * 0.5f, v * 4.0f, 8, 3, 13 + static_cast<std::uint32_t>(board));
  const float streak = 0.5f + 0.5f * std::sin((u * boards - static_cast<float>(board)) * 20.0f + grain * 6.0f);
  Texel t;
  t.brightness = shade * (0.9f + 0.1f * streak) * (0.92f + 0.16f * grain);
  const float gap = std::min(seam(u, 1.0f / boards) * 256.0f, joint * 256.0f);
  t.flat = std::clamp(gap / 2.0f, 0.0f, 1.0f);
  return t;
}

Texel slabs(float u, float v) {
  // Two by two poured slabs with saw-cut joints, stains and a fine aggregate.
  const int sx = static_cast<int>(std::floor(u * 2.0f)), sy = static_cast<int>(std::floor(v * 2.0f));
  const float shade = 0.92f + 0.12f * hash01(sx, sy, 21);
  const float stain = fbm(u, v, 4, 4, 22);
  const float grit = hash01(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 23);
  Texel t;
  t.brightness = shade * (0.88f + 0.2f * stain) * (0.97f + 0.06f * grit);
  const float gap = std::min(seam(u, 0.5f), seam(v, 0.5f)) * 256.0f;
  t.flat = std::clamp(gap / 1.5f, 0.0f, 1.0f);
  return t;
}

Texel corrugated(float u, float v) {
  // Ridged sheet metal: the ridges run along v; streaks of rust run down the sheet.
  const float ridge = 0.5f + 0.5f * std::cos(u * 2.0f * 3.14159265f * 8.0f);
  const float streaks = fbm(u * 4.0f, v * 0.5f, 4, 3, 31);
  Texel t;
  t.brightness = (0.8f + 0.3f * ridge) * (0.9f + 0.15f * streaks);
  t.flat = 0.55f + 0.45f * ridge;
  return t;
}

Texel hazard(float u, float v) {
  // Diagonal warning stripes: the material's colour and near-black, scuffed.
  const float d = u + v;
  const bool dark = std::fmod(d * 4.0f, 1.0f) < 0.5f;
  const float wear = fbm(u, v, 8, 3, 41);
  Texel t;
  t.brightness = dark ? 0.12f + 0.1f * wear : 0.95f + 0.1f * wear;
  t.flat = 1.0f;
  return t;
}

Texel grating(float u, float v) {
  // Steel bar grating: bearing bars every 1/16 of a tile, cross rods every 1/4.
  const float bar = seam(u, 1.0f / 16.0f) * 256.0f;
  const float rod = seam(v, 1.0f / 4.0f) * 256.0f;
  const bool on_bar = bar < 2.5f, on_rod = rod < 2.0f;
  Texel t;
  t.brightness = on_bar || on_rod ? 1.05f : 0.35f;
  t.flat = on_bar || on_rod ? 1.0f : 0.15f;
  return t;
}

Texel bricks(float u, float v) {
  // Sun-dried blocks: eight courses per tile, running bond, each block its own shade.
  const float courses = 8.0f;
  const int course = static_cast<int>(std::floor(v * courses));
  const float shifted = u + (course % 2 ? 0.125f : 0.0f);
  const int block = static_cast<int>(std::floor(shifted * 4.0f));
  const float shade = 0.85f + 0.2f * hash01(block, course, 51);
  const float grain = fbm(u * 2.0f, v * 2.0f, 8, 3, 52);
  Texel t;
  t.brightness = shade * (0.9f + 0.15f * grain);
  const float mortar = std::min(seam(v, 1.0f / courses), seam(shifted, 0.25f)) * 256.0f;
  t.flat = std::clamp(mortar / 2.5f, 0.0f, 1.0f);
  if (t.flat < 1.0f) t.brightness *= 0.85f + 0.15f * t.flat;
  return t;
}

Texel plaster(float u, float v) {
  // Hand-laid render: broad soft blotches, faint trowel marks, a few cracks.
  const float blotch = fbm(u, v, 3, 5, 61);
  const float trowel = fbm(u * 3.0f + v, v * 0.7f, 6, 2, 62);
  Texel t;
  t.brightness = 0.86f + 0.24f * blotch + 0.06f * trowel;
  const float crack = std::abs(fbm(u, v, 5, 4, 63) - 0.5f);
  t.flat = crack < 0.008f ? 0.4f : 1.0f;
  return t;
}

Texel sand(float u, float v) {
  // Fine grain over soft wind-blown swells.
  const float swell = fbm(u + 0.3f * fbm(u, v, 2, 2, 71), v, 2, 4, 72);
  const float grain = hash01(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 73);
  Texel t;
  t.brightness = (0.82f + 0.3f * swell) * (0.88f + 0.24f * grain);
  t.flat = 1.0f;
  return t;
}

Texel ripples(float u, float v) {
  // Wind or water ripples: wavy parallel crests.
  const float warp = fbm(u, v, 3, 3, 81);
  const float wave = 0.5f + 0.5f * std::sin((v * 10.0f + warp * 2.5f) * 2.0f * 3.14159265f);
  Texel t;
  t.brightness = 0.88f + 0.18f * wave;
  t.flat = 0.75f + 0.25f * wave;
  return t;
}

struct PatternRecipe {
  std::string_view name;
  Texel (*texel)(float, float);
  float world_size;
};

constexpr PatternRecipe kPatterns[] = {
    {"planks", planks, 2.0f},   {"slabs", slabs, 3.0f},     {"corrugated", corrugated, 1.0f},
    {"hazard", hazard, 1.0f},   {"grating", grating, 1.0f}, {"bricks", bricks, 2.0f},
    {"plaster", plaster, 4.0f}, {"sand", sand, 4.0f},       {"ripples", ripples, 3.0f},
};

std::uint8_t encode(float brightness) {
  return static_cast<std::uint8_t>(std::clamp(brightness / 1.25f * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

TextureImage make_pattern_texture(std::string_view pattern, int size) {
  TextureImage image;
  const PatternRecipe* recipe = nullptr;
  for (const auto& p : kPatterns)
    if (p.name == pattern) recipe = &p;
  if (!recipe || size <= 0) return image;
  image.width = image.height = size;
  image.world_size = recipe->world_size;
  image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const Texel t = recipe->texel(u, v);
      const float b = t.brightness * (0.75f + 0.25f * t.flat);
      std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
      px[0] = px[1] = px[2] = encode(b);
      px[3] = static_cast<std::uint8_t>(std::clamp(t.flat * 255.0f + 0.5f, 0.0f, 255.0f));
    }
  }
  return image;
}

}  // namespace render
