#include "engine/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace fw {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();
constexpr float kPi = glm::pi<float>();

// `lo` lets a caller go below the usual minimum where fewer steps still make a shape, as with the
// single cell of a plane.
int clampSegments(int n, int lo = MeshShapes::kMinSegments) { return std::clamp(n, lo, MeshShapes::kMaxSegments); }
// Zero, negative, infinite and NaN sizes all give the fallback.
float positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

// Collects vertices and triangles. Triangles are turned to face the way the
// normals of their corners point, so every shape gets consistent winding
// whatever order its loops visit the corners in; degenerate ones are dropped.
struct Builder {
  std::vector<glm::vec3> pos;
  std::vector<glm::vec3> nrm;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> idx;

  // Pushes to all three arrays together, so one index is valid in each of them; the returned index
  // is what triangle() expects.
  std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
    pos.push_back(p);
    nrm.push_back(n);
    uv.push_back(t);
    return static_cast<std::uint32_t>(pos.size() - 1);
  }

  // Reads the positions and normals of its corners, so all three must have been added through
  // vertex() first.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 ab = pos[b] - pos[a], ac = pos[c] - pos[a], bc = pos[c] - pos[b];
    glm::vec3 face = glm::cross(ab, ac);
    // Degenerate: two corners (nearly) on one point, as at a pole, or all
    // three on one line.
    float e0 = glm::dot(ab, ab), e1 = glm::dot(ac, ac), e2 = glm::dot(bc, bc);
    float longest = std::max(e0, std::max(e1, e2));
    // The limits are relative to the triangle's own size, so tiny shapes are not dropped. On
    // squared lengths, 1e-10 means an edge 100000 times shorter than the longest; `<=` also
    // catches three equal points, where both sides are 0.
    if (std::min(e0, std::min(e1, e2)) <= 1e-10f * longest) return;
    // The squared cross product is e0 · e1 · sin² of the angle at a, so this drops triangles whose
    // angle there has a sine of 1e-5 or less.
    if (glm::dot(face, face) <= 1e-10f * e0 * e1) return;
    glm::vec3 n = nrm[a] + nrm[b] + nrm[c];
    // A negative dot product means the face points against its summed corner normals; swapping two
    // corners reverses it.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
  }

  // Corners go around the edge and the split runs from a to c. Each half is tested by itself, so a
  // quad with two corners on one point still leaves one triangle.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A flat quad from four corners in order around it, with one normal.
  void flatQuad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                const glm::vec3& n) {
    std::uint32_t a = vertex(p0, n, {0, 0});
    std::uint32_t b = vertex(p1, n, {1, 0});
    std::uint32_t c = vertex(p2, n, {1, 1});
    std::uint32_t d = vertex(p3, n, {0, 1});
    quad(a, b, c, d);
  }

  // A (columns + 1) × (rows + 1) grid of vertices from `f(u, v)` (u, v in 0..1).
  template <typename F>
  void grid(int columns, int rows, F f) {
    // Indices are offset by the vertices already present, so a grid can follow other parts in the
    // same Builder.
    std::uint32_t base = static_cast<std::uint32_t>(pos.size());
    for (int j = 0; j <= rows; ++j) {
      // The loops include both ends, so a closed shape gets a second column at u = 1 on top of the
      // one at u = 0. Sharing it would make the texture run backwards across the last cell.
      for (int i = 0; i <= columns; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(columns);
        float v = static_cast<float>(j) / static_cast<float>(rows);
        glm::vec3 p, n;
        f(u, v, p, n);
        vertex(p, n, {u, v});
      }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(columns + 1);
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        std::uint32_t a = base + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
        // With 2 columns and 1 row the stride is 3, and the first cell is (0, 1, 4, 3), the second
        // (1, 2, 5, 4).
        quad(a, a + 1, a + 1 + stride, a + stride);
      }
    }
  }

  // A flat disc (cap) at height y along the local y axis, normal ±y.
  void disc(float radius, float y, int segments, float normalY) {
    glm::vec3 n(0.0f, normalY, 0.0f);
    std::uint32_t centre = vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(pos.size());
    for (int i = 0; i <= segments; ++i) {
      float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i)
      triangle(centre, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i) + 1);
  }

  void orient(MeshAxis axis) {
    if (axis == MeshAxis::Y) return;
    // Proper rotations taking +y to the wanted axis (winding is kept).
    auto turn = [axis](const glm::vec3& v) {
      return axis == MeshAxis::X ? glm::vec3(v.y, -v.x, v.z) : glm::vec3(v.x, -v.z, v.y);
    };
    // Positions and normals must turn together, or lighting would no longer match the surface. For
    // X, (0, 1, 0) becomes (1, 0, 0); for Z it becomes (0, 0, 1).
    for (glm::vec3& p : pos) p = turn(p);
    for (glm::vec3& n : nrm) n = turn(n);
  }

  // Moves the arrays out, so it is the last call on a Builder. setVertices() also computes the
  // mesh's bounds.
  std::shared_ptr<Mesh> finish(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->setVertices(std::move(pos));
    mesh->setNormals(std::move(nrm));
    mesh->setUV(std::move(uv));
    mesh->setTriangles(std::move(idx));
    return mesh;
  }
};

}  // namespace

