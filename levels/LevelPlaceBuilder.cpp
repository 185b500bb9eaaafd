/*
 * Turns a level and its place into one JSON scene tree: a sky with its sun, terrain, a lake where
 * one is wanted and rows of set pieces. The constructor samples the track's centre line once into
 * line_ and its bounds, and the terrain, the lake and the clearance test measure against those.
 * terrain() and pieces() share terrainHeight(), so pieces are placed on the same height function
 * the hills are drawn from. All randomness is seeded from the level's folder and file name, so
 * renaming a level file changes its hills and its piece layout.
 */
#include "levels/LevelPlaceBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/core/Log.h"

namespace fw {

namespace {

using json = nlohmann::json;

constexpr float kLineStep = 2.0f;        // m between centre-line samples
constexpr float kTerrainCell = 8.0f;     // m between terrain heights
constexpr int kMaxTerrainSide = 160;     // heights along one side of the grid
constexpr int kTerrainTileCells = 16;    // cells along one side of a terrain tile (128 m)
constexpr float kTrackClearance = 0.6f;  // m a piece keeps from the track's edge
constexpr float kNoiseCell = 45.0f;      // m across one hill of the terrain's noise
constexpr float kPlinthAbove = 0.4f;     // m a plinth stands above the water

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

json object(const std::string& name, const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f)) {
  json o = {{"name", name}, {"position", vec(position)}};
  if (euler != glm::vec3(0.0f)) o["rotation"] = vec(euler);
  o["components"] = json::array();
  o["children"] = json::array();
  return o;
}

// A small repeatable generator (xorshift), seeded from the level's file name.
class Dice {
 public:
  // Xorshift never leaves a state of zero, so a zero seed is swapped for a fixed non-zero one.
  explicit Dice(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
  // Each call advances the state, so the order and number of calls decide what later calls return.
  // Both `lo` and `hi` can come up.
  float uniform(float lo, float hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return lo + (hi - lo) * static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0xffffff);
  }

