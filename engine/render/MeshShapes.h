#pragma once
// Procedural meshes. Every shape is centred on its bounding box (the
// heightfield on its grid; heights are kept as given) and has outward
// normals and winding that matches them. Round shapes take an axis: the
// default y stands a cylinder up; x lays it on its side like a wheel.
//
//   box        size (x, y, z); one quad per face, texture 0..1 per face
//   plane      size (x, z) on y = 0, facing up, segments per side; texture 0..1
//   quad       size (x, y) on z = 0, facing −z (towards a camera looking along +z)
//   sphere     radius, segments around, rings pole to pole
//   cylinder   radius, height, segments; capped
//   cone       radius (base), height, segments; capped base, apex at +height/2
//   capsule    radius, height (total, with the round ends), segments, rings per end
//   torus      radius (centre of the tube), tube radius, segments around, sides around the tube
//   ramp       size (x, y, z): a wedge whose top rises from y = −y/2 at z = −z/2
//              to y = +y/2 at z = +z/2 (drive up it along +z)
//   heightfield columns × rows heights (row-major, rows along z), spread over size (x, z)
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace fw {

enum class MeshAxis { X, Y, Z };

class MeshShapes {
 public:
  // Limits applied to segment counts (smaller or larger values are clamped).
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 256;

  static std::shared_ptr<Mesh> box(const glm::vec3& size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> plane(const glm::vec2& size = glm::vec2(10.0f), glm::ivec2 segments = glm::ivec2(10));
  static std::shared_ptr<Mesh> quad(const glm::vec2& size = glm::vec2(1.0f));
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                        MeshAxis axis = MeshAxis::Y);
  static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.0f, int segments = 24,
                                    MeshAxis axis = MeshAxis::Y);
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8,
                                       MeshAxis axis = MeshAxis::Y);
  static std::shared_ptr<Mesh> torus(float radius = 0.5f, float tube = 0.15f, int segments = 32, int sides = 12,
                                     MeshAxis axis = MeshAxis::Y);
  static std::shared_ptr<Mesh> ramp(const glm::vec3& size = glm::vec3(1.0f, 1.0f, 2.0f));
  // `heights` holds columns × rows values; a shorter list is padded with 0
  // (and logged by the caller that knows the source). Needs 2 × 2 at least.
  static std::shared_ptr<Mesh> heightfield(const std::vector<float>& heights, int columns, int rows,
                                           const glm::vec2& size, float heightScale = 1.0f);
  // The same heightfield from every `step`th sample along each side (and the
  // last one, so corners and the sides' ends stay the full grid's), with the
  // full grid's normals and texture coordinates at the kept samples. A
  // `skirtDepth` above 0 hangs a wall that many metres under the border, so
  // tiles drawn at different steps show no slit where they meet.
  static std::shared_ptr<Mesh> heightfieldLevel(const std::vector<float>& heights, int columns, int rows,
                                                const glm::vec2& size, float heightScale, int step, float skirtDepth);
  // The largest height gap (m, scaled) between the full heightfield and its
  // level of every `step`th sample, over all the full grid's samples.
  static float heightfieldError(const std::vector<float>& heights, int columns, int rows, float heightScale, int step);
};

}  // namespace fw
