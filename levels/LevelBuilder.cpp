#include "levels/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Euler.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "levels/CharacterPlacement.h"
#include "levels/LevelPlaceBuilder.h"
#include "levels/LevelScenery.h"

namespace fw {

namespace {

using json = nlohmann::json;
using Kind = LevelSpec::Kind;

constexpr float kKerbWidth = 0.25f;     // m
constexpr float kKerbHeight = 0.05f;    // m above the surface
constexpr float kPillarSpacing = 8.0f;  // m along the track
constexpr float kPillarSide = 0.6f;     // m
constexpr float kGroundSize = 1200.0f;  // m, the meadow and the sea
constexpr float kSeaBedBelowWater = 4.0f;
constexpr float kWaterReflectivity = 0.5f;   // share of the reflection in a water surface's colour
constexpr float kPuddleReflectivity = 0.7f;  // a wet patch mirrors more than it shows its own grey
constexpr float kPuddleLift = 0.008f;        // m above the track surface, clear of its top face
constexpr float kPoolBedThickness = 0.5f;
constexpr float kCoinRadius = 0.3f;
constexpr float kCoinTrigger = 0.55f;       // m, radius of a coin's trigger
constexpr float kCoinSpin = 180.0f;         // degrees per second
constexpr float kBarrierHeight = 0.5f;      // m above the surface
constexpr float kBarrierThickness = 0.12f;  // m
constexpr float kLakeBelowGround = 0.3f;    // m from a lakeside park's ground line down to the water
constexpr float kLakeDepth = 1.5f;          // m of water over the lake bed
constexpr const char* kCoinClip = "sounds/sfx/coin.ogg";

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// Euler angles that pitch an object with a slope (nose up for a climb).
glm::vec3 slopeEuler(float slope) { return glm::vec3(-slope, 0.0f, 0.0f); }
glm::quat slopeRotation(float slope) { return Euler::toQuat(slopeEuler(slope)); }

json object(const std::string& name, const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f)) {
  json o = {{"name", name}, {"position", vec(position)}};
  if (euler != glm::vec3(0.0f)) o["rotation"] = vec(euler);
  o["components"] = json::array();
  o["children"] = json::array();
  return o;
}

json plainMaterial(const char* colour, float gloss = 0.1f) { return {{"color", colour}, {"glossiness", gloss}}; }

json checkerMaterial(const char* a, const char* b, float tilesX, float tilesY, float gloss = 0.05f) {
  return {{"color", "#ffffff"},
          {"texture", {{"procedural", "checker"}, {"size", 64}, {"cells", 2}, {"colors", json::array({a, b})}}},
          {"tiling", json::array({tilesX, tilesY})},
          {"glossiness", gloss}};
}

// Stripes across u: a two-cell checker read over half its height.
json stripeMaterial(const char* a, const char* b, float stripes) {
  json m = checkerMaterial(a, b, stripes / 2.0f, 0.5f, 0.2f);
  m["texture"]["filter"] = "point";
  return m;
}

json renderer(json mesh, json material) {
  return {{"type", "MeshRenderer"}, {"mesh", std::move(mesh)}, {"material", std::move(material)}};
}

json boxMesh(const glm::vec3& size) { return {{"shape", "box"}, {"size", vec(size)}}; }

json boxCollider(const glm::vec3& size, bool trigger = false) {
  json c = {{"type", "BoxCollider"}, {"size", vec(size)}};
  if (trigger) c["isTrigger"] = true;
  return c;
}

json kinematicBody() { return {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}; }

// The wedge of MeshShapes' ramp (centred on its box, rising along +z) as collider triangles.
json rampCollider(const glm::vec3& s) {
  const float x = s.x / 2, y = s.y / 2, z = s.z / 2;
  json v = json::array(
      {vec({-x, -y, -z}), vec({x, -y, -z}), vec({-x, -y, z}), vec({x, -y, z}), vec({-x, y, z}), vec({x, y, z})});
  json i = json::array({0, 4, 5, 0, 5, 1, 2, 3, 5, 2, 5, 4, 0, 1, 3, 0, 3, 2, 0, 2, 4, 1, 5, 3});
  return {{"type", "MeshCollider"}, {"vertices", v}, {"indices", i}};
}

struct Palette {
  const char* trackA;
  const char* trackB;
  const char* groundA;
  const char* groundB;
  const char* pillar;
};

constexpr Palette kMeadow{"#8f9399", "#82868c", "#86b866", "#79aa5a", "#9a9590"};
constexpr Palette kSea{"#c9a77c", "#bb9a70", "#e2cf9a", "#d6c28c", "#7a6a58"};

class Writer {
 public:
  explicit Writer(const LevelSpec& level)
      : spec_(level), palette_(level.scenery == LevelSpec::Scenery::Sea ? kSea : kMeadow), place_(level.place.get()) {
    low_ = level.lowestSurface();
    groundTop_ = level.scenery == LevelSpec::Scenery::Sea ? low_ - LevelBuilder::kSeaBelowTrack - kSeaBedBelowWater
                                                          : low_ - LevelBuilder::kTrackThickness;
    waterY_ = low_ - LevelBuilder::kSeaBelowTrack;
    if (lakeside()) {
      waterY_ = low_ - LevelBuilder::kTrackThickness - kLakeBelowGround;
      groundTop_ = waterY_ - kLakeDepth;
    }
    if (dropEdge()) {
      groundTop_ = low_ - LevelBuilder::kDropDepth;
      waterY_ = groundTop_ - 1.0f;  // a dry valley: no water, no plinths
    }
  }

