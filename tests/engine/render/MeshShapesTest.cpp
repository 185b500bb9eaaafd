// Procedural meshes, mesh data and mesh descriptions from scene files.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

namespace fw::test {
namespace {

// Builds meshes from shape functions, scene descriptions and files, and checks them against
// numbers worked out from geometry. Each row of shapeCases pairs a builder with the counts, size
// and volume it must give, and one test runs all the rows, using signedVolume to show that closed
// shapes are wound outwards. The other tests cover odd sizes, faulty mesh data and the sharing of
// meshes and materials. Bad input meets two answers: the shape functions fall back to usable
// values, while RenderAssets throws a SpecError that says what was wrong.
struct ShapeCase {
  const char* name;
  // A function, not a finished mesh, so each shape is built inside the test, where a failure
  // carries the shape's name.
  std::function<std::shared_ptr<Mesh>()> make;
  std::size_t vertices;
  std::size_t indices;
  glm::vec3 size;  // of the bounds
  float volume;    // enclosed volume; 0 for open shapes
  // A fraction of the volume, not an absolute amount. Flat facets cut inside the true curve: a
  // 24-sided cylinder holds about 1.1% less than a round one, within its 2%.
  float volumeTolerance;
};

// Enclosed volume by the divergence theorem; positive when every triangle
// faces outwards.
float signedVolume(const Mesh& m) {
  // Each triangle forms a tetrahedron with the origin, and the triple product is six times its
  // signed volume. Over a closed surface the parts outside the shape cancel, wherever the origin
  // lies. An inside-out mesh gives a negative sum.
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  double sum = 0.0;
  for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
    sum += glm::dot(v[i[k]], glm::cross(v[i[k + 1]], v[i[k + 2]]));
  }
  return static_cast<float>(sum / 6.0);
}

const float kPi = 3.14159265f;

// Vertices repeat at texture seams and hard edges, so a 24 by 16 sphere has 25 · 17 of them. Its
// two pole rows need one triangle per segment instead of two: 24 · (2 · 16 − 2) = 720 triangles,
// which is 6 · 24 · 15 indices.
std::vector<ShapeCase> shapeCases() {
  return {
      {"box",
       [] {
         // Four corners for each of six faces make 24 vertices, because the faces cannot share
         // normals; two triangles a face make 36 indices.
         return MeshShapes::box({2, 1, 3});
       },
       24,
       36,
       {2, 1, 3},
       6.0f,
       1e-4f},
      {"plane",
       [] {
         // 4 by 2 cells have 5 · 3 = 15 corners and 8 · 6 = 48 indices.
         return MeshShapes::plane({4, 2}, {4, 2});
       },
       15,
       48,
       {4, 0, 2},
       0.0f,
       0.0f},
      {"quad",
       [] {
         return MeshShapes::quad({2, 1});
       },
       4,
       6,
       {2, 1, 0},
       0.0f,
       0.0f},
      {"sphere",
       [] { return MeshShapes::sphere(0.5f, 24, 16); },
       25 * 17,
       6 * 24 * 15,
       {1, 1, 1},
       4.0f / 3.0f * kPi * 0.125f,
       0.03f},
      {"cylinder",
       [] { return MeshShapes::cylinder(0.5f, 2.0f, 24); },
       50 + 52,
       144 + 144,
       {1, 2, 1},
       kPi * 0.25f * 2.0f,
       0.02f},
      {"cylinder on x",
       [] { return MeshShapes::cylinder(0.34f, 0.05f, 24, MeshAxis::X); },
       102,
       288,
       {0.05f, 0.68f, 0.68f},
       kPi * 0.34f * 0.34f * 0.05f,
       0.02f},
      {"cone",
       [] { return MeshShapes::cone(0.5f, 1.0f, 24); },
       25 + 24 + 26,
       72 + 72,
       {1, 1, 1},
       kPi * 0.25f / 3.0f,
       0.02f},
      {"capsule",
       [] { return MeshShapes::capsule(0.5f, 2.0f, 24, 8); },
       25 * 18,
       12 * 24 * 8,
       {1, 2, 1},
       kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f,
       0.03f},
      {"torus on z",
       [] { return MeshShapes::torus(0.5f, 0.15f, 32, 12, MeshAxis::Z); },
       33 * 13,
       32 * 12 * 6,
       {1.3f, 1.3f, 0.3f},
       2.0f * kPi * kPi * 0.5f * 0.15f * 0.15f,
       0.06f},  // 12 sides: a polygonal tube
      {"ramp",
       [] {
         // Two triangular sides and three rectangles: 2 · 3 + 3 · 4 = 18 vertices and 2 · 3 + 3 ·
         // 6 = 24 indices. The volume is half that of the 2 by 1 by 4 box.
         return MeshShapes::ramp({2, 1, 4});
       },
       18,
       24,
       {2, 1, 4},
       4.0f,
       1e-4f},
      {"heightfield",
       [] {
         // Two rows of three heights. The y size of 2 is the highest value less the lowest.
         return MeshShapes::heightfield({0, 1, 0, 0.5f, 2, 0.5f}, 3, 2, {4, 2});
       },
       6,
       12,
       {4, 2, 2},
       0.0f,
       0.0f},
  };
}

TEST(MeshShapesTest, CountsBoundsNormalsAndWinding) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Mesh> m = c.make();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->drawable()) << m->problem();
    EXPECT_EQ(m->vertexCount(), c.vertices);
    EXPECT_EQ(m->triangles().size(), c.indices);
    EXPECT_EQ(m->normals().size(), m->vertexCount());
    EXPECT_EQ(m->uv().size(), m->vertexCount());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m->bounds().size()[k], c.size[k], 1e-3f) << "axis " << k;
    // Wrapped in std::string so that the text is compared and not the pointers. A heightfield
    // keeps the heights it was given, so its bounds need not centre on the origin.
    if (c.name != std::string("heightfield")) {
      EXPECT_LT(glm::length(m->bounds().center), 1e-4f) << "shapes are centred on their bounds";
    }
    for (const glm::vec3& n : m->normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Every triangle faces the way its corners' normals point.
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& idx = m->triangles();
    for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
      // The cross product of two edges points out of the side the winding makes the front. Asking
      // for more than 0 also fails a triangle without area, so the sphere's poles must not contain
      // any.
      glm::vec3 face = glm::cross(v[idx[k + 1]] - v[idx[k]], v[idx[k + 2]] - v[idx[k]]);
      ASSERT_GT(glm::dot(face, n[idx[k]] + n[idx[k + 1]] + n[idx[k + 2]]), 0.0f)
          << "triangle " << k / 3 << " " << v[idx[k]].x << "," << v[idx[k]].y << "," << v[idx[k]].z << " n "
          << n[idx[k]].x << "," << n[idx[k]].y << "," << n[idx[k]].z << " face " << face.x << "," << face.y << ","
          << face.z;
    }
    if (c.volume > 0.0f) {
      EXPECT_NEAR(signedVolume(*m), c.volume, c.volume * c.volumeTolerance);
    }
  }
}

