// A level's place and bends: turning segments, the place's refusals, and for
// every shipped level that the built track has no hole it does not declare,
// that both edges end in a barrier or water, and that its set pieces exist.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TemplateLibrary.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelFile.h"
#include "levels/LevelScenery.h"
#include "ride/GameManager.h"

namespace fw::test {
namespace {

// Whether `point` (level frame) lies inside one of the boxes of `objects`
// whose name starts with `prefix` (and, if given, carries `tag`).
bool insideBox(const std::vector<BoxCollider*>& boxes, const glm::vec3& point, const std::string& prefix) {
  for (BoxCollider* b : boxes) {
    if (b->gameObject()->name().rfind(prefix, 0) != 0) continue;
    const glm::vec3 local = b->gameObject()->transform()->inverseTransformPoint(point) - b->center;
    const glm::vec3 half = b->size / 2.0f + glm::vec3(1e-3f);
    if (std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z) return true;
  }
  return false;
}

// Whether a rail stands at the `side` edge of the surface `s`: within a
// hand's width of the edge (a bend is laid as straight slabs, so its edge
// wanders a few centimetres either side of the true curve between joints).
bool railBeside(const std::vector<BoxCollider*>& boxes, const LevelSpec::Surface& s, float side) {
  for (float out : {-0.12f, -0.06f, 0.0f, 0.06f, 0.12f, 0.18f, 0.24f}) {
    if (insideBox(boxes, s.beside(side * (s.width / 2 + out), 0.2f), side < 0 ? "BarrierLeft" : "BarrierRight")) {
      return true;
    }
  }
  return false;
}

std::vector<BoxCollider*> boxesOf(const std::vector<std::unique_ptr<GameObject>>& roots) {
  std::vector<BoxCollider*> out;
  for (const auto& r : roots) {
    for (BoxCollider* b : r->getComponentsInChildren<BoxCollider>(true)) out.push_back(b);
  }
  return out;
}

TEST(LevelPlaceTest, ABendTurnsTheTrackAndLocateFindsItsDistanceAndSide) {
  // A quarter turn to the right of radius 20 m between two straights.
  LevelFile::Result r = LevelFile::parse(
      R"({"timeLimit": 60, "track": [{"length": 20}, {"length": 31.415927, "turn": 90}, {"length": 20}]})",
      "bend.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const LevelSpec& level = *r.spec;
  const LevelSpec::Surface end = level.surfaceAt(51.415927f);
  EXPECT_NEAR(end.heading, 90.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(end.point, glm::vec3(20, 0, 40)), 0.0f, 1e-3f);
  EXPECT_NEAR(level.surfaceAt(20 + 31.415927f / 2).heading, 45.0f, 1e-3f);
  // Right of the track after the turn is -z.
  EXPECT_NEAR(glm::distance(level.surfaceAt(60).beside(1.5f), glm::vec3(28.585f, 0, 38.5f)), 0.0f, 1e-2f);
  for (float d : {5.0f, 30.0f, 45.0f, 65.0f}) {
    for (float side : {-2.0f, 0.0f, 2.5f}) {
      const LevelSpec::Place p = level.locate(level.surfaceAt(d).beside(side, 0.4f));
      EXPECT_NEAR(p.distance, d, 0.05f) << d << " " << side;
      EXPECT_NEAR(p.lateral, side, 0.05f) << d << " " << side;
    }
  }
  // Tighter than the width: the inner edge would run backwards.
  LevelFile::Result tight =
      LevelFile::parse(R"({"timeLimit": 60, "track": [{"length": 5, "width": 6, "turn": 90}]})", "tight.json");
  EXPECT_NE(tight.error.find("at /track/0/turn: expected a bend of radius at least the width"), std::string::npos)
      << tight.error;
}

TEST(LevelPlaceTest, BadPlacesAreRefusedAtTheirPosition) {
  const std::string head = R"({"timeLimit": 60, "track": [{"length": 40}], "place": )";
  struct Case {
    const char* place;
    const char* message;
  };
  const Case cases[] = {
      {R"("noon")", "at /place: expected a place"},
      {R"({"sky": "dusk"})", "at /place/sky: expected one of the skies of levels/places.json ("},
      {R"({"surface": "lava"})", "at /place/surface: expected one of the materials"},
      {R"({"edge": "lava"})", "at /place/edge: expected \"water\", \"barrier\" or \"drop\""},
      {R"({"hills": 500})", "at /place/hills: expected a height in metres from 0 to 80"},
      {R"({"pieces": [{"piece": "dragon"}]})", "at /place/pieces/0/piece: expected one of the pieces"},
      {R"({"pieces": [{"piece": "tree", "distance": [9, 2]}]})", "at /place/pieces/0/distance: expected [low, high]"},
      {R"({"pieces": [{"piece": "tree", "to": 90}]})", "at /place/pieces/0/to: expected a distance along the track"},
      {R"({"pieces": [{"piece": "tree", "side": "up"}]})", "at /place/pieces/0/side"},
      {R"({"colour": 1})", "at /place/colour: expected one of the keys sky"},
  };
  for (const Case& c : cases) {
    LevelFile::Result r = LevelFile::parse(head + c.place + "}", "place.json");
    EXPECT_FALSE(r.ok()) << c.place;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  // A drop needs land under it: at sea the edge is the water.
  LevelFile::Result sea = LevelFile::parse(
      R"({"timeLimit": 60, "scenery": "sea", "track": [{"length": 40}], "place": {"edge": "drop"}})", "sea.json");
  EXPECT_NE(sea.error.find("at /place/edge: expected \"water\" or \"barrier\" (at sea)"), std::string::npos)
      << sea.error;
}

TEST(LevelPlaceTest, ABankRollsTheSurfaceEasedInFromTheSegmentBefore) {
  LevelFile::Result r = LevelFile::parse(
      R"({"timeLimit": 60, "track": [{"length": 20}, {"length": 40, "turn": 60, "bank": 12}, {"length": 20}]})",
      "bank.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const LevelSpec& level = *r.spec;
  // Eased in over the first kBankEase m of the bend, out over the same of the straight after it.
  struct Case {
    float at, bank;
  };
  for (const Case& c : {Case{19.9f, 0.0f}, Case{20.0f, 0.0f}, Case{24.0f, 6.0f}, Case{28.0f, 12.0f}, Case{50.0f, 12.0f},
                        Case{60.0f, 12.0f}, Case{64.0f, 6.0f}, Case{68.0f, 0.0f}}) {
    EXPECT_NEAR(level.surfaceAt(c.at).bank, c.bank, 1e-3f) << c.at;
  }
  // The right edge lies lower, the left higher, by offset x sin(bank); the
  // point stays the same distance across the surface.
  const LevelSpec::Surface s = level.surfaceAt(40.0f);
  const float drop = 3.0f * std::sin(glm::radians(12.0f));
  EXPECT_NEAR(s.beside(3.0f).y - s.point.y, -drop, 1e-4f);
  EXPECT_NEAR(s.beside(-3.0f).y - s.point.y, drop, 1e-4f);
  EXPECT_NEAR(glm::distance(s.beside(3.0f), s.point), 3.0f, 1e-4f);
  EXPECT_NEAR(level.locate(s.beside(2.0f)).distance, 40.0f, 0.05f);
  // Too steep a bank is refused where it is written.
  LevelFile::Result steep =
      LevelFile::parse(R"({"timeLimit": 60, "track": [{"length": 40, "bank": 40}]})", "steep.json");
  EXPECT_NE(steep.error.find("at /track/0/bank: expected a bank in degrees from -25 to 25"), std::string::npos)
      << steep.error;
}

TEST(LevelPlaceTest, EveryShippedLevelIsContinuousEndsInItsBoundariesAndHasItsPieces) {
  registerComponents();
  TemplateLibrary templates;
  for (const char* set : {"SeaTracks", "FunMode"}) {
    for (const LevelCatalogue::Entry& e : LevelCatalogue::list(set, GameManager::kLevelsPerMode)) {
      ASSERT_EQ(e.status, LevelCatalogue::Entry::Status::Ready) << e.file << ": " << e.error;
      const LevelSpec& level = *e.spec;
      ASSERT_TRUE(level.place) << e.file << ": every shipped level has a place";
      for (const LevelScenery::Row& row : level.place->rows) {
        EXPECT_NE(LevelScenery::piece(row.piece), nullptr) << e.file << ": " << row.piece;
      }
      auto roots = LevelBuilder::build(level, templates);
      Transform* pieces = nullptr;
      for (const auto& r : roots) {
        if (r->name() == "Scenery") pieces = r->transform()->find("Place/Pieces");
      }
      ASSERT_NE(pieces, nullptr) << e.file;
      EXPECT_GT(pieces->childCount(), 20u) << e.file << ": a place with next to no scenery";
      const std::vector<BoxCollider*> boxes = boxesOf(roots);
      const bool water = level.place->edge == LevelScenery::Edge::Water;
      const bool drop = level.place->edge == LevelScenery::Edge::Drop;
      const bool sea = level.scenery == LevelSpec::Scenery::Sea;
      const float waterLine =
          level.lowestSurface() - (sea ? LevelBuilder::kSeaBelowTrack : LevelBuilder::kTrackThickness + 0.3f);
      int holes = 0, steps = 0, openEdges = 0;
      for (float d = 0.25f; d < level.length() - 0.25f; d += 0.5f) {
        const LevelSpec::Surface s = level.surfaceAt(d);
        if (s.gap || level.surfaceAt(d - 0.25f).gap || level.surfaceAt(d + 0.25f).gap) continue;
        // Ground under the surface across its width: no hole the level does not declare.
        // and nothing of it standing above the surface there: no step
        // where two slabs meet (a bend's, or a bank's as it eases in).
        for (float across : {-0.45f, 0.0f, 0.45f}) {
          if (!insideBox(boxes, s.beside(across * s.width, -0.05f), "Segment_")) ++holes;
          if (insideBox(boxes, s.beside(across * s.width, 0.1f), "Segment_")) ++steps;
        }
        for (float side : {-1.0f, 1.0f}) {
          glm::vec3 under = s.beside(side * (s.width / 2 + 1.5f));
          under.y = waterLine - 0.5f;  // just under the water's surface
          // Off a drop: the trigger that ends the fall, a few metres down.
          glm::vec3 below = s.beside(side * (s.width / 2 + 1.5f));
          below.y = level.lowestSurface() - LevelBuilder::kDropZoneBelow - 0.5f;
          const bool ends = water  ? insideBox(boxes, under, sea ? "SeaSplash" : "LakeSplash")
                            : drop ? insideBox(boxes, below, "DropZone")
                                   : railBeside(boxes, s, side);
          if (!ends) ++openEdges;
        }
      }
      EXPECT_EQ(holes, 0) << e.file;
      EXPECT_EQ(steps, 0) << e.file << ": the surface steps up where two slabs meet";
      EXPECT_EQ(openEdges, 0) << e.file
                              << (water  ? ": no water beside the track"
                                  : drop ? ": no drop zone beside the track"
                                         : ": no barrier beside the track");
    }
  }
}

}  // namespace
}  // namespace fw::test