 private:
  std::uint32_t state_;
};

// FNV-1a with the salt folded into the starting value, so one name can seed different things: the
// terrain uses 7, a row of pieces its index + 1.
std::uint32_t hashOf(const std::string& s, std::uint32_t salt) {
  std::uint32_t h = 2166136261u ^ salt;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The level's own name for the dice: its set's folder and its file
// ("SeaTracks/15.json"), never the folder the game is installed in, so every
// install builds the same hills and set pieces.
std::string placeKey(const std::string& file) {
  const std::filesystem::path path(file);
  return (path.parent_path().filename() / path.filename()).generic_string();
}

// Smooth value noise in 0..1 over the level's plane, cells kNoiseCell m across.
float lattice(int x, int z, std::uint32_t seed) {
  std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 374761393u) ^ (static_cast<std::uint32_t>(z) * 668265263u);
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float noise(float x, float z, std::uint32_t seed) {
  const float fx = x / kNoiseCell, fz = z / kNoiseCell;
  // floor rather than a plain cast, for points below zero: x = -10 gives fx of about -0.22, cell
  // -1 and tx of about 0.78, where truncation would give cell 0 and a negative weight.
  const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
  float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Keeps references to `level` and `place`, so both must outlive the builder.
LevelPlaceBuilder::LevelPlaceBuilder(const LevelSpec& level, const LevelScenery& place, float groundTop, float waterY)
    : level_(level), place_(place), groundTop_(groundTop), waterY_(waterY) {
  const float total = level.length();
  for (float d = 0.0f;; d += kLineStep) {
    // Clamping the last step puts a sample exactly on the track's end: a 5 m level is sampled at
    // 0, 2, 4 and 5.
    const glm::vec3 p = level.surfaceAt(std::min(d, total)).point;
    line_.emplace_back(p.x, p.z);
    if (d >= total) break;
  }
  // The bounds cover the centre line only, not the track's width; kTerrainMargin is added where
  // they are used.
  low_ = high_ = line_.front();
  for (const glm::vec2& p : line_) {
    low_ = glm::min(low_, p);
    high_ = glm::max(high_, p);
  }
}

// Measures to the samples, not to the segments between them, so a point on the line midway between
// two samples reads about 1 m. Each call walks the whole line.
float LevelPlaceBuilder::distanceToTrack(float x, float z) const {
  float best = 1e30f;
  for (const glm::vec2& p : line_) best = std::min(best, (p.x - x) * (p.x - x) + (p.y - z) * (p.y - z));
  return std::sqrt(best);
}

float LevelPlaceBuilder::terrainHeight(float x, float z) const {
  const float d = distanceToTrack(x, z);
  // With `flat` at 24 the climb runs from 24 m to 84 m off the line; at 54 m the factor is 0.5.
  const float rise = smoothstep(place_.flat, place_.flat + kHillRise, d);
  if (rise <= 0.0f) return groundTop_;
  // Under water the land climbs to the surface first, then to its hills.
  const float toSurface = std::max(waterY_ - groundTop_, 0.0f);
  const std::uint32_t seed = hashOf(placeKey(level_.file), 7);
  // Noise scales the hills between 35% and 100%, so at full rise the land clears the water
  // whenever `hills` is above 0: a bed at -6, water at 0 and hills of 10 give heights from 3.5 to
  // 10 m.
  return groundTop_ + rise * (toSurface + place_.hills * (0.35f + 0.65f * noise(x, z, seed)));
}

nlohmann::json LevelPlaceBuilder::place() const {
  json root = object("Place", glm::vec3(0.0f));
  root["children"].push_back(sky());
  root["children"].push_back(terrain());
  // Only a meadow with a water edge gets a lake here; a sea level gets none, although its edge may
  // be water too.
  if (place_.edge == LevelScenery::Edge::Water && level_.scenery == LevelSpec::Scenery::Meadow) {
    root["children"].push_back(lake());
  }
  root["children"].push_back(pieces());
  return root;
}

nlohmann::json LevelPlaceBuilder::sky() const {
  json o = object("Sky", glm::vec3(0.0f));
  const json& preset = place_.skyPreset;
  json env = preset.value("environment", json::object());
  // Set after the preset is copied, so a preset cannot change the component's type.
  env["type"] = "RenderEnvironment";
  o["components"].push_back(env);
  const json sunPreset = preset.value("sun", json::object());
  json sun = object("Sun", glm::vec3(0.0f));
  if (sunPreset.contains("rotation")) sun["rotation"] = sunPreset["rotation"];
  json light = {{"type", "Light"}, {"intensity", 1.0}, {"shadows", true}};
  for (const char* key : {"color", "intensity", "shadowStrength"}) {
    if (sunPreset.contains(key)) light[key] = sunPreset[key];
  }
  sun["components"].push_back(light);
  o["children"].push_back(sun);
  return o;
}

nlohmann::json LevelPlaceBuilder::terrain() const {
  const glm::vec2 from = low_ - glm::vec2(kTerrainMargin), to = high_ + glm::vec2(kTerrainMargin);
  const glm::vec2 size = to - from;
  // The + 1 counts samples, not cells. A track 100 m wide spans 460 m with its margins, giving 58
  // columns and 57 cells of about 8.07 m. At least 2 samples keep the divisions by columns - 1
  // valid.
  const int columns = std::clamp(static_cast<int>(size.x / kTerrainCell) + 1, 2, kMaxTerrainSide);
  const int rows = std::clamp(static_cast<int>(size.y / kTerrainCell) + 1, 2, kMaxTerrainSide);
  std::vector<float> heights;
  for (int r = 0; r < rows; ++r) {
    const float z = from.y + size.y * static_cast<float>(r) / static_cast<float>(rows - 1);
    for (int c = 0; c < columns; ++c) {
      const float x = from.x + size.x * static_cast<float>(c) / static_cast<float>(columns - 1);
      // Stored row by row and relative to groundTop_, since the Terrain object already sits at
      // about that height.
      heights.push_back(terrainHeight(x, z) - groundTop_);
    }
  }
  const glm::vec2 mid = (from + to) * 0.5f;
  const glm::vec2 cell(size.x / static_cast<float>(columns - 1), size.y / static_cast<float>(rows - 1));
  // The drawn terrain sits a hair under the ground's collider, so the flat
  // band never flickers against anything built on the ground.
  json o = object("Terrain", glm::vec3(mid.x, groundTop_ - 0.02f, mid.y));
  // Cut into tiles of kTerrainTileCells cells that share their border
  // samples, so each tile is drawn at the detail its distance needs; the
  // skirts hide the slit between tiles drawn at different detail. Each
  // tile's texture carries on where its neighbour's ends.
  const json look = place_.groundMaterial.is_null() ? json{{"color", "#7fae5e"}} : place_.groundMaterial;
  // Stepping in cells and stopping at rows - 1 can leave a smaller last tile: 57 cells split into
  // 16, 16, 16 and 9.
  for (int r0 = 0; r0 < rows - 1; r0 += kTerrainTileCells) {
    const int r1 = std::min(r0 + kTerrainTileCells, rows - 1);
    for (int c0 = 0; c0 < columns - 1; c0 += kTerrainTileCells) {
      const int c1 = std::min(c0 + kTerrainTileCells, columns - 1);
      json tileHeights = json::array();
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          tileHeights.push_back(
              heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]);
        }
      }
      const glm::vec2 low = from + cell * glm::vec2(static_cast<float>(c0), static_cast<float>(r0));
      const glm::vec2 high = from + cell * glm::vec2(static_cast<float>(c1), static_cast<float>(r1));
      const glm::vec2 tileSize = high - low, tileMid = (low + high) * 0.5f;
      json tile = object("TerrainTile", glm::vec3(tileMid.x - mid.x, 0.0f, tileMid.y - mid.y));
      json material = LevelScenery::tiled(look, tileSize.x, tileSize.y, place_.groundTile, place_.groundTile);
      if (material.contains("tiling")) {
        // Counted in texture repeats, not metres: with groundTile at 8, a tile starting 128 m from
        // the terrain's low corner gets an offset of 16.
        material["offset"] = json::array({(low.x - from.x) / place_.groundTile, (low.y - from.y) / place_.groundTile});
      }
      tile["components"].push_back({{"type", "MeshRenderer"},
                                    {"mesh",
                                     {{"shape", "heightfield"},
                                      {"heights", tileHeights},
                                      {"columns", c1 - c0 + 1},
                                      {"size", json::array({tileSize.x, tileSize.y})},
                                      {"skirts", true}}},
                                    {"material", material}});
      o["children"].push_back(tile);
    }
  }
  return o;
}