TEST(MeshShapesTest, HeightfieldKeepsItsHeightsAndTiltsAwayFromTheSlope) {
  // Heights rise along +x: every normal leans towards −x.
  std::vector<float> heights = {0, 2, 4, 0, 2, 4, 0, 2, 4};
  // The cells are 1 unit wide, and heights that rise by 2 are scaled by 0.5, so the slope is 1 in
  // 1.
  auto m = MeshShapes::heightfield(heights, 3, 3, {2, 2}, 0.5f);
  ASSERT_EQ(m->vertexCount(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(m->vertices()[i].y, heights[i] * 0.5f, 1e-5f);
    // Holds for the border vertices too, which have a neighbour on one side only.
    EXPECT_NEAR(m->normals()[i].x, -std::sqrt(0.5f), 1e-4f) << i;  // 1 m up per metre: 45°
    EXPECT_NEAR(m->normals()[i].z, 0.0f, 1e-5f);
  }
  EXPECT_NEAR(m->vertices()[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(m->vertices()[8].z, 1.0f, 1e-5f) << "rows run along +z";
}

TEST(MeshShapesTest, BadSizesAndCountsFallBackInsteadOfBreaking) {
  // A negative, a NaN and a zero size in one call: the mesh must still be drawable, and the −1
  // ends up as a width of 1.
  auto box = MeshShapes::box({-1, std::nanf(""), 0});
  EXPECT_TRUE(box->drawable());
  EXPECT_NEAR(box->bounds().size().x, 1.0f, 1e-5f);
  // One segment is raised to the minimum and 100000 rings are cut to the maximum. The count has
  // one more than each limit, for the seam and the second pole.
  auto sphere = MeshShapes::sphere(0.5f, 1, 100000);
  EXPECT_EQ(sphere->vertexCount(),
            static_cast<std::size_t>((MeshShapes::kMinSegments + 1) * (MeshShapes::kMaxSegments + 1)));
  auto field = MeshShapes::heightfield({1.0f}, 2, 2, {1, 1});
  EXPECT_EQ(field->vertexCount(), 4u) << "missing heights read as 0";
}

TEST(MeshShapesTest, MeshDataProblemsAreFound) {
  Mesh m("broken");
  m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.setTriangles({0, 1, 3});
  EXPECT_FALSE(m.drawable());
  EXPECT_NE(m.problem().find("index 3 past its 3 vertices"), std::string::npos) << m.problem();
  // A mesh without normals is accepted; the next step shows that a wrong number of them is not.
  m.setTriangles({0, 2, 1});
  EXPECT_TRUE(m.drawable());
  m.setNormals({{0, 0, 1}});
  EXPECT_NE(m.problem().find("1 normals for 3 vertices"), std::string::npos);
  // Replaces the single normal with one per vertex, which clears the problem.
  m.recalculateNormals();
  EXPECT_TRUE(m.drawable());
  EXPECT_NEAR(m.normals()[0].z, -1.0f, 1e-5f) << "(0,2,1) faces −z";
  std::uint64_t before = m.version();
  m.setUV({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_GT(m.version(), before) << "a change must reach the GPU copy";
}

TEST(MeshShapesTest, SceneDescriptionsBuildAndShareMeshes) {
  using nlohmann::json;
  auto a = RenderAssets::mesh(json::parse(R"({"shape": "cylinder", "radius": 0.34, "height": 0.05, "axis": "x"})"));
  // The first mesh is still held by a, and comparing shared pointers tests for the same object,
  // not for equal contents.
  auto b = RenderAssets::mesh(json::parse(R"({"shape": "cylinder", "radius": 0.34, "height": 0.05, "axis": "x"})"));
  EXPECT_EQ(a, b) << "equal descriptions share one mesh";
  // With the axis along x the round section lies in y and z, so the y size is the diameter, 2 ·
  // 0.34.
  EXPECT_NEAR(a->bounds().size().y, 0.68f, 1e-4f);
  EXPECT_EQ(RenderAssets::mesh(json("box"))->vertexCount(), 24u);

  auto data = RenderAssets::mesh(json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1]})"));
  ASSERT_TRUE(data->drawable());
  EXPECT_NEAR(data->normals()[0].y, 1.0f, 1e-5f) << "normals are computed when left out";

  auto field =
      RenderAssets::mesh(json::parse(R"({"shape": "heightfield", "heights": [[0, 0.5], [1, 2]], "size": [10, 10]})"));
  EXPECT_NEAR(field->bounds().size().y, 2.0f, 1e-5f);

  struct Bad {
    const char* spec;
    const char* says;
  };
  // Each text is paired with part of the message it must produce. A misspelt key such as "sise" is
  // refused, not ignored.
  for (Bad bad : {Bad{R"("hexagon")", "a known shape"}, Bad{R"({"shape": "box", "sise": 2})", "not \"sise\""},
                  Bad{R"({"shape": "sphere", "radius": "big"})", "\"radius\" to be a number"},
                  Bad{R"({"vertices": [[0,0,0]], "triangles": [0, 0, 7]})", "index 7 past"},
                  Bad{R"({"shape": "heightfield", "heights": [[0, 1], [2]]})", "rows of equal length"},
                  Bad{R"({"shape": "cylinder", "axis": "w"})", "\"axis\" to be"}, Bad{R"(42)", "a mesh"}}) {
    // Caught by hand because the message is checked too. ADD_FAILURE does not return, so the
    // remaining texts are still tried.
    try {
      RenderAssets::mesh(json::parse(bad.spec));
      ADD_FAILURE() << bad.spec << " was accepted";
    } catch (const RenderAssets::SpecError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.says), std::string::npos) << bad.spec << ": " << e.what();
    }
  }
}

TEST(MeshShapesTest, MeshAndMaterialFilesAreSharedAndFaultsNameTheFile) {
  TempDir dir;
  auto write = [&](const char* name, const char* text) {
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before its path is handed out.
    std::ofstream(dir.path() / name) << text;
    return dir.path() / name;
  };
  auto rock =
      write("rock.json", R"({"vertices": [0,0,0, 1,0,0, 0,1,0, 0,0,1], "triangles": [0,2,1, 0,1,3, 0,3,2, 1,2,3]})");
  auto a = RenderAssets::meshFile(rock);
  EXPECT_EQ(a->name, "rock");
  EXPECT_EQ(a->triangleCount(), 4u);
  EXPECT_EQ(RenderAssets::meshFile(rock), a) << "one mesh per file while it is in use";

  auto grass = write("grass.json", R"({"color": "#88c070", "texture": "noise", "tiling": 20})");
  auto m = RenderAssets::materialFile(grass);
  EXPECT_EQ(m->name, "grass");
  // A single tiling number applies to both directions.
  EXPECT_EQ(m->mainTextureScale, glm::vec2(20.0f));
  ASSERT_NE(m->mainTexture, nullptr);
  EXPECT_EQ(RenderAssets::materialFile(grass), m) << "a material file is shared by everything that names it";

  auto broken = write("broken.json", R"({"vertices": [0,0,0], "triangles": [0, 1, 2]})");
  try {
    RenderAssets::meshFile(broken);
    ADD_FAILURE() << "a broken mesh file was accepted";
  } catch (const RenderAssets::SpecError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
  }
  auto garbled = write("garbled.json", "{ not json");
  // Text that is not JSON at all must arrive as the same SpecError, so callers need to catch only
  // one type.
  EXPECT_THROW(RenderAssets::materialFile(garbled), RenderAssets::SpecError);
}

}  // namespace
}  // namespace fw::test
