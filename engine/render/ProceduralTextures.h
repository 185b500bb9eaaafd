#pragma once
// Textures made from a few numbers instead of image files.
//
//   checker  `cells` × `cells` squares of two colours; optional grout lines
//            of `lineWidth` (fraction of a cell) in a third colour
//   grid     a background with lines every 1/cells of the image
//   noise    smooth value noise between two colours, `scale` blobs across, tiling
//   disc     a soft round spot, white with alpha falling to the edge (particles)
#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace fw {

class ProceduralTextures {
 public:
  static std::shared_ptr<Texture2D> checker(int size, int cells, const Color& a, const Color& b,
                                            const Color& line = Color::clear(), float lineWidth = 0.0f);
  static std::shared_ptr<Texture2D> grid(int size, int cells, const Color& background, const Color& line,
                                         float lineWidth = 0.04f);
  static std::shared_ptr<Texture2D> noise(int size, float scale, const Color& a, const Color& b,
                                          std::uint32_t seed = 1);
  static std::shared_ptr<Texture2D> disc(int size = 64, float softness = 0.6f);
  // A 1 × 1 texture of one colour.
  static std::shared_ptr<Texture2D> solid(const Color& c);
};

}  // namespace fw