nlohmann::json LevelPlaceBuilder::lake() const {
  const glm::vec2 from = low_ - glm::vec2(kTerrainMargin), to = high_ + glm::vec2(kTerrainMargin);
  const glm::vec2 mid = (from + to) * 0.5f, size = to - from;
  json o = object("Lake", glm::vec3(mid.x, waterY_, mid.y));
  o["components"].push_back({{"type", "MeshRenderer"},
                             {"mesh", {{"shape", "plane"}, {"size", json::array({size.x, size.y})}}},
                             {"material", {{"color", "#3f7f9ad8"}, {"glossiness", 0.85}}}});
  // Centred 0.8 m down and 1.6 m tall, the trigger reaches from the water surface to 1.6 m below
  // it.
  json zone = object("LakeSplash", glm::vec3(0.0f, -0.8f, 0.0f));
  zone["tag"] = "LevelFail";
  zone["components"].push_back({{"type", "BoxCollider"}, {"size", vec({size.x, 1.6f, size.y})}, {"isTrigger", true}});
  o["children"].push_back(zone);
  return o;
}

nlohmann::json LevelPlaceBuilder::pieces() const {
  json root = object("Pieces", glm::vec3(0.0f));
  std::size_t built = 0;
  for (std::size_t r = 0; r < place_.rows.size(); ++r) {
    const LevelScenery::Row& row = place_.rows[r];
    const json* piece = LevelScenery::piece(row.piece);
    if (piece == nullptr) continue;  // refused when the level was read
    const bool floats = piece->value("on", std::string("ground")) == "water";
    // One generator per row, so changing one row's numbers leaves the other rows' rolls as they
    // were; inserting a row changes the seeds of those after it.
    Dice dice(hashOf(placeKey(level_.file), static_cast<std::uint32_t>(r + 1)));
    int n = 0;
    // Rows read by LevelScenery have a spacing of at least 1 m, so this loop moves on and ends.
    for (float d = row.from; d <= row.to; d += row.every) {
      for (int side : {-1, 1}) {
        if (row.side != 0 && side != row.side) continue;
        // All four rolls come before the clearance test, so a rejected piece uses up the same
        // numbers as a kept one and later rolls don't depend on it. This one shifts the piece by
        // up to 30% of the spacing: `every` 10 at d = 20 lands between 17 and 23.
        const float along = std::clamp(d + dice.uniform(-0.3f, 0.3f) * row.every, 0.0f, level_.length());
        const LevelSpec::Surface s = level_.surfaceAt(along);
        const float out = s.width / 2 + dice.uniform(row.nearest, row.farthest);
        const float yaw = dice.uniform(0.0f, 360.0f);
        const float scale = dice.uniform(row.smallest, row.largest);
        // The test below looks at the whole line, not just this stretch; on a 4 m wide track it
        // drops a piece closer than 2.6 m to a sample.
        glm::vec3 p = s.beside(static_cast<float>(side) * out);
        // Not on another stretch of the track (a bend coming back past it).
        if (distanceToTrack(p.x, p.z) < s.width / 2 + kTrackClearance) continue;
        p.y = floats ? waterY_ : terrainHeight(p.x, p.z);
        // A piece that stands on ground, where the ground lies under water,
        // stands on a plinth of stone (a little island in a park's lake)
        // that rises from the bed to just above the surface.
        const bool plinth = !floats && p.y < waterY_ + kPlinthAbove;
        const float bed = p.y;
        if (plinth) p.y = waterY_ + kPlinthAbove;
        // The count runs across all rows, so reaching the cap keeps what is built so far and drops
        // the rest of this row and the rows after it.
        if (built >= LevelScenery::kMaxPieces) {
          Log::warn("LEVEL",
                    str(level_.file, ": more than ", LevelScenery::kMaxPieces, " set pieces; the rest left out"));
          return root;
        }
        ++built;
        json o = object(str(row.piece, "_", r + 1, "_", ++n), p, glm::vec3(0.0f, yaw, 0.0f));
        if (scale != 1.0f) o["scale"] = vec(glm::vec3(scale));
        if (plinth) {
          const json footprint = piece->value("footprint", json::array({2.0, 2.0}));
          const float fx = footprint.is_array() && footprint.size() == 2 ? footprint[0].get<float>() : 2.0f;
          const float fz = footprint.is_array() && footprint.size() == 2 ? footprint[1].get<float>() : 2.0f;
          // The plinth is a child of the scaled piece, so its height is divided by the scale: a
          // bed 2 m under water at scale 2 gives 1.2, drawn as 2.4 m. Its position of -h / 2 puts
          // its top at the piece's origin.
          const float h = (p.y - bed) / scale;
          o["children"].push_back(
              {{"name", "Plinth"},
               {"position", json::array({0.0, -h / 2, 0.0})},
               {"components",
                json::array({{{"type", "MeshRenderer"},
                              {"mesh", {{"shape", "box"}, {"size", json::array({fx, h, fz})}}},
                              {"material", LevelScenery::material(
                                               level_.scenery == LevelSpec::Scenery::Sea ? "stone" : "grass")}}})}});
        }
        const json& parts = piece->value("parts", json::array());
        for (std::size_t k = 0; k < parts.size(); ++k) {
          const json& part = parts[k];
          json child = {{"name", str("Part_", k + 1)},
                        {"position", part.value("position", json::array({0, 0, 0}))},
                        {"components", json::array({{{"type", "MeshRenderer"},
                                                     {"mesh", part.value("mesh", json{{"shape", "box"}})},
                                                     {"material", LevelScenery::material(part.value(
                                                                      "material", json{{"color", "#ffffff"}}))}}})}};
          if (part.contains("rotation")) child["rotation"] = part["rotation"];
          if (part.contains("scale")) child["scale"] = part["scale"];
          o["children"].push_back(child);
        }
        root["children"].push_back(o);
      }
    }
  }
  return root;
}

}  // namespace fw
