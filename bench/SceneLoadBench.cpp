// Cost of loading a big scene: read and parse a 5,000-object scene file, build
// its objects and components, resolve its references, and activate it at the
// end of a frame (awake and onEnable on every component). The file is written
// to a temporary content folder in the shape the game's scenes have: track
// segments holding pieces, some pieces copied from a template, components with
// plain fields and references by path and by component.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace fw {
namespace {

constexpr int kSegments = 50;
constexpr int kPiecesPerSegment = 99;  // + the segment itself: 100 objects per segment
constexpr int kObjects = kSegments * (kPiecesPerSegment + 1);
constexpr int kTemplateEvery = 10;  // every 10th piece is a copy of the "BenchCoin" template
constexpr const char* kSceneName = "BenchScene5000";

int gAwakes = 0;

// A piece's motion settings: plain values of each kind a scene file holds.
class BenchMotion : public Component {
 public:
  float speed = 0.0f;  // m/s
  glm::vec3 axis{0, 1, 0};
  bool loop = false;
  std::string label;
  void awake() override { ++gAwakes; }
  static void describe(Reflect<BenchMotion>& r) {
    r.field("speed", &BenchMotion::speed);
    r.field("axis", &BenchMotion::axis);
    r.field("loop", &BenchMotion::loop);
    r.field("label", &BenchMotion::label);
  }
};

// Links between pieces: an object by path and a component by "path#Type".
class BenchLink : public Component {
 public:
  Ref<GameObject> target;
  Ref<BenchMotion> motion;
  void awake() override { ++gAwakes; }
  void onEnable() override {
    // Reads both references, as a component wiring itself to its partners does.
    if (target && motion) benchmark::DoNotOptimize(motion->speed);
  }
  static void describe(Reflect<BenchLink>& r) {
    r.field("target", &BenchLink::target);
    r.field("motion", &BenchLink::motion);
  }
};

void registerSceneBenchTypes() {
  static const bool registered = [] {
    TypeRegistry::instance().add<BenchMotion>("BenchMotion");
    TypeRegistry::instance().add<BenchLink>("BenchLink");
    return true;
  }();
  (void)registered;
}

std::string segmentName(int s) { return "Segment" + std::to_string(s); }
std::string pieceName(int p) { return "Piece" + std::to_string(p); }

nlohmann::json makeScene() {
  using json = nlohmann::json;
  json segments = json::array();
  for (int s = 0; s < kSegments; ++s) {
    json pieces = json::array();
    for (int p = 0; p < kPiecesPerSegment; ++p) {
      json piece = {{"name", pieceName(p)}, {"position", {p * 2.0, 0.0, s * 200.0}}, {"rotation", {0.0, p * 3.6, 0.0}}};
      if (p % kTemplateEvery == 0) {
        piece["template"] = "BenchCoin";
        piece["components"] = json::array({{{"type", "BenchMotion"}, {"speed", p * 0.5}}});
      } else {
        // Every piece points at the previous segment's piece of the same number.
        std::string other = segmentName((s + kSegments - 1) % kSegments) + "/" + pieceName(p);
        piece["tag"] = "Hurdle";
        piece["components"] = json::array(
            {{{"type", "BenchMotion"}, {"speed", p * 0.25}, {"axis", {0, 1, 0}}, {"loop", true}, {"label", other}},
             {{"type", "BenchLink"}, {"target", other}, {"motion", other + "#BenchMotion"}}});
      }
      pieces.push_back(std::move(piece));
    }
    segments.push_back({{"name", segmentName(s)},
                        {"position", {0.0, 0.0, s * 200.0}},
                        {"components", json::array({{{"type", "BenchMotion"}, {"label", segmentName(s)}}})},
                        {"children", std::move(pieces)}});
  }
  return {{"name", kSceneName}, {"objects", std::move(segments)}};
}

nlohmann::json makeCoinTemplate() {
  return {{"objects",
           {{{"name", "BenchCoin"},
             {"tag", "Coin"},
             {"components", {{{"type", "BenchMotion"}, {"speed", 90.0}, {"axis", {0, 1, 0}}, {"loop", true}}}}}}}};
}

// A temporary content folder with the scene and its template; restores the
// previous content root and the log level when done.
class BenchContent {
 public:
  BenchContent() : previousRoot_(Content::root()), previousLevel_(Log::minLevel()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-scene-bench-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) dir_ = made;
    if (dir_.empty()) return;
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    ok_ = write(dir_ / "scenes" / (std::string(kSceneName) + ".json"), makeScene()) &&
          write(dir_ / "templates" / "BenchCoin.json", makeCoinTemplate());
    Content::setRoot(dir_);
    // Each load logs one info line; keep the run's output to the figures.
    Log::setMinLevel(LogLevel::Warn);
  }
  ~BenchContent() {
    Log::setMinLevel(previousLevel_);
    Content::setRoot(previousRoot_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  std::uintmax_t sceneBytes() const {
    std::error_code ec;
    return std::filesystem::file_size(dir_ / "scenes" / (std::string(kSceneName) + ".json"), ec);
  }

 private:
  static bool write(const std::filesystem::path& file, const nlohmann::json& doc) {
    std::ofstream out(file);
    out << doc.dump(1);
    return static_cast<bool>(out);
  }

  std::filesystem::path previousRoot_;
  LogLevel previousLevel_;
  std::filesystem::path dir_;
  bool ok_ = false;
};

int countObjects(const GameObject& o) {
  int n = 1;
  for (const Transform* child : o.transform()->children()) n += countObjects(*child->gameObject());
  return n;
}

void BM_SceneLoad5000(benchmark::State& state) {
  registerSceneBenchTypes();
  BenchContent content;
  if (!content.ok()) {
    state.SkipWithError("could not write the bench scene to a temporary folder");
    return;
  }
  World world;
  // Pieces that are not template copies carry two components, the rest one.
  const int templatePieces = kSegments * ((kPiecesPerSegment + kTemplateEvery - 1) / kTemplateEvery);
  const int expectedAwakes = kObjects + (kObjects - kSegments - templatePieces);

  for (auto _ : state) {
    gAwakes = 0;
    if (!world.scenes().loadScene(kSceneName)) {
      state.SkipWithError(world.scenes().lastError().c_str());
      break;
    }
    // The loaded scene replaces the running one at the end of this frame.
    world.frame(1.0 / 60.0);

    state.PauseTiming();
    int objects = 0;
    for (const GameObject* root : world.sceneRoots()) objects += countObjects(*root);
    const bool complete = objects == kObjects && gAwakes == expectedAwakes;
    world.replaceScene({});
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the scene was not built and activated in full");
      break;
    }
  }
  state.counters["objects"] = kObjects;
  state.counters["file_kib"] = static_cast<double>(content.sceneBytes()) / 1024.0;
}
BENCHMARK(BM_SceneLoad5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