// Every face has four vertices of its own, 24 in all, so normals stay flat and each face shows the
// whole 0..1 texture range.
std::shared_ptr<Mesh> MeshShapes::box(const glm::vec3& sizeIn) {
  glm::vec3 h(positive(sizeIn.x, 1.0f) * 0.5f, positive(sizeIn.y, 1.0f) * 0.5f, positive(sizeIn.z, 1.0f) * 0.5f);
  Builder b;
  // Each face: corners around it, seen from outside, starting bottom-left.
  b.flatQuad({h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {1, 0, 0});
  b.flatQuad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-1, 0, 0});
  b.flatQuad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
  b.flatQuad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, -1, 0});
  b.flatQuad({h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {0, 0, 1});
  b.flatQuad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 0, -1});
  return b.finish("box");
}

std::shared_ptr<Mesh> MeshShapes::plane(const glm::vec2& sizeIn, glm::ivec2 segments) {
  glm::vec2 size(positive(sizeIn.x, 10.0f), positive(sizeIn.y, 10.0f));
  int sx = clampSegments(segments.x, 1);
  int sz = clampSegments(segments.y, 1);
  Builder b;
  b.grid(sx, sz, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    // Shifting u and v by a half centres the plane: with a width of 10, u = 0 gives x = -5 and u =
    // 1 gives x = 5.
    p = {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y};
    n = {0.0f, 1.0f, 0.0f};
  });
  return b.finish("plane");
}

std::shared_ptr<Mesh> MeshShapes::quad(const glm::vec2& sizeIn) {
  glm::vec2 h(positive(sizeIn.x, 1.0f) * 0.5f, positive(sizeIn.y, 1.0f) * 0.5f);
  Builder b;
  // One-sided: the normal, and so the winding, faces -z.
  b.flatQuad({-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {0, 0, -1});
  return b.finish("quad");
}

std::shared_ptr<Mesh> MeshShapes::sphere(float radius, int segments, int rings) {
  radius = positive(radius, 0.5f);
  segments = clampSegments(segments);
  // Two rings are the least that put a row between the poles; with one, all vertices would lie on
  // the poles.
  rings = clampSegments(rings, 2);
  Builder b;
  b.grid(segments, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = v * kPi;  // from the bottom pole (v = 0) to the top
    float phi = u * kTwoPi;
    // In the two pole rows all vertices share (nearly) one point but keep their own u. Each cell
    // there loses its zero-width triangle in triangle() and keeps the other.
    n = {std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = n * radius;
  });
  return b.finish("sphere");
}

std::shared_ptr<Mesh> MeshShapes::cylinder(float radius, float height, int segments, MeshAxis axis) {
  radius = positive(radius, 0.5f);
  height = positive(height, 2.0f);
  segments = clampSegments(segments);
  float h = height * 0.5f;
  Builder b;
  // The wall needs just one row, with v taking y from -h to h. Its normals are horizontal; the
  // caps add separate vertices.
  b.grid(segments, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float a = u * kTwoPi;
    n = {std::cos(a), 0.0f, std::sin(a)};
    p = {radius * n.x, -h + v * height, radius * n.z};
  });
  b.disc(radius, h, segments, 1.0f);
  b.disc(radius, -h, segments, -1.0f);
  b.orient(axis);
  return b.finish("cylinder");
}

