/*
 * Turns JSON specs into meshes, textures and materials. A spec is a name, a file reference or an
 * object; small readers check each value and throw SpecError with a phrase saying what was
 * expected, and builders then make the asset. Named, shaped, procedural and file assets go through
 * cached(), which holds weak pointers so that equal requests share one object while somebody uses
 * it; inline mesh data and inline materials are built anew on each call. Material loading nests
 * texture loading inside the same lock, and the file loaders add the file's name to errors from
 * within.
 */
#include "engine/render/RenderAssets.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace fw {

namespace {

using json = nlohmann::json;
using SpecError = RenderAssets::SpecError;

// ------------------------------------------------------------ caches

std::recursive_mutex& cacheMutex() {
  // Recursive because builders run with the lock held: materialFile() calls material(), which may
  // call texture(), which locks again on the same thread. A plain mutex would deadlock there.
  static std::recursive_mutex m;
  return m;
}
// Weak: an asset lives as long as something uses it, and is shared meanwhile.
template <typename T>
std::map<std::string, std::weak_ptr<T>>& cache() {
  // One map per asset type, so the "file:" keys of a mesh, a texture and a material can't collide.
  static std::map<std::string, std::weak_ptr<T>> c;
  return c;
}

// Returns the living asset for `key`, or builds and remembers one. `make` runs under the lock, so
// two threads asking for the same key build it once and the second one waits. If `make` throws,
// nothing is stored and the next request tries again. Callers share the result, so a change made
// through one pointer shows for all of them.
template <typename T, typename Make>
std::shared_ptr<T> cached(const std::string& key, Make make) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  auto& c = cache<T>();
  auto it = c.find(key);
  if (it != c.end()) {
    // An expired entry falls through and is overwritten below; its key stays in the map until then
    // or until clearCache().
    if (auto alive = it->second.lock()) return alive;
  }
  std::shared_ptr<T> made = make();
  c[key] = made;
  return made;
}

// ------------------------------------------------------------ readers

[[noreturn]] void refuse(const std::string& what) { throw SpecError(what); }

float number(const json& j, const char* key) {
  // Messages passed to refuse() name the thing wanted, so that they read on from "expected", as
  // meshFile() and materialFile() use them.
  if (!j.is_number()) refuse(str("\"", key, "\" to be a number"));
  float v = j.get<float>();
  // Tested after narrowing to float, because 1e39 is a valid JSON number but lies beyond a float's
  // range.
  if (!std::isfinite(v)) refuse(str("\"", key, "\" to be a finite number"));
  return v;
}

int integer(const json& j, const char* key) {
  // 24.0 is refused as well: the JSON library stores it as a floating-point number, not an
  // integer.
  if (!j.is_number_integer()) refuse(str("\"", key, "\" to be an integer"));
  return j.get<int>();
}

glm::vec2 vec2OrNumber(const json& j, const char* key) {
  // One number fills both components, so 4 means (4, 4).
  if (j.is_number()) return glm::vec2(number(j, key));
  if (!j.is_array() || j.size() != 2) refuse(str("\"", key, "\" to be a number or [x, y]"));
  return {number(j[0], key), number(j[1], key)};
}

glm::vec3 vec3OrNumber(const json& j, const char* key) {
  if (j.is_number()) return glm::vec3(number(j, key));
  if (!j.is_array() || j.size() != 3) refuse(str("\"", key, "\" to be a number or [x, y, z]"));
  return {number(j[0], key), number(j[1], key), number(j[2], key)};
}

Color colour(const json& j, const char* key) {
  const std::string expected = str("\"", key, "\" to be a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') refuse(expected);
    // Each digit is checked first because std::stoi is lenient: it would read "1g" as 1 and accept
    // a sign.
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) refuse(expected);
    }
    // Reads two digits from position `at`: in "#ff8000" the parts are ff = 1, 80 = 128/255 (about
    // 0.502) and 00 = 0. Without a fourth pair alpha is 1.
    auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) refuse(expected);
  float c[4] = {1, 1, 1, 1};
  // Components are taken as written, with no clamp to 0..1. A list of three leaves alpha at 1.
  for (std::size_t i = 0; i < j.size(); ++i) c[i] = number(j[i], key);
  return {c[0], c[1], c[2], c[3]};
}

// Tells a colour from other specs by its form alone. "#zz" passes here and is then refused by
// colour(), so the message speaks of a bad colour instead of an absent file.
bool isColourSpec(const json& j) {
  if (j.is_string()) return !j.get<std::string>().empty() && j.get<std::string>()[0] == '#';
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  return std::all_of(j.begin(), j.end(), [](const json& x) { return x.is_number(); });
}