  json document() {
    json objects = json::array();
    objects.push_back(startPoint());
    objects.push_back(markStatic(track()));
    objects.push_back(course());
    objects.push_back(markStatic(finish()));
    objects.push_back(markStatic(scenery()));
    if (!spec_.puddles.empty()) objects.push_back(puddles());
    return {{"comment", str("built from ", spec_.file)}, {"objects", objects}};
  }

 private:
  LevelSpec::Surface at(float s) const { return spec_.surfaceAt(s); }
  // A park level whose edges end in a lake.
  bool lakeside() const {
    return place_ && place_->edge == LevelScenery::Edge::Water && spec_.scenery == LevelSpec::Scenery::Meadow;
  }
  // A park level whose track runs on a ridge over a valley: the edges are a drop.
  bool dropEdge() const {
    return place_ && place_->edge == LevelScenery::Edge::Drop && spec_.scenery == LevelSpec::Scenery::Meadow;
  }
  float widthAt(float s, float wanted) const { return wanted > 0.0f ? wanted : at(s).width; }

  json startPoint() const {
    LevelSpec::Surface s = at(spec_.startAt);
    return object("StartPoint", s.beside(spec_.startOffset, LevelBuilder::kStartLift), s.euler());
  }

  json track() const {
    json root = object("Track", glm::vec3(0.0f));
    float from = 0.0f;  // m along the track where the segment starts
    for (std::size_t i = 0; i < spec_.track.size(); ++i) {
      const LevelSpec::Segment& seg = spec_.track[i];
      if (!seg.gap) {
        // A bend is laid as short straight slabs, each a few degrees of the
        // turn, lengthened so their outer corners overlap; where a bank
        // eases in, each slab rolls a little more than the one before.
        const std::vector<float> cut = cuts(i);
        const std::size_t pieces = cut.size() - 1;
        for (std::size_t k = 0; k < pieces; ++k) {
          const float step = cut[k + 1] - cut[k];
          const float overlap = seg.width * std::fabs(seg.turn) * (step / seg.length) * 3.14159265f / 180.0f / 2.0f;
          const std::string name = pieces == 1 ? str("Segment_", i + 1) : str("Segment_", i + 1, "_", k + 1);
          root["children"].push_back(slab(name, i, from + (cut[k] + cut[k + 1]) / 2.0f, step + overlap, seg,
                                          overlap / std::max(seg.width, 0.1f)));
        }
        if (!dropEdge()) pillars(root, i, from, seg);
      }
      from += seg.length;
    }
    // The start line.
    LevelSpec::Surface s = at(spec_.startAt);
    json line = object("StartLine", s.point + slopeRotation(s.slope) * glm::vec3(0, 0.006f, 0), s.euler());
    line["components"].push_back(renderer(boxMesh({s.width - 2 * kKerbWidth, 0.01f, 0.4f}), plainMaterial("#f4f1ea")));
    root["children"].push_back(line);
    return root;
  }