std::shared_ptr<Mesh> MeshShapes::cone(float radius, float height, int segments, MeshAxis axis) {
  radius = positive(radius, 0.5f);
  height = positive(height, 1.0f);
  segments = clampSegments(segments);
  float h = height * 0.5f;
  // Side normals lean up by the slope: (cos a · height, radius, sin a · height), normalised.
  auto sideNormal = [&](float a) {
    // The side runs from rim to apex as (-radius, height) in its upright plane; (height, radius)
    // is perpendicular to that, as the dot product is 0.
    return glm::normalize(glm::vec3(std::cos(a) * height, radius, std::sin(a) * height));
  };
  Builder b;
  std::uint32_t ring = static_cast<std::uint32_t>(b.pos.size());
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(segments);
    float a = u * kTwoPi;
    b.vertex({radius * std::cos(a), -h, radius * std::sin(a)}, sideNormal(a), {u, 0.0f});
  }
  // The tip has no single normal, so each segment gets its own apex vertex with the normal and u
  // of its middle. With 4 segments, the first apex normal is taken at 45 degrees.
  for (int i = 0; i < segments; ++i) {
    float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    std::uint32_t apex = b.vertex({0.0f, h, 0.0f}, sideNormal(u * kTwoPi), {u, 1.0f});
    b.triangle(ring + static_cast<std::uint32_t>(i), ring + static_cast<std::uint32_t>(i) + 1, apex);
  }
  b.disc(radius, -h, segments, -1.0f);
  b.orient(axis);
  return b.finish("cone");
}

std::shared_ptr<Mesh> MeshShapes::capsule(float radius, float height, int segments, int rings, MeshAxis axis) {
  radius = positive(radius, 0.5f);
  // Height covers both round ends, so it is at least the diameter: radius 0.5 and height 0.6 gives
  // height 1, no straight part, and a plain sphere. The two equator rows then coincide and their
  // band is dropped as degenerate.
  height = std::max(positive(height, 2.0f), 2.0f * radius);
  segments = clampSegments(segments);
  rings = clampSegments(rings, 1);
  const float half = height * 0.5f - radius;  // half length of the straight part
  // Rows 0..rings: the bottom end from its pole to the equator; rows
  // rings+1..2·rings+1: the top end from the equator to its pole.
  const int rows = 2 * rings + 1;
  Builder b;
  b.grid(segments, rows, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    // Turns v back into its whole row number; rounding absorbs the float error of the division in
    // grid(). With rings = 2 there are rows 0 to 5, at latitudes -90, -45, 0, then 0, 45, 90
    // degrees.
    int row = static_cast<int>(std::lround(v * static_cast<float>(rows)));
    bool top = row > rings;
    int k = top ? row - rings - 1 : row;  // 0..rings within its end
    float lat = top ? (static_cast<float>(k) / static_cast<float>(rings)) * (kPi * 0.5f)
                    : -kPi * 0.5f + (static_cast<float>(k) / static_cast<float>(rings)) * (kPi * 0.5f);
    float phi = u * kTwoPi;
    n = {std::cos(lat) * std::cos(phi), std::sin(lat), std::cos(lat) * std::sin(phi)};
    // Both ends are halves of one sphere moved apart by `half`; the band between the two equator
    // rows forms the straight wall.
    p = n * radius + glm::vec3(0.0f, top ? half : -half, 0.0f);
  });
  b.orient(axis);
  return b.finish("capsule");
}

std::shared_ptr<Mesh> MeshShapes::torus(float radius, float tube, int segments, int sides, MeshAxis axis) {
  radius = positive(radius, 0.5f);
  tube = positive(tube, 0.15f);
  segments = clampSegments(segments);
  sides = clampSegments(sides);
  Builder b;
  b.grid(segments, sides, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float a = u * kTwoPi;
    float t = v * kTwoPi;
    glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
    // t goes around the tube: 0 points away from the ring's centre, a quarter turn points up.
    // `radius` reaches the middle of the tube, so the outer edge lies at radius + tube.
    n = out * std::cos(t) + glm::vec3(0.0f, std::sin(t), 0.0f);
    p = out * radius + n * tube;
  });
  b.orient(axis);
  return b.finish("torus");
}