std::string text(const json& j, const char* key) {
  if (!j.is_string()) refuse(str("\"", key, "\" to be a string"));
  return j.get<std::string>();
}

// Makes a misspelt key an error instead of a silently ignored setting. The message lists the
// allowed keys in alphabetical order, as the set keeps them.
void allowOnly(const json& spec, const std::set<std::string>& keys, const std::string& what) {
  for (auto it = spec.begin(); it != spec.end(); ++it) {
    if (keys.count(it.key()) == 0) {
      std::string list;
      for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
      refuse(str("a key of ", what, " (", list, "), not \"", it.key(), "\""));
    }
  }
}

MeshAxis axisOf(const json& spec) {
  // A shape given by name alone arrives as an empty object and so gets y.
  if (!spec.contains("axis")) return MeshAxis::Y;
  std::string a = text(spec["axis"], "axis");
  if (a == "x") return MeshAxis::X;
  if (a == "y") return MeshAxis::Y;
  if (a == "z") return MeshAxis::Z;
  refuse("\"axis\" to be \"x\", \"y\" or \"z\"");
}

// Separates file references from built-in names: "checker" is a name, "wood.png" and "meshes/rock"
// are files. Built-in names must therefore hold no dot and no slash.
bool isFileReference(const std::string& s) {
  if (s.rfind("asset:", 0) == 0) return true;
  return s.find('/') != std::string::npos || s.find('.') != std::string::npos;
}

json readJsonFile(const std::filesystem::path& file) {
  // The scene reader's parse: size and nesting limits, then the parser's whole message.
  try {
    return SceneBuilder::parseFile(file);
  } catch (const SceneError& e) {
    // Changes the scene reader's error into a SpecError, so callers have one type to catch.
    refuse(str("a readable, valid JSON file (", e.what(), ")"));
  }
}

// ------------------------------------------------------------ meshes

// The gap between a circle of `radius` and its inscribed polygon of
// `steps` per full turn: the most a faceted outline falls short, metres.
float facetError(float radius, float steps) { return radius * (1.0f - std::cos(glm::pi<float>() / steps)); }

// Coarser versions of a round shape: its segments halved, then halved again
// (never below `minSegments`), the rings with them (never below `minRings`).
// `make(segments, rings)` builds a level, `error(segments, rings)` gives a
// level's outline error. The finest level is the mesh itself.
template <typename Make, typename Error>
std::shared_ptr<Mesh> withLods(std::shared_ptr<Mesh> mesh, int segments, int rings, int minSegments, int minRings,
                               Make make, Error error) {
  // A sphere of 24 segments and 16 rings gets the levels 12/8, 6/4 and 6/3 with floors of 6 and 3.
  std::vector<Mesh::Lod> lods;
  int s = segments;
  int r = rings;
  while (true) {
    const int nextS = std::max(minSegments, s / 2);
    const int nextR = std::max(minRings, r / 2);
    // Stops when neither count can shrink. One may sit at its floor while the other still halves,
    // as in the step from 6/4 to 6/3.
    if (nextS >= s && nextR >= r) break;
    // The min keeps a count that began below its floor: a sphere of 4 segments stays at 4 and
    // doesn't rise to 6.
    s = std::min(s, nextS);
    r = std::min(r, nextR);
    std::shared_ptr<Mesh> level = make(s, r);
    level->name = mesh->name;
    lods.push_back(Mesh::Lod{std::move(level), error(s, r)});
  }
  // The finest mesh has an error too, since it is itself a polygon standing in for a curve. All
  // levels are measured against the true round shape, which makes their errors comparable.
  mesh->setLods(error(segments, rings), std::move(lods));
  return mesh;
}

// A heightfield with coarser grids of every 2nd, 4th and 8th sample as its
// levels (while the grid has more cells than the step), each with its
// largest height gap to the full surface. With `skirts` every level, the
// full one included, hangs a wall under its border as deep as the largest
// of those gaps: a tile of a terrain cut into tiles then shows no slit
// where it meets a neighbour drawn at another level.
std::shared_ptr<Mesh> heightfieldWithLods(const std::vector<float>& heights, int columns, int rows,
                                          const glm::vec2& size, float heightScale, bool skirts) {
  constexpr int kSteps[] = {2, 4, 8};
  // The longer side decides how many levels there are. A 9 × 9 grid has 8 cells, so it gets steps
  // 2 and 4 but not 8.
  const int cells = std::max(columns, rows) - 1;
  std::vector<int> steps;
  std::vector<float> errors;
  float deepest = 0.0f;
  for (int step : kSteps) {
    if (step >= cells) break;
    steps.push_back(step);
    // Errors are gathered before any mesh is built, because the skirt of every level, the full one
    // included, depends on the largest of them.
    errors.push_back(MeshShapes::heightfieldError(heights, columns, rows, heightScale, step));
    deepest = std::max(deepest, errors.back());
  }
  // A hair more than the gap, so the wall's foot is always under the slit.
  const float skirt = skirts ? deepest + 0.05f : 0.0f;
  std::shared_ptr<Mesh> mesh = MeshShapes::heightfieldLevel(heights, columns, rows, size, heightScale, 1, skirt);
  std::vector<Mesh::Lod> lods;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    std::shared_ptr<Mesh> level =
        MeshShapes::heightfieldLevel(heights, columns, rows, size, heightScale, steps[k], skirt);
    level->name = mesh->name;
    lods.push_back(Mesh::Lod{std::move(level), errors[k]});
  }
  // The full grid is the surface itself, hence an error of 0, unlike a round shape's finest level.
  mesh->setLods(0.0f, std::move(lods), Mesh::LodKind::Surface);
  return mesh;
}

