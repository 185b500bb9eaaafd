/*
 * Paints textures texel by texel from a few numbers and returns each as a new, named Texture2D.
 * Sizes and shape parameters are clamped first, and non-finite floats replaced, so the loops need
 * no further checks. Texels are sampled at their centres, hence the added 0.5, and the same
 * arguments give the same image.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fw {

namespace {

int cleanSize(int size) { return std::clamp(size, 1, 4096); }

// Mixes lattice coordinates and seed with wrapping unsigned arithmetic, then maps the low 24 bits
// to 0..1, both ends included.
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Flat at both ends (0.25 gives about 0.16, 0.5 stays 0.5), which hides creases where lattice
// cells meet.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

std::shared_ptr<Texture2D> ProceduralTextures::checker(int size, int cells, const Color& a, const Color& b,
                                                       const Color& line, float lineWidth) {
  size = cleanSize(size);
  cells = std::clamp(cells, 1, size);
  lineWidth = std::clamp(std::isfinite(lineWidth) ? lineWidth : 0.0f, 0.0f, 0.5f);
  auto tex = std::make_shared<Texture2D>(size, size);
  // May be fractional: size 100 with 3 cells gives 33.33 texels, so squares can differ by a texel.
  const float cell = static_cast<float>(size) / static_cast<float>(cells);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float fx = (static_cast<float>(x) + 0.5f) / cell;
      float fy = (static_cast<float>(y) + 0.5f) / cell;
      int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
      Color c = ((cx + cy) % 2 == 0) ? a : b;
      if (lineWidth > 0.0f) {
        float ux = fx - static_cast<float>(cx), uy = fy - static_cast<float>(cy);
        // Distance to the nearest side, in cell units. Each cell paints half the line: with
        // 32-texel cells, width 0.04 reaches 0.02, covering one texel on each side of the border.
        float edge = std::min(std::min(ux, 1.0f - ux), std::min(uy, 1.0f - uy));
        if (edge < lineWidth * 0.5f) c = Color::lerp(c, Color(line.r, line.g, line.b, 1.0f), line.a);
      }
      tex->setPixel(x, y, c);
    }
  }
  tex->name = "checker";
  return tex;
}

std::shared_ptr<Texture2D> ProceduralTextures::grid(int size, int cells, const Color& background, const Color& line,
                                                    float lineWidth) {
  // Equal square colours leave just the lines visible.
  return checker(size, cells, background, background, line, lineWidth);
}

std::shared_ptr<Texture2D> ProceduralTextures::noise(int size, float scale, const Color& a, const Color& b,
                                                     std::uint32_t seed) {
  size = cleanSize(size);
  int cells = std::clamp(static_cast<int>(std::lround(std::isfinite(scale) ? scale : 8.0f)), 1, size);
  auto tex = std::make_shared<Texture2D>(size, size);
  // Two octaves of value noise on lattices that wrap, so the texture tiles.
  auto octave = [&](float u, float v, int n, std::uint32_t s) {
    float fx = u * static_cast<float>(n), fy = v * static_cast<float>(n);
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = smooth(fx - static_cast<float>(x0)), ty = smooth(fy - static_cast<float>(y0));
    auto at = [&](int x, int y) {
      // Lattice point n wraps to 0, so the right and bottom edges continue into the left and top
      // ones.
      return hash01(static_cast<std::uint32_t>(((x % n) + n) % n), static_cast<std::uint32_t>(((y % n) + n) % n), s);
    };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      // The finer octave gets another seed so it does not repeat the coarse one. The weights add
      // up to 1, keeping t within 0..1.
      float t = octave(u, v, cells, seed) * 0.65f + octave(u, v, cells * 4, seed + 17u) * 0.35f;
      tex->setPixel(x, y, Color::lerp(a, b, t));
    }
  }
  tex->name = "noise";
  return tex;
}

std::shared_ptr<Texture2D> ProceduralTextures::disc(int size, float softness) {
  size = cleanSize(size);
  softness = std::clamp(std::isfinite(softness) ? softness : 0.6f, 0.01f, 1.0f);
  auto tex = std::make_shared<Texture2D>(size, size);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = (static_cast<float>(x) + 0.5f - half) / half;
      float dy = (static_cast<float>(y) + 0.5f - half) / half;
      float r = std::sqrt(dx * dx + dy * dy);
      // Full alpha inside radius 1 - softness, none from radius 1 outwards. At softness 0.6 the
      // spot is solid up to 0.4 and half transparent at 0.7.
      float alpha = std::clamp((1.0f - r) / softness, 0.0f, 1.0f);
      tex->setPixel(x, y, Color(1.0f, 1.0f, 1.0f, smooth(alpha)));
    }
  }
  // Clamping stops filtering at one edge from picking up texels of the opposite edge.
  tex->wrapMode = TextureWrapMode::Clamp;
  tex->name = "disc";
  return tex;
}

std::shared_ptr<Texture2D> ProceduralTextures::solid(const Color& c) {
  auto tex = std::make_shared<Texture2D>(1, 1, c);
  tex->filterMode = FilterMode::Point;
  tex->name = "solid";
  return tex;
}

}  // namespace fw