  // Where the slabs of segment `index` start and end (m into it, from 0 to
  // its length): a bend cut every kBendStep degrees of heading, the stretch
  // where a bank eases in cut every kBankStep degrees of roll or so.
  std::vector<float> cuts(std::size_t index) const {
    constexpr float kBendStep = 4.0f;   // degrees
    constexpr float kBankStep = 1.25f;  // degrees, at the steepest of the ease
    constexpr float kLeast = 0.25f;     // m: cuts closer than this are one
    const LevelSpec::Segment& seg = spec_.track[index];
    std::vector<float> out = {0.0f, seg.length};
    if (seg.turn != 0.0f) {
      const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(seg.turn) / kBendStep)));
      for (int k = 1; k < n; ++k) out.push_back(seg.length * static_cast<float>(k) / static_cast<float>(n));
    }
    const float before = index > 0 ? spec_.track[index - 1].bank : 0.0f;
    if (seg.bank != before) {
      const float ease = std::min(LevelSpec::kBankEase, seg.length / 2.0f);
      // The ease is a smooth step: its steepest roll is 1.5 times the mean.
      const int n = std::max(1, static_cast<int>(std::ceil(1.5f * std::fabs(seg.bank - before) / kBankStep)));
      for (int k = 1; k <= n; ++k) out.push_back(ease * static_cast<float>(k) / static_cast<float>(n));
    }
    std::sort(out.begin(), out.end());
    std::vector<float> merged = {0.0f};
    for (float c : out) {
      if (c - merged.back() >= kLeast) merged.push_back(c);
    }
    merged.back() = seg.length;
    return merged;
  }

  // One straight slab of the track centred `mid` m along it, `length` m long.
  // `spread`: m its ends reach past the slabs beside it, per m out from the
  // centre line (a bend's slabs overlap more the further out).
  json slab(const std::string& name, std::size_t index, float mid, float length, const LevelSpec::Segment& seg,
            float spread = 0.0f) const {
    const float t = LevelBuilder::kTrackThickness;
    const LevelSpec::Surface s = at(mid);
    const glm::vec3 up = Euler::toQuat(s.euler()) * glm::vec3(0, 1, 0);
    json slab = object(name, s.point - up * (t / 2), s.euler());
    slab["tag"] = "Ground";
    glm::vec3 size(seg.width, t, length);
    slab["components"].push_back(renderer(boxMesh(size), surfaceMaterial(index, seg.width, length)));
    slab["components"].push_back(boxCollider(size));
    // Red and white kerbs along both edges (drawn only).
    for (float side : {-1.0f, 1.0f}) {
      json kerb = object(side < 0 ? "KerbLeft" : "KerbRight",
                         glm::vec3(side * (seg.width - kKerbWidth) / 2, t / 2 + kKerbHeight / 2, 0.0f));
      kerb["components"].push_back(renderer(boxMesh({kKerbWidth, kKerbHeight, length}),
                                            checkerMaterial("#d8403a", "#f4f1ea", 0.5f, length / 2, 0.2f)));
      slab["children"].push_back(kerb);
    }
    if (place_ && place_->edge == LevelScenery::Edge::Barrier) {
      // The rails stand outside the edge: on a bend they reach further to meet.
      barriers(slab, length + 2.0f * kBarrierThickness * spread, seg.width);
    }
    if (dropEdge()) slab["children"].push_back(cliff(s, length, seg.width));
    return slab;
  }

  // The rock a slab of a drop-edged course stands on: as wide and long as
  // the slab, from its underside down into the valley floor, so each edge
  // of the track is the top of a cliff (drawn only: a fall goes past it).
  json cliff(const LevelSpec::Surface& s, float length, float width) const {
    const float t = LevelBuilder::kTrackThickness;
    const float height = s.point.y - t - groundTop_ + 1.0f;  // 1 m into the floor
    json rock = object("Cliff", glm::vec3(0.0f, -t / 2 - height / 2, 0.0f));
    rock["components"].push_back(
        renderer(boxMesh({width, height, length}),
                 LevelScenery::tiled(LevelScenery::material("rock"), length, height, 4.0f, 4.0f)));
    return rock;
  }

  // A rail along both edges of a slab, `length` m long: riding into it
  // stops the bicycle (it is not a hurdle and does no damage).
  void barriers(json& slab, float length, float width) const {
    const float t = LevelBuilder::kTrackThickness;
    for (float side : {-1.0f, 1.0f}) {
      json rail = object(side < 0 ? "BarrierLeft" : "BarrierRight",
                         glm::vec3(side * (width / 2 + kBarrierThickness / 2), t / 2 + kBarrierHeight / 2, 0.0f));
      rail["components"].push_back(
          renderer(boxMesh({kBarrierThickness, kBarrierHeight, length}),
                   place_->railMaterial.is_null() ? plainMaterial("#a0784e") : place_->railMaterial));
      rail["components"].push_back(boxCollider({kBarrierThickness, kBarrierHeight, length}));
      slab["children"].push_back(rail);
    }
  }

  // The riding surface's material: the level's ground material when it names
  // one, else the checkered slab of its scenery.
  json surfaceMaterial(std::size_t index, float width, float length) const {
    if (place_ && !place_->surfaceMaterial.is_null()) {
      return LevelScenery::tiled(place_->surfaceMaterial, width, length, place_->surfaceAcross, place_->surfaceTile);
    }
    const char* a = index % 2 == 0 ? palette_.trackA : palette_.trackB;
    const char* b = index % 2 == 0 ? palette_.trackB : palette_.trackA;
    return checkerMaterial(a, b, width / 4, length / 4);
  }

  void pillars(json& root, std::size_t index, float from, const LevelSpec::Segment& seg) const {
    const float t = LevelBuilder::kTrackThickness;
    int n = std::max(1, static_cast<int>(seg.length / kPillarSpacing));
    for (int k = 0; k < n; ++k) {
      float along = seg.length * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
      const LevelSpec::Surface s = at(from + along);
      glm::vec3 top = s.point - Euler::toQuat(s.euler()) * glm::vec3(0, t, 0);
      float h = top.y - groundTop_;
      if (h < 0.3f) continue;
      json pillar = object(str("Pillar_", index + 1, "_", k + 1), glm::vec3(top.x, groundTop_ + h / 2, top.z),
                           glm::vec3(0, s.heading, 0));
      pillar["components"].push_back(
          renderer(boxMesh({kPillarSide, h, kPillarSide}), plainMaterial(palette_.pillar, 0.05f)));
      root["children"].push_back(pillar);
    }
  }

  json course() const {
    json root = object("Course", glm::vec3(0.0f));
    for (std::size_t i = 0; i < spec_.course.size(); ++i) {
      const LevelSpec::Item& item = spec_.course[i];
      const std::string n = std::to_string(i + 1);
      switch (item.kind) {
        case Kind::Ramp: root["children"].push_back(ramp("Ramp_" + n, item, item.at, item.length, false)); break;
        case Kind::Jump:
          root["children"].push_back(ramp("JumpKicker_" + n, item, item.at, item.length, false));
          if (item.table && item.gap > 0.0f) root["children"].push_back(table("JumpTable_" + n, item));
          root["children"].push_back(
              ramp("JumpLanding_" + n, item, item.at + item.length + item.gap, item.landing, true));
          break;
        case Kind::Bump: root["children"].push_back(bump("Bump_" + n, item)); break;
        case Kind::Hurdle: root["children"].push_back(hurdle("Hurdle_" + n, item)); break;
        case Kind::Coins: root["children"].push_back(coins("Coins_" + n, item)); break;
        case Kind::Water: root["children"].push_back(water("Water_" + n, item)); break;
        case Kind::Mover:
          for (json& o : mover("Mover_" + n, item)) root["children"].push_back(std::move(o));
          break;
        case Kind::Spinner: root["children"].push_back(spinner("Spinner_" + n, item)); break;
        case Kind::OrbitCamera: root["children"].push_back(orbitCamera("OrbitCamera_" + n, item)); break;
      }
    }
    // Ramps, tables and bumps never move; hurdles, coins, movers and
    // spinners carry behaviours or bodies and stay out (see markStatic).
    for (json& child : root["children"]) child = markStatic(std::move(child));
    if (!spec_.characters.empty() || !spec_.audiences.empty()) {
      root["children"].push_back(CharacterPlacement::people(spec_, groundTop_, "Course"));
    }
    return root;
  }

  // Marks the renderers of `o` and its children static (merged into the
  // renderer's static batches), down from every object whose components are
  // only renderers and colliders. An object with anything else (a body, a
  // behaviour, a mirror) may move or hook its drawing: neither it nor its
  // children are marked.
  static json markStatic(json o) {
    static const std::set<std::string> kStill = {"MeshRenderer", "BoxCollider", "MeshCollider", "CapsuleCollider",
                                                 "SphereCollider"};
    if (o.contains("template") || o.contains("prefab")) return o;  // what it brings is not known here
    json* components = o.contains("components") ? &o["components"] : nullptr;
    if (components != nullptr) {
      for (const json& c : *components) {
        if (!c.is_object() || !kStill.contains(c.value("type", std::string()))) return o;
      }
      for (json& c : *components) {
        if (c["type"] == "MeshRenderer") c["static"] = true;
      }
    }
    if (o.contains("children")) {
      for (json& child : o["children"]) child = markStatic(std::move(child));
    }
    return o;
  }

  // A wedge of `length` from `from` along the track; `down` turns it to fall away (a landing).
  json ramp(const std::string& name, const LevelSpec::Item& item, float from, float length, bool down) const {
    LevelSpec::Surface s = at(from + length / 2);
    glm::vec3 size(widthAt(from, item.width), item.height, length);
    glm::quat q = Euler::toQuat(s.euler());
    glm::vec3 position = s.beside(item.offset) + q * glm::vec3(0, item.height / 2, 0);
    glm::vec3 euler = s.euler() + glm::vec3(0, down ? 180.0f : 0.0f, 0);
    if (down) euler.x = -euler.x;  // turned about y, the slope's pitch reads the other way
    json o = object(name, position, euler);
    o["tag"] = "Ground";
    o["components"].push_back(renderer({{"shape", "ramp"}, {"size", vec(size)}},
                                       checkerMaterial("#e0823f", "#d2733a", size.x / 2, size.z / 2, 0.1f)));
    o["components"].push_back(rampCollider(size));
    return o;
  }

  // The flat top between a jump's kicker and its landing, at the jump's height.
  json table(const std::string& name, const LevelSpec::Item& item) const {
    const float from = item.at + item.length;
    LevelSpec::Surface s = at(from + item.gap / 2);
    glm::vec3 size(widthAt(from, item.width), item.height, item.gap);
    glm::quat q = Euler::toQuat(s.euler());
    json o = object(name, s.beside(item.offset) + q * glm::vec3(0, item.height / 2, 0), s.euler());
    o["tag"] = "Ground";
    o["components"].push_back(
        renderer(boxMesh(size), checkerMaterial("#e0823f", "#d2733a", size.x / 2, size.z / 2, 0.1f)));
    o["components"].push_back(boxCollider(size));
    return o;
  }

  json bump(const std::string& name, const LevelSpec::Item& item) const {
    LevelSpec::Surface s = at(item.at);
    const float radius = std::max(item.height * 2.0f, 0.08f);
    const float width = widthAt(item.at, item.width);
    json o = object(name, s.beside(item.offset, item.height - radius), glm::vec3(0, s.heading, -s.bank));
    o["tag"] = "Ground";
    o["components"].push_back(
        renderer({{"shape", "cylinder"}, {"radius", radius}, {"height", width}, {"segments", 20}, {"axis", "x"}},
                 plainMaterial("#8b5a2b", 0.05f)));
    o["components"].push_back(
        {{"type", "CapsuleCollider"}, {"radius", radius}, {"height", width + 2 * radius}, {"direction", 0}});
    return o;
  }

  json hurdle(const std::string& name, const LevelSpec::Item& item) const {
    LevelSpec::Surface s = at(item.at);
    json o = object(name, s.beside(item.offset, item.size.y / 2), glm::vec3(0, s.heading, 0));
    o["tag"] = "Hurdle";
    o["components"].push_back(renderer(boxMesh(item.size), stripeMaterial("#e23b3b", "#f4f1ea", 6)));
    o["components"].push_back(boxCollider(item.size));
    if (item.loose) o["components"].push_back({{"type", "Rigidbody"}, {"mass", 4.0}});
    return o;
  }

  json coins(const std::string& name, const LevelSpec::Item& item) const {
    json line = object(name, glm::vec3(0.0f));
    const bool sound = std::filesystem::exists(Content::path(kCoinClip));
    for (int k = 0; k < item.count; ++k) {
      const float s = item.at + item.spacing * static_cast<float>(k);
      const std::string coinName = str("Coin_", k + 1);
      const std::string path = str("Course/", name, "/", coinName);
      json coin = object(coinName, at(s).beside(item.offset, item.height));
      coin["components"].push_back({{"type", "SphereCollider"}, {"radius", kCoinTrigger}, {"isTrigger", true}});
      coin["components"].push_back({{"type", "CoinsCollection"}, {"coinsParticle", path + "/Pickup"}});
      json disc = object("Disc", glm::vec3(0.0f));
      disc["components"].push_back(
          renderer({{"shape", "cylinder"}, {"radius", kCoinRadius}, {"height", 0.07}, {"segments", 24}, {"axis", "z"}},
                   {{"color", "#f5c542"}, {"glossiness", 0.8}, {"emission", "#3a2a00"}}));
      disc["components"].push_back({{"type", "Rotation"}, {"speed", kCoinSpin}, {"axis", "Y"}});
      coin["children"].push_back(disc);
      json pickup = object("Pickup", glm::vec3(0.0f));
      pickup["active"] = false;
      pickup["components"].push_back(
          {{"type", "ParticleSystem"},
           {"looping", false},
           {"duration", 0.6},
           {"rateOverTime", 0},
           {"bursts", json::array({{{"time", 0}, {"count", 24}}})},
           {"startLifetime", json::array({0.4, 0.8})},
           {"startSpeed", json::array({1.5, 3.0})},
           {"startSize", json::array({0.06, 0.14})},
           {"shape", "sphere"},
           {"shapeRadius", 0.2},
           {"gravityModifier", 0.3},
           {"startColor", "#ffe27a"},
           {"colorOverLifetimeEnd", json::array({1, 1, 1, 0})},
           {"material", {{"shader", "Particles"}, {"blend", "additive"}, {"texture", "disc"}}}});
      json audio = {{"type", "AudioSource"}, {"playOnAwake", false}};
      if (sound) audio["clip"] = str("asset:", kCoinClip);
      pickup["components"].push_back(audio);
      pickup["components"].push_back({{"type", "DestroyCoinsParticles"}});
      coin["children"].push_back(pickup);
      line["children"].push_back(coin);
    }
    return line;
  }

  json water(const std::string& name, const LevelSpec::Item& item) const {
    const float width = item.width > 0.0f ? item.width : at(item.at).width + 4.0f;
    const float y = std::min(at(item.at).point.y, at(item.at + item.length).point.y) - item.depth;
    // A pool below the meadow is hidden by the grass, and a fall lands on
    // the grass instead of in the water: tell the level's author.
    if (spec_.scenery == LevelSpec::Scenery::Meadow && y < groundTop_) {
      Log::warn("LEVEL", str(spec_.file, ": the water at ", item.at, " m lies ", groundTop_ - y,
                             " m under the meadow; give it a smaller depth"));
    }
    const LevelSpec::Surface mid = at(item.at + item.length / 2);
    const glm::vec3 centre = mid.beside(item.offset);
    json pool = object(name, glm::vec3(centre.x, y, centre.z), glm::vec3(0, mid.heading, 0));
    json surface = object("Surface", glm::vec3(0.0f));
    surface["components"].push_back(renderer({{"shape", "plane"}, {"size", json::array({width, item.length})}},
                                             {{"color", "#2f7fc4c8"}, {"glossiness", 0.9}}));
    if (item.mirror) makeMirror(surface, kWaterReflectivity);
    pool["children"].push_back(surface);
    json zone = object("Splash", glm::vec3(0.0f, -0.6f, 0.0f));
    zone["tag"] = "LevelFail";
    zone["components"].push_back(boxCollider({width, 1.6f, item.length}, true));
    pool["children"].push_back(zone);
    json bed = object("Bed", glm::vec3(0.0f, -1.6f - kPoolBedThickness / 2, 0.0f));
    bed["components"].push_back(renderer(boxMesh({width, kPoolBedThickness, item.length}), plainMaterial("#3d5a6b")));
    bed["components"].push_back(boxCollider({width, kPoolBedThickness, item.length}));
    pool["children"].push_back(bed);
    // Over a valley the pool stands on rock, like the track beside it.
    const float bedBottom = y - 1.6f - kPoolBedThickness;
    if (dropEdge() && bedBottom > groundTop_) {
      const float height = bedBottom - groundTop_ + 1.0f;
      json rock = object("Rock", glm::vec3(0.0f, bedBottom - y - height / 2, 0.0f));
      rock["components"].push_back(
          renderer(boxMesh({width, height, item.length}),
                   LevelScenery::tiled(LevelScenery::material("rock"), item.length, height, 4.0f, 4.0f)));
      pool["children"].push_back(rock);
    }
    return pool;
  }

  std::vector<json> mover(const std::string& name, const LevelSpec::Item& item) const {
    LevelSpec::Surface s = at(item.at);
    const float lift = item.height + item.size.y / 2;
    const glm::vec3 yaw(0, s.heading, 0);
    json a = object(name + "_A", s.beside(item.offset + item.from, lift), yaw);
    json b = object(name + "_B", s.beside(item.offset + item.to, lift), yaw);
    json o = object(name, s.beside(item.offset + item.from, lift), yaw);
    if (item.hurdle) o["tag"] = "Hurdle";
    o["components"].push_back(renderer(boxMesh(item.size), stripeMaterial("#8e5bd6", "#f4f1ea", 4)));
    o["components"].push_back(boxCollider(item.size));
    o["components"].push_back(kinematicBody());
    o["components"].push_back({{"type", "ToAndFromMotion"},
                               {"pointA", "Course/" + name + "_A"},
                               {"pointB", "Course/" + name + "_B"},
                               {"speed", item.speed}});
    // Off the level's own heading the ends differ in z as well as x: slide
    // along the line between them, across the track where it points.
    if (s.heading != 0.0f) o["components"].back()["alongLine"] = true;
    return {a, b, o};
  }

  json spinner(const std::string& name, const LevelSpec::Item& item) const {
    LevelSpec::Surface s = at(item.at);
    json root = object(name, s.beside(item.offset), glm::vec3(0, s.heading, 0));
    json post = object("Post", glm::vec3(0, item.height / 2, 0));
    post["components"].push_back(
        renderer({{"shape", "cylinder"}, {"radius", 0.08}, {"height", std::max(item.height, 0.05f)}, {"segments", 12}},
                 plainMaterial("#3a3a3a")));
    root["children"].push_back(post);
    json arm = object("Arm", glm::vec3(0, item.height, 0));
    if (item.hurdle) arm["tag"] = "Hurdle";
    arm["components"].push_back(renderer(boxMesh(item.size), stripeMaterial("#f2c14e", "#2b2b2b", 8)));
    arm["components"].push_back(boxCollider(item.size));
    arm["components"].push_back(kinematicBody());
    const char* axes[] = {"X", "Y", "Z"};
    arm["components"].push_back(
        {{"type", "Rotation"}, {"speed", item.speed}, {"axis", axes[static_cast<int>(item.axis)]}});
    root["children"].push_back(arm);
    return root;
  }

  json orbitCamera(const std::string& name, const LevelSpec::Item& item) const {
    LevelSpec::Surface s = at(item.at);
    json o = object(name, s.beside(item.offset + item.radius, item.height));
    o["active"] = item.active;
    o["components"].push_back({{"type", "Camera"}, {"depth", 1}, {"nearClipPlane", 0.1}, {"farClipPlane", 600}});
    o["components"].push_back({{"type", "CameraClass"}, {"speedMod", item.speed}});
    return o;
  }

  json finish() const {
    LevelSpec::Surface s = at(spec_.finishAt);
    const float w = s.width;
    json root = object("Finish", s.point, glm::vec3(0, s.heading, 0));
    json zone = object("FinishZone", glm::vec3(0, LevelBuilder::kFinishHeight / 2, 0));
    zone["tag"] = "Win";
    zone["components"].push_back(boxCollider({w + 0.4f, LevelBuilder::kFinishHeight, 1.0f}, true));
    root["children"].push_back(zone);
    for (float side : {-1.0f, 1.0f}) {
      json post = object(side < 0 ? "PostLeft" : "PostRight", glm::vec3(side * (w / 2 + 0.35f), 1.75f, 0));
      post["components"].push_back(renderer(boxMesh({0.3f, 3.5f, 0.3f}), plainMaterial("#f4f1ea", 0.3f)));
      root["children"].push_back(post);
    }
    json banner = object("Banner", glm::vec3(0, 3.3f, 0));
    banner["components"].push_back(
        renderer(boxMesh({w + 1.0f, 0.5f, 0.12f}), checkerMaterial("#1c1c1c", "#f4f1ea", (w + 1.0f) / 1.0f, 0.5f)));
    root["children"].push_back(banner);
    json line = object("FinishLine", slopeRotation(s.slope) * glm::vec3(0, 0.006f, 0), slopeEuler(s.slope));
    line["components"].push_back(
        renderer(boxMesh({w - 2 * kKerbWidth, 0.01f, 0.6f}), checkerMaterial("#1c1c1c", "#f4f1ea", w / 1.2f, 0.5f)));
    root["children"].push_back(line);
    return root;
  }

  json scenery() const {
    if (place_) return placeScenery();
    json root = object("Scenery", glm::vec3(0.0f));
    const float midZ = spec_.length() / 2;
    if (spec_.scenery == LevelSpec::Scenery::Meadow) {
      json ground = object("Meadow", glm::vec3(0, groundTop_ - 0.5f, midZ));
      ground["tag"] = "Ground";
      ground["components"].push_back(
          renderer(boxMesh({kGroundSize, 1, kGroundSize}),
                   checkerMaterial(palette_.groundA, palette_.groundB, kGroundSize / 8, kGroundSize / 8, 0.0f)));
      ground["components"].push_back(boxCollider({kGroundSize, 1, kGroundSize}));
      root["children"].push_back(ground);
      return root;
    }
    const float sea = low_ - LevelBuilder::kSeaBelowTrack;
    json water = object("Sea", glm::vec3(0, sea, midZ));
    water["components"].push_back(renderer({{"shape", "plane"}, {"size", json::array({kGroundSize, kGroundSize})}},
                                           {{"color", "#2a78b8d0"}, {"glossiness", 0.9}}));
    makeMirror(water, kWaterReflectivity);
    root["children"].push_back(water);
    json zone = object("SeaSplash", glm::vec3(0, sea - 0.8f, midZ));
    zone["tag"] = "LevelFail";
    zone["components"].push_back(boxCollider({kGroundSize, 2.0f, kGroundSize}, true));
    root["children"].push_back(zone);
    json bed = object("SeaBed", glm::vec3(0, groundTop_ - 0.5f, midZ));
    bed["components"].push_back(
        renderer(boxMesh({kGroundSize, 1, kGroundSize}),
                 checkerMaterial(palette_.groundA, palette_.groundB, kGroundSize / 8, kGroundSize / 8, 0.0f)));
    bed["components"].push_back(boxCollider({kGroundSize, 1, kGroundSize}));
    root["children"].push_back(bed);
    return root;
  }

  // The scenery of a level with a place: the ground's collider (or the
  // sea's), and the place itself (sky, terrain, lake, set pieces) drawn by
  // LevelPlaceBuilder.
  json placeScenery() const {
    json root = object("Scenery", glm::vec3(0.0f));
    const glm::vec3 mid = at(spec_.length() / 2).point;
    json ground = object(spec_.scenery == LevelSpec::Scenery::Sea ? "SeaBed" : "Meadow",
                         glm::vec3(mid.x, groundTop_ - 0.5f, mid.z));
    if (spec_.scenery == LevelSpec::Scenery::Meadow) ground["tag"] = "Ground";
    ground["components"].push_back(boxCollider({kGroundSize, 1, kGroundSize}));
    root["children"].push_back(ground);
    if (spec_.scenery == LevelSpec::Scenery::Sea) {
      json water = object("Sea", glm::vec3(mid.x, waterY_, mid.z));
      water["components"].push_back(renderer({{"shape", "plane"}, {"size", json::array({kGroundSize, kGroundSize})}},
                                             {{"color", "#2a78b8d0"}, {"glossiness", 0.9}}));
      makeMirror(water, kWaterReflectivity);
      root["children"].push_back(water);
      json zone = object("SeaSplash", glm::vec3(mid.x, waterY_ - 0.8f, mid.z));
      zone["tag"] = "LevelFail";
      zone["components"].push_back(boxCollider({kGroundSize, 2.0f, kGroundSize}, true));
      root["children"].push_back(zone);
    }
    if (dropEdge()) root["children"].push_back(dropZone(mid));
    root["children"].push_back(LevelPlaceBuilder(spec_, *place_, groundTop_, waterY_).place());
    return root;
  }

  // The fall off a drop-edged course: a trigger over the whole level, its
  // top kDropZoneBelow m under the lowest surface (ride/DropZone).
  json dropZone(const glm::vec3& mid) const {
    const float height = LevelBuilder::kDropDepth - LevelBuilder::kDropZoneBelow - 1.0f;
    json zone = object("DropZone", glm::vec3(mid.x, low_ - LevelBuilder::kDropZoneBelow - height / 2, mid.z));
    zone["components"].push_back(boxCollider({kGroundSize, height, kGroundSize}, true));
    zone["components"].push_back({{"type", "DropZone"}});
    return zone;
  }

  // Mirrors: water surfaces and wet patches. The object goes on the "Water"
  // layer (never drawn into a reflection, so one mirror does not show in
  // another), its material turns to the Mirror shader, and a MirrorReflection
  // draws what it reflects.
  static void makeMirror(json& surface, float reflectivity) {
    surface["layer"] = "Water";
    for (json& c : surface["components"]) {
      if (c["type"] != "MeshRenderer") continue;
      c["material"]["shader"] = "Mirror";
      c["material"]["reflectivity"] = reflectivity;
    }
    surface["components"].push_back({{"type", "MirrorReflection"}});
  }

  json puddles() const {
    json root = object("Puddles", glm::vec3(0.0f));
    for (std::size_t i = 0; i < spec_.puddles.size(); ++i) {
      const LevelSpec::Puddle& p = spec_.puddles[i];
      LevelSpec::Surface s = at(p.at + p.length / 2);
      json patch =
          object(str("Puddle_", i + 1), s.point + slopeRotation(s.slope) * glm::vec3(p.offset, kPuddleLift, 0.0f),
                 slopeEuler(s.slope));
      patch["components"].push_back(renderer({{"shape", "plane"}, {"size", json::array({p.width, p.length})}},
                                             {{"color", "#3a4450e0"}, {"glossiness", 0.8}}));
      makeMirror(patch, kPuddleReflectivity);
      root["children"].push_back(patch);
    }
    return root;
  }

  const LevelSpec& spec_;
  Palette palette_;
  const LevelScenery* place_ = nullptr;
  float waterY_ = 0.0f;
  float low_ = 0.0f;
  float groundTop_ = 0.0f;
};

}  // namespace

nlohmann::json LevelBuilder::sceneFor(const LevelSpec& level) { return Writer(level).document(); }

std::vector<std::unique_ptr<GameObject>> LevelBuilder::build(const LevelSpec& level, TemplateLibrary& templates) {
  SceneBuilder builder(templates);
  return builder.buildJson(sceneFor(level), str(level.file, " (built course)"));
}

}  // namespace fw