// Builds a shape from its name and spec; keys left out take the defaults written here. Each branch
// first refuses keys that its shape doesn't use. Round shapes go through withLods(), the
// heightfield through its own levels, and box, plane, quad and ramp stay single meshes.
std::shared_ptr<Mesh> shapeMesh(const std::string& shape, const json& spec) {
  auto has = [&](const char* k) { return spec.is_object() && spec.contains(k); };
  auto num = [&](const char* k, float d) { return has(k) ? number(spec[k], k) : d; };
  auto seg = [&](const char* k, int d) { return has(k) ? integer(spec[k], k) : d; };
  const std::set<std::string> round = {"shape", "radius", "height", "segments", "axis"};
  if (shape == "box" || shape == "cube") {
    if (spec.is_object()) allowOnly(spec, {"shape", "size"}, "a box");
    return MeshShapes::box(has("size") ? vec3OrNumber(spec["size"], "size") : glm::vec3(1.0f));
  }
  if (shape == "plane") {
    if (spec.is_object()) allowOnly(spec, {"shape", "size", "segments"}, "a plane");
    glm::vec2 segments(10.0f);
    if (has("segments")) segments = vec2OrNumber(spec["segments"], "segments");
    // The segments were read as floats to allow one number or a pair, and are cut to whole numbers
    // here: 10.9 becomes 10.
    return MeshShapes::plane(has("size") ? vec2OrNumber(spec["size"], "size") : glm::vec2(10.0f),
                             glm::ivec2(static_cast<int>(segments.x), static_cast<int>(segments.y)));
  }
  if (shape == "quad") {
    if (spec.is_object()) allowOnly(spec, {"shape", "size"}, "a quad");
    return MeshShapes::quad(has("size") ? vec2OrNumber(spec["size"], "size") : glm::vec2(1.0f));
  }
  if (shape == "sphere") {
    if (spec.is_object()) allowOnly(spec, {"shape", "radius", "segments", "rings"}, "a sphere");
    const float radius = num("radius", 0.5f);
    const int segments = seg("segments", 24);
    const int rings = seg("rings", 16);
    // Rings go pole to pole, half a turn, so `r` rings count as 2r steps per full turn and the
    // coarser direction sets the error. At radius 0.5 the default 24/16 is off by about 4 mm (24
    // steps), the coarsest level 6/3 by about 67 mm (6 steps).
    return withLods(
        MeshShapes::sphere(radius, segments, rings), segments, rings, 6, 3,
        [&](int s, int r) { return MeshShapes::sphere(radius, s, r); },
        [&](int s, int r) { return facetError(radius, static_cast<float>(std::min(s, 2 * r))); });
  }
  if (shape == "cylinder") {
    if (spec.is_object()) allowOnly(spec, round, "a cylinder");
    const float radius = num("radius", 0.5f);
    const float height = num("height", 2.0f);
    const int segments = seg("segments", 24);
    const MeshAxis axis = axisOf(spec);
    // There are no rings here: 0 with a floor of 0 can't shrink, so the segments alone end the
    // halving, 24 to 12 to 6.
    return withLods(
        MeshShapes::cylinder(radius, height, segments, axis), segments, 0, 6, 0,
        [&](int s, int) { return MeshShapes::cylinder(radius, height, s, axis); },
        [&](int s, int) { return facetError(radius, static_cast<float>(s)); });
  }
  if (shape == "cone") {
    if (spec.is_object()) allowOnly(spec, round, "a cone");
    const float radius = num("radius", 0.5f);
    const float height = num("height", 1.0f);
    const int segments = seg("segments", 24);
    const MeshAxis axis = axisOf(spec);
    return withLods(
        MeshShapes::cone(radius, height, segments, axis), segments, 0, 6, 0,
        [&](int s, int) { return MeshShapes::cone(radius, height, s, axis); },
        [&](int s, int) { return facetError(radius, static_cast<float>(s)); });
  }
  if (shape == "capsule") {
    if (spec.is_object()) allowOnly(spec, {"shape", "radius", "height", "segments", "rings", "axis"}, "a capsule");
    const float radius = num("radius", 0.5f);
    const float height = num("height", 2.0f);
    const int segments = seg("segments", 24);
    // Counted per round end, so 8 rings equal 32 steps a full turn and the default 24 segments set
    // the error.
    const int rings = seg("rings", 8);
    const MeshAxis axis = axisOf(spec);
    // A round end's rings span a quarter turn each.
    return withLods(
        MeshShapes::capsule(radius, height, segments, rings, axis), segments, rings, 6, 2,
        [&](int s, int r) { return MeshShapes::capsule(radius, height, s, r, axis); },
        [&](int s, int r) { return facetError(radius, static_cast<float>(std::min(s, 4 * r))); });
  }
  if (shape == "torus") {
    if (spec.is_object()) allowOnly(spec, {"shape", "radius", "tube", "segments", "sides", "axis"}, "a torus");
    const float radius = num("radius", 0.5f);
    const float tube = num("tube", 0.15f);
    const int segments = seg("segments", 32);
    const int sides = seg("sides", 12);
    const MeshAxis axis = axisOf(spec);
    // The tube's sides travel in the `rings` parameter and are halved with the segments, down to 8
    // segments and 4 sides.
    return withLods(
        MeshShapes::torus(radius, tube, segments, sides, axis), segments, sides, 8, 4,
        [&](int s, int r) { return MeshShapes::torus(radius, tube, s, r, axis); },
        [&](int s, int r) {
          // The larger of two gaps: around the outer rim, at radius + tube, and around the tube
          // itself. With the defaults the rim is off by about 3.1 mm and the tube by about 5.1 mm,
          // so the tube decides.
          return std::max(facetError(radius + tube, static_cast<float>(s)), facetError(tube, static_cast<float>(r)));
        });
  }
  if (shape == "ramp" || shape == "wedge") {
    if (spec.is_object()) allowOnly(spec, {"shape", "size"}, "a ramp");
    return MeshShapes::ramp(has("size") ? vec3OrNumber(spec["size"], "size") : glm::vec3(1.0f, 1.0f, 2.0f));
  }
  if (shape == "heightfield") {
    // The bare name "heightfield" ends here too, as there are no default heights.
    if (!spec.is_object() || !spec.contains("heights")) refuse("a heightfield with \"heights\"");
    allowOnly(spec, {"shape", "heights", "columns", "rows", "size", "heightScale", "skirts"}, "a heightfield");
    const json& h = spec["heights"];
    if (!h.is_array() || h.empty()) refuse("\"heights\" to be a list of rows or a flat list");
    std::vector<float> heights;
    int columns = 0, rows = 0;
    // The first entry chooses the form: a list means rows, anything else a flat list that needs
    // "columns". Mixed input is refused by the checks in either branch.
    if (h[0].is_array()) {
      rows = static_cast<int>(h.size());
      columns = static_cast<int>(h[0].size());
      for (const json& row : h) {
        if (!row.is_array() || static_cast<int>(row.size()) != columns) {
          refuse("\"heights\" rows of equal length");
        }
        for (const json& v : row) heights.push_back(number(v, "heights"));
      }
    } else {
      if (!has("columns")) refuse("\"columns\" with a flat \"heights\" list");
      columns = integer(spec["columns"], "columns");
      // Must come before the division below, which a value of 0 would break.
      if (columns < 2) refuse("\"columns\" of 2 or more");
      for (const json& v : h) heights.push_back(number(v, "heights"));
      rows = static_cast<int>(heights.size()) / columns;
      // The division drops a remainder, so multiplying back finds a partial row: 13 heights in 4
      // columns give 3 rows, and 12 is not 13.
      if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) != heights.size()) {
        refuse(str("\"heights\" to hold a whole number of rows of ", columns));
      }
    }
    // "rows" is a cross-check; the count itself comes from the heights.
    if (has("rows") && integer(spec["rows"], "rows") != rows) refuse(str("\"rows\" to match the heights (", rows, ")"));
    if (columns < 2 || rows < 2) refuse("at least 2 × 2 heights");
    if (columns > 4096 || rows > 4096) refuse("at most 4096 × 4096 heights");
    const glm::vec2 size = has("size") ? vec2OrNumber(spec["size"], "size") : glm::vec2(10.0f);
    const float heightScale = num("heightScale", 1.0f);
    bool skirts = false;
    if (has("skirts")) {
      if (!spec["skirts"].is_boolean()) refuse("\"skirts\" to be true or false");
      skirts = spec["skirts"].get<bool>();
    }
    return heightfieldWithLods(heights, columns, rows, size, heightScale, skirts);
  }
  refuse(str("a known shape (box, plane, quad, sphere, cylinder, cone, capsule, torus, ramp, heightfield), not \"",
             shape, "\""));
}