std::shared_ptr<Mesh> MeshShapes::ramp(const glm::vec3& sizeIn) {
  glm::vec3 h(positive(sizeIn.x, 1.0f) * 0.5f, positive(sizeIn.y, 1.0f) * 0.5f, positive(sizeIn.z, 2.0f) * 0.5f);
  Builder b;
  // The slope rises towards +z along (0, 2·h.y, 2·h.z), and this vector is perpendicular to it.
  // Size (1, 1, 2) gives (0, 2, -1) before normalising.
  glm::vec3 slopeNormal = glm::normalize(glm::vec3(0.0f, 2.0f * h.z, -2.0f * h.y));
  // Bottom, high end, slope.
  b.flatQuad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, -1, 0});
  b.flatQuad({h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {0, 0, 1});
  b.flatQuad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, slopeNormal);
  // The two triangular sides.
  for (float sx : {-1.0f, 1.0f}) {
    glm::vec3 n(sx, 0.0f, 0.0f);
    std::uint32_t a = b.vertex({sx * h.x, -h.y, -h.z}, n, {0, 0});
    std::uint32_t c = b.vertex({sx * h.x, -h.y, h.z}, n, {1, 0});
    std::uint32_t d = b.vertex({sx * h.x, h.y, h.z}, n, {1, 1});
    // Both sides pass their corners in the same order, which faces -x; triangle() turns the +x one
    // round by its normal.
    b.triangle(a, c, d);
  }
  return b.finish("ramp");
}

namespace {

// A heightfield's samples as the shapes read them: indices clamped to the
// grid, missing or non-finite heights 0, heights scaled.
struct HeightGrid {
  const std::vector<float>& heights;
  int columns;
  int rows;
  float heightScale;

  float at(int c, int r) const {
    c = std::clamp(c, 0, columns - 1);
    r = std::clamp(r, 0, rows - 1);
    std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
    float v = i < heights.size() ? heights[i] : 0.0f;
    return std::isfinite(v) ? v * heightScale : 0.0f;
  }
};

// The sample indices a grid of every `step`th sample keeps along a side of
// `count` samples: 0, step, 2 step, ... and always the last one, so the
// corners and the sides' ends are the full grid's.
std::vector<int> keptSamples(int count, int step) {
  std::vector<int> kept;
  for (int i = 0; i < count - 1; i += step) kept.push_back(i);
  kept.push_back(count - 1);
  return kept;
}

}  // namespace

std::shared_ptr<Mesh> MeshShapes::heightfield(const std::vector<float>& heights, int columns, int rows,
                                              const glm::vec2& sizeIn, float heightScale) {
  return heightfieldLevel(heights, columns, rows, sizeIn, heightScale, 1, 0.0f);
}