template <typename V, int N>
std::vector<V> vectors(const json& j, const char* key) {
  std::vector<V> out;
  if (!j.is_array()) refuse(str("\"", key, "\" to be a list"));
  // Accepts nested entries or one flat list, chosen by the first element. With N = 3,
  // [[0,0,0],[1,0,0]] and [0,0,0,1,0,0] both give two vectors, and an empty list gives none.
  if (!j.empty() && j[0].is_array()) {
    for (const json& e : j) {
      if (!e.is_array() || e.size() != N) refuse(str("\"", key, "\" entries of ", N, " numbers"));
      V v;
      for (int i = 0; i < N; ++i) v[i] = number(e[static_cast<std::size_t>(i)], key);
      out.push_back(v);
    }
  } else {
    if (j.size() % N != 0) refuse(str("\"", key, "\" to hold a multiple of ", N, " numbers"));
    for (std::size_t i = 0; i < j.size(); i += N) {
      V v;
      for (int k = 0; k < N; ++k) v[k] = number(j[i + static_cast<std::size_t>(k)], key);
      out.push_back(v);
    }
  }
  return out;
}

std::vector<std::uint32_t> indexList(const json& j, const char* key) {
  if (!j.is_array()) refuse(str("\"", key, "\" to be a list of vertex indices"));
  std::vector<std::uint32_t> out;
  out.reserve(j.size());
  for (const json& e : j) {
    // Compared as 64-bit values before narrowing, so that -1 or 4294967296 is refused instead of
    // wrapping into another index.
    if (!e.is_number_integer() || e.get<long long>() < 0 || e.get<long long>() > 0xFFFFFFFFll) {
      refuse(str("\"", key, "\" to hold vertex indices (integers ≥ 0)"));
    }
    out.push_back(e.get<std::uint32_t>());
  }
  return out;
}

std::shared_ptr<Mesh> dataMesh(const json& spec) {
  allowOnly(spec, {"name", "vertices", "normals", "uv", "colors", "triangles", "submeshes"}, "mesh data");
  auto mesh = std::make_shared<Mesh>(spec.contains("name") ? text(spec["name"], "name") : std::string("mesh"));
  mesh->setVertices(vectors<glm::vec3, 3>(spec["vertices"], "vertices"));
  // "submeshes" wins when both keys are given; "triangles" is then not read.
  if (spec.contains("submeshes")) {
    const json& subs = spec["submeshes"];
    if (!subs.is_array()) refuse("\"submeshes\" to be a list of index lists");
    std::vector<std::vector<std::uint32_t>> lists;
    for (const json& s : subs) lists.push_back(indexList(s, "submeshes"));
    mesh->setSubMeshes(lists);
  } else if (spec.contains("triangles")) {
    mesh->setTriangles(indexList(spec["triangles"], "triangles"));
  } else {
    refuse("\"triangles\" (or \"submeshes\") in mesh data");
  }
  if (spec.contains("uv")) mesh->setUV(vectors<glm::vec2, 2>(spec["uv"], "uv"));
  if (spec.contains("colors")) {
    std::vector<glm::vec4> c;
    const json& cj = spec["colors"];
    // Nested triples get alpha 1. A flat list is read as four numbers per colour, since its length
    // alone can't tell the two forms apart.
    if (cj.is_array() && !cj.empty() && cj[0].is_array() && cj[0].size() == 3) {
      for (glm::vec3 v : vectors<glm::vec3, 3>(cj, "colors")) c.emplace_back(v, 1.0f);
    } else {
      c = vectors<glm::vec4, 4>(cj, "colors");
    }
    std::vector<Color> colours;
    for (const glm::vec4& v : c) colours.emplace_back(v.r, v.g, v.b, v.a);
    mesh->setColors(std::move(colours));
  }
  if (spec.contains("normals")) {
    std::vector<glm::vec3> n = vectors<glm::vec3, 3>(spec["normals"], "normals");
    for (glm::vec3& v : n) {
      float len = glm::length(v);
      // A zero-length normal becomes straight up, because dividing by its length would give NaN.
      v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    mesh->setNormals(std::move(n));
  } else {
    // Placed after the vertices and triangles are set, since the normals are computed from them.
    mesh->recalculateNormals();
  }
  // Asked last, when every list is in place, so the lists can be judged against each other.
  if (!mesh->problem().empty()) refuse(str("consistent mesh data (", mesh->problem(), ")"));
  return mesh;
}

// ------------------------------------------------------------ textures

void applySampling(Texture& tex, const json& spec) {
  // Keys left out keep the sampling the texture already has.
  if (spec.contains("filter")) {
    std::string f = text(spec["filter"], "filter");
    if (f == "point")
      tex.filterMode = FilterMode::Point;
    else if (f == "bilinear")
      tex.filterMode = FilterMode::Bilinear;
    else if (f == "trilinear")
      tex.filterMode = FilterMode::Trilinear;
    else
      refuse("\"filter\" to be \"point\", \"bilinear\" or \"trilinear\"");
  }
  if (spec.contains("wrap")) {
    std::string w = text(spec["wrap"], "wrap");
    if (w == "repeat")
      tex.wrapMode = TextureWrapMode::Repeat;
    else if (w == "clamp")
      tex.wrapMode = TextureWrapMode::Clamp;
    else
      refuse("\"wrap\" to be \"repeat\" or \"clamp\"");
  }
}

std::shared_ptr<Texture2D> proceduralTexture(const std::string& kind, const json& spec) {
  auto has = [&](const char* k) { return spec.is_object() && spec.contains(k); };
  auto num = [&](const char* k, float d) { return has(k) ? number(spec[k], k) : d; };
  auto whole = [&](const char* k, int d) { return has(k) ? integer(spec[k], k) : d; };
  auto colours = [&](Color a, Color b) {
    if (has("colors")) {
      const json& c = spec["colors"];
      if (!c.is_array() || c.size() != 2) refuse("\"colors\" to be two colours");
      a = colour(c[0], "colors");
      b = colour(c[1], "colors");
    }
    return std::pair<Color, Color>(a, b);
  };
  int size = whole("size", kind == "disc" ? 64 : 256);
  // Holds for every kind, even "solid", which makes no use of the size.
  if (size < 1 || size > 4096) refuse("\"size\" within 1..4096");
  if (kind == "checker") {
    auto [a, b] = colours(Color(0.85f, 0.85f, 0.85f), Color(0.6f, 0.6f, 0.6f));
    Color line = has("lineColor") ? colour(spec["lineColor"], "lineColor") : Color::clear();
    // Giving "lineColor" alone is enough to get lines: it raises the default width from 0 to 0.04
    // of a cell.
    return ProceduralTextures::checker(size, whole("cells", 8), a, b, line,
                                       num("lineWidth", has("lineColor") ? 0.04f : 0.0f));
  }
  if (kind == "grid") {
    auto [bg, line] = colours(Color(0.8f, 0.8f, 0.8f), Color(0.35f, 0.35f, 0.35f));
    return ProceduralTextures::grid(size, whole("cells", 8), bg, line, num("lineWidth", 0.04f));
  }
  if (kind == "noise") {
    auto [a, b] = colours(Color(0.4f, 0.4f, 0.4f), Color(0.7f, 0.7f, 0.7f));
    int seed = whole("seed", 1);
    // A negative seed is allowed and wraps: -1 becomes 4294967295.
    return ProceduralTextures::noise(size, num("scale", 8.0f), a, b, static_cast<std::uint32_t>(seed));
  }
  if (kind == "disc") return ProceduralTextures::disc(size, num("softness", 0.6f));
  if (kind == "white" || kind == "solid") {
    return ProceduralTextures::solid(has("color") ? colour(spec["color"], "color") : Color::white());
  }
  refuse(str("a procedural texture (checker, grid, noise, disc, white), not \"", kind, "\""));
}

}  // namespace