std::shared_ptr<Mesh> MeshShapes::heightfieldLevel(const std::vector<float>& heights, int columns, int rows,
                                                   const glm::vec2& sizeIn, float heightScale, int step,
                                                   float skirtDepth) {
  columns = std::clamp(columns, 2, 4096);
  rows = std::clamp(rows, 2, 4096);
  step = std::clamp(step, 1, 4096);
  glm::vec2 size(positive(sizeIn.x, 1.0f), positive(sizeIn.y, 1.0f));
  if (!std::isfinite(heightScale)) heightScale = 1.0f;
  const HeightGrid grid{heights, columns, rows, heightScale};
  auto height = [&](int c, int r) { return grid.at(c, r); };
  const float dx = size.x / static_cast<float>(columns - 1);
  const float dz = size.y / static_cast<float>(rows - 1);
  const std::vector<int> cs = keptSamples(columns, step);
  const std::vector<int> rs = keptSamples(rows, step);
  Builder b;
  // The kept samples with the full grid's normals (central differences,
  // one-sided at the border), so a coarse level shades like the full one.
  for (int r : rs) {
    for (int c : cs) {
      const float u = static_cast<float>(c) / static_cast<float>(columns - 1);
      const float v = static_cast<float>(r) / static_cast<float>(rows - 1);
      const glm::vec3 p = {(u - 0.5f) * size.x, height(c, r), (v - 0.5f) * size.y};
      float sx = (height(c + 1, r) - height(c - 1, r)) /
                 (dx * static_cast<float>(std::min(c + 1, columns - 1) - std::max(c - 1, 0)));
      float sz = (height(c, r + 1) - height(c, r - 1)) /
                 (dz * static_cast<float>(std::min(r + 1, rows - 1) - std::max(r - 1, 0)));
      b.vertex(p, glm::normalize(glm::vec3(-sx, 1.0f, -sz)), {u, v});
    }
  }
  const auto stride = static_cast<std::uint32_t>(cs.size());
  for (std::size_t j = 0; j + 1 < rs.size(); ++j) {
    for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
      b.quad(a, a + 1, a + 1 + stride, a + stride);
    }
  }
  if (skirtDepth > 0.0f && std::isfinite(skirtDepth)) {
    // A wall hanging `skirtDepth` m under each border, both faces drawn: it
    // fills the slit where a neighbouring tile drawn at another level meets
    // this one at a different height.
    std::vector<std::uint32_t> ring;
    const auto cols = static_cast<std::uint32_t>(cs.size());
    const auto rowsKept = static_cast<std::uint32_t>(rs.size());
    for (std::uint32_t i = 0; i < cols; ++i) ring.push_back(i);
    for (std::uint32_t j = 1; j < rowsKept; ++j) ring.push_back(j * stride + cols - 1);
    for (std::uint32_t i = cols - 1; i-- > 0;) ring.push_back((rowsKept - 1) * stride + i);
    for (std::uint32_t j = rowsKept - 1; j-- > 0;) ring.push_back(j * stride);
    std::vector<std::uint32_t> low;
    for (std::uint32_t top : ring) {
      const glm::vec3 p = b.pos[top] - glm::vec3(0.0f, skirtDepth, 0.0f);
      low.push_back(b.vertex(p, b.nrm[top], b.uv[top]));
    }
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
      const std::uint32_t t0 = ring[k], t1 = ring[k + 1], l0 = low[k], l1 = low[k + 1];
      if (t0 == t1) continue;
      b.idx.insert(b.idx.end(), {t0, t1, l1, t0, l1, l0, t0, l1, t1, t0, l0, l1});
    }
  }
  return b.finish("heightfield");
}

float MeshShapes::heightfieldError(const std::vector<float>& heights, int columns, int rows, float heightScale,
                                   int step) {
  columns = std::clamp(columns, 2, 4096);
  rows = std::clamp(rows, 2, 4096);
  step = std::clamp(step, 1, 4096);
  if (!std::isfinite(heightScale)) heightScale = 1.0f;
  const HeightGrid grid{heights, columns, rows, heightScale};
  const std::vector<int> cs = keptSamples(columns, step);
  const std::vector<int> rs = keptSamples(rows, step);
  float worst = 0.0f;
  // Each coarse cell is split along the same diagonal as the full grid's
  // cells (from its low corner to its high one); every full sample inside
  // is compared with the coarse triangle over it.
  for (std::size_t j = 0; j + 1 < rs.size(); ++j) {
    for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
      const int c0 = cs[i], c1 = cs[i + 1], r0 = rs[j], r1 = rs[j + 1];
      const float ha = grid.at(c0, r0), hb = grid.at(c1, r0), hc = grid.at(c1, r1), hd = grid.at(c0, r1);
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          const float fu = static_cast<float>(c - c0) / static_cast<float>(c1 - c0);
          const float fv = static_cast<float>(r - r0) / static_cast<float>(r1 - r0);
          const float coarse = fu >= fv ? ha + fu * (hb - ha) + fv * (hc - hb) : ha + fv * (hd - ha) + fu * (hc - hd);
          worst = std::max(worst, std::abs(grid.at(c, r) - coarse));
        }
      }
    }
  }
  return worst;
}

}  // namespace fw