std::string RenderAssets::contentPath(const std::string& reference) {
  // The prefix is optional: "asset:a.png" and "a.png" lead to the same path.
  std::string rel = reference.rfind("asset:", 0) == 0 ? reference.substr(6) : reference;
  std::filesystem::path p = (Content::root() / rel).lexically_normal();
  std::string rootText = Content::root().lexically_normal().string();
  if (rel.empty() || p.string().rfind(rootText, 0) != 0) refuse("an asset path inside content/");
  if (!Content::exists(p)) refuse(str("an existing asset (", p.string(), " is missing)"));
  return p.string();
}

std::shared_ptr<Mesh> RenderAssets::mesh(const json& spec, const PathResolver& resolve) {
  if (spec.is_string()) {
    std::string s = spec.get<std::string>();
    if (isFileReference(s)) return meshFile(resolve(s));
    // Keys begin with the kind of spec, so "box" and {"shape": "box"} are two cache entries and
    // two meshes.
    return cached<Mesh>("shape:" + s, [&] { return shapeMesh(s, json::object()); });
  }
  if (!spec.is_object()) refuse("a mesh: a shape name, a mesh file, {\"shape\": ...} or mesh data");
  if (spec.contains("shape")) {
    std::string shape = text(spec["shape"], "shape");
    // dump() writes object keys in sorted order, so their order in the source doesn't matter,
    // though 1 and 1.0 still make different keys.
    return cached<Mesh>("spec:" + spec.dump(), [&] { return shapeMesh(shape, spec); });
  }
  // Not cached: each call returns a mesh of its own.
  if (spec.contains("vertices")) return dataMesh(spec);
  refuse("a mesh object with \"shape\" or \"vertices\"");
}

std::shared_ptr<Mesh> RenderAssets::meshFile(const std::filesystem::path& file) {
  // Normalising lets "a/../b.json" and "b.json" share one entry.
  return cached<Mesh>("file:" + file.lexically_normal().string(), [&] {
    json doc = readJsonFile(file);
    try {
      if (!doc.is_object()) refuse("a JSON object");
      std::shared_ptr<Mesh> m = doc.contains("shape") ? shapeMesh(text(doc["shape"], "shape"), doc) : dataMesh(doc);
      // "mesh" is the name dataMesh() gives when the data has none; the file's stem says more.
      if (m->name.empty() || m->name == "mesh") m->name = file.stem().string();
      return m;
    } catch (const SpecError& e) {
      // Wraps the inner message with the file's name, so a bad value can be traced to its source.
      // Parse errors are thrown outside this try and keep their own wording.
      refuse(str("a mesh file that reads (", file.string(), ": expected ", e.what(), ")"));
    }
  });
}

std::shared_ptr<Texture> RenderAssets::texture(const json& spec, const PathResolver& resolve) {
  if (spec.is_string()) {
    std::string s = spec.get<std::string>();
    if (isFileReference(s)) return textureFile(resolve(s));
    return cached<Texture>("procedural:" + s, [&] { return proceduralTexture(s, json::object()); });
  }
  if (!spec.is_object()) refuse("a texture: an image file, a procedural name or {\"procedural\": ...}");
  if (spec.contains("file")) {
    allowOnly(spec, {"file", "filter", "wrap"}, "a texture file entry");
    std::string path = resolve(text(spec["file"], "file"));
    // The key holds the resolved path, since the same reference can resolve differently for
    // another caller, and the whole spec, since filter and wrap belong to the texture object: one
    // image with two filters needs two textures.
    return cached<Texture>("filespec:" + path + spec.dump(), [&] {
      std::string why;
      std::shared_ptr<Texture2D> tex = Texture2D::load(path, why);
      if (!tex) refuse(str("a readable image (", why, ")"));
      applySampling(*tex, spec);
      return std::shared_ptr<Texture>(tex);
    });
  }
  if (!spec.contains("procedural")) refuse("a texture object with \"procedural\" or \"file\"");
  allowOnly(spec,
            {"procedural", "size", "cells", "colors", "lineColor", "lineWidth", "scale", "seed", "softness", "color",
             "filter", "wrap"},
            "a procedural texture");
  std::string kind = text(spec["procedural"], "procedural");
  return cached<Texture>("procedural:" + spec.dump(), [&] {
    std::shared_ptr<Texture2D> tex = proceduralTexture(kind, spec);
    // Sampling is set before the texture enters the cache, so a shared one is not altered by a
    // later request.
    applySampling(*tex, spec);
    return std::shared_ptr<Texture>(tex);
  });
}

std::shared_ptr<Texture> RenderAssets::textureFile(const std::filesystem::path& file) {
  // Keyed apart from "filespec:" entries, so a plain reference gets the loader's own sampling
  // whatever other specs ask of the same image.
  return cached<Texture>("file:" + file.lexically_normal().string(), [&] {
    std::string why;
    std::shared_ptr<Texture2D> tex = Texture2D::load(file, why);
    if (!tex) refuse(str("a readable image (", why, ")"));
    return std::shared_ptr<Texture>(tex);
  });
}

std::shared_ptr<Material> RenderAssets::material(const json& spec, const PathResolver& resolve) {
  // Tested before the string case, because "#ff0000" is a string as well and would be taken for a
  // material file.
  if (isColourSpec(spec)) {
    auto m = std::make_shared<Material>();
    m->color = colour(spec, "material");
    if (m->color.a < 1.0f) m->blend = BlendMode::Alpha;
    return m;
  }
  if (spec.is_string()) return materialFile(resolve(spec.get<std::string>()));
  if (!spec.is_object()) refuse("a material: \"#rrggbb\", [r, g, b], a material file or {\"color\": ...}");
  allowOnly(spec,
            {"name", "shader", "color", "texture", "tiling", "offset", "glossiness", "emission", "blend", "cull",
             "unlit", "reflectivity", "properties"},
            "a material");
  std::string shaderName = spec.contains("shader") ? text(spec["shader"], "shader") : std::string("Standard");
  if (spec.contains("unlit")) {
    if (!spec["unlit"].is_boolean()) refuse("\"unlit\" to be true or false");
    // "unlit": true overrides "shader"; false leaves the shader as named.
    if (spec["unlit"].get<bool>()) shaderName = "Unlit";
  }
  if (Shader::find(shaderName) == nullptr)
    refuse(str("a known shader (", Shader::knownNames(), "), not \"", shaderName, "\""));
  auto m = std::make_shared<Material>(shaderName);
  if (spec.contains("name")) m->name = text(spec["name"], "name");
  if (spec.contains("color")) m->color = colour(spec["color"], "color");
  if (spec.contains("texture")) m->mainTexture = texture(spec["texture"], resolve);
  if (spec.contains("tiling")) m->mainTextureScale = vec2OrNumber(spec["tiling"], "tiling");
  if (spec.contains("offset")) m->mainTextureOffset = vec2OrNumber(spec["offset"], "offset");
  if (spec.contains("glossiness"))
    m->setFloat("_Glossiness", std::clamp(number(spec["glossiness"], "glossiness"), 0.0f, 1.0f));
  if (spec.contains("reflectivity")) {
    m->setFloat("_Reflectivity", std::clamp(number(spec["reflectivity"], "reflectivity"), 0.0f, 1.0f));
  }
  if (spec.contains("emission")) m->setColor("_EmissionColor", colour(spec["emission"], "emission"));
  if (spec.contains("blend")) {
    std::string b = text(spec["blend"], "blend");
    if (b == "opaque")
      m->blend = BlendMode::Opaque;
    else if (b == "alpha")
      m->blend = BlendMode::Alpha;
    else if (b == "additive")
      m->blend = BlendMode::Additive;
    else
      refuse("\"blend\" to be \"opaque\", \"alpha\" or \"additive\"");
  } else if (m->color.a < 1.0f && m->shader().kind() != ShaderKind::Particles) {
    // Reached when "blend" is left out, so an explicit "opaque" holds even with alpha 0.5.
    // Particles materials keep their own blend.
    m->blend = BlendMode::Alpha;
  }
  if (spec.contains("cull")) {
    std::string c = text(spec["cull"], "cull");
    if (c == "back")
      m->cull = CullMode::Back;
    else if (c == "front")
      m->cull = CullMode::Front;
    else if (c == "off")
      m->cull = CullMode::Off;
    else
      refuse("\"cull\" to be \"back\", \"front\" or \"off\"");
  }
  // Read last, so a value named here is set after those from the keys above, and without their
  // clamping.
  if (spec.contains("properties")) {
    const json& props = spec["properties"];
    if (!props.is_object()) refuse("\"properties\" to be an object of named values");
    for (auto it = props.begin(); it != props.end(); ++it) {
      const std::string& key = it.key();
      // The value's form picks the type: a number is a float, "#rrggbb" or a list of three or four
      // numbers is a colour, and anything else must be a texture spec.
      if (it.value().is_number()) {
        m->setFloat(key, number(it.value(), key.c_str()));
      } else if (isColourSpec(it.value())) {
        m->setColor(key, colour(it.value(), key.c_str()));
      } else {
        m->setTexture(key, texture(it.value(), resolve));
      }
    }
  }
  // Not cached, so each inline spec gives a material that can be changed without touching others.
  return m;
}

std::shared_ptr<Material> RenderAssets::materialFile(const std::filesystem::path& file) {
  return cached<Material>("file:" + file.lexically_normal().string(), [&] {
    json doc = readJsonFile(file);
    try {
      // A plain string that is no colour is refused, so a material file can't point to another
      // file or to itself.
      if (isColourSpec(doc) || doc.is_object()) {
        // References inside the file resolve from the content root, not through the caller's
        // resolver, so the shared result doesn't depend on who asked first.
        std::shared_ptr<Material> m = material(doc, contentPath);
        if (m->name.empty()) m->name = file.stem().string();
        return m;
      }
      refuse("a material object");
    } catch (const SpecError& e) {
      refuse(str("a material file that reads (", file.string(), ": expected ", e.what(), ")"));
    }
  });
}

// Drops the weak entries and frees no asset in use. A later request builds a new object, so it and
// one still held from before are then separate.
void RenderAssets::clearCache() {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  cache<Mesh>().clear();
  cache<Material>().clear();
  cache<Texture>().clear();
}

}  // namespace fw
