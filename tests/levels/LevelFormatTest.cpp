// The level format: reading and refusing level files, the track's geometry,
// the objects a level is built into, and the catalogue's handling of missing
// and bad files.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TemplateLibrary.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelFile.h"
#include "ride/CoinsCollection.h"
#include "ride/ToAndFromMotion.h"
#include "tests/ride/ContentCopy.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

// Level texts go through LevelFile::parse, and the resulting spec is either checked directly or
// handed to LevelBuilder, whose objects are then looked up by name. The sample below serves both
// the reading and the building test, so the expected indices, distances and object numbers in them
// depend on its entries and their order. Bad texts must come back as an error that names the file
// and the place. The last tests go through LevelCatalogue and a running game, where one bad file
// must not stop the other levels.
constexpr const char* kLevel = R"({
  "name": "Test Run", "timeLimit": 75, "scenery": "meadow",
  "track": [ { "length": 10, "width": 5 }, { "length": 10, "slope": 30 }, { "length": 4, "gap": true },
             { "length": 20, "slope": -10, "width": 7 } ],
  "start": { "at": 2, "offset": 1 },
  "finish": { "at": 40 },
  "course": [
    { "type": "coins", "at": 3, "count": 3, "spacing": 2 },
    { "type": "hurdle", "at": 8, "offset": -1 },
    { "type": "water", "at": 20, "length": 4 },
    { "type": "mover", "at": 30, "from": -2, "to": 2, "speed": 0.1 },
    { "type": "ramp", "at": 5, "length": 2, "height": 0.5 },
    { "type": "bump", "at": 36 },
    { "type": "spinner", "at": 34, "axis": "X" },
    { "type": "jump", "at": 26 },
    { "type": "orbitCamera", "at": 38 }
  ],
  "characters": [ { "at": 12, "kind": "thrower" } ],
  "audiences": [ { "at": 40 } ]
})";

// EXPECT lets a test go on after a failure, so callers check the returned pointer before using it.
// The file name matters too: a level without a name takes it from here.
std::shared_ptr<const LevelSpec> parsed(const std::string& text) {
  LevelFile::Result r = LevelFile::parse(text, "test.json");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.spec;
}

TEST(LevelFormatTest, AFileReadsIntoItsTrackCourseAndSlots) {
  auto level = parsed(kLevel);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->name, "Test Run");
  EXPECT_EQ(level->timeLimit, 75.0f);
  ASSERT_EQ(level->track.size(), 4u);
  EXPECT_EQ(level->track[1].width, 5.0f);  // width carries over from the segment before
  EXPECT_TRUE(level->track[2].gap);
  // Gaps count towards the length: 10 + 10 + 4 + 20 = 44. Every "at" in a file is measured along
  // this same line.
  EXPECT_EQ(level->length(), 44.0f);
  ASSERT_EQ(level->course.size(), 9u);
  EXPECT_EQ(level->course[0].kind, LevelSpec::Kind::Coins);
  EXPECT_EQ(level->course[0].count, 3);
  // The hurdle entry gives no size, so this is what the reader fills in.
  EXPECT_EQ(level->course[1].size, glm::vec3(1.2f, 0.6f, 0.2f));  // defaults
  EXPECT_EQ(level->course[6].axis, LevelSpec::Axis::X);
  EXPECT_EQ(level->characters.size(), 1u);
  EXPECT_EQ(level->characters[0]["kind"], "thrower");
  EXPECT_EQ(level->audiences.size(), 1u);
  // The surface: 10 m flat, then 30 degrees up.
  LevelSpec::Surface s = level->surfaceAt(15.0f);
  // Distance is measured along the slope, not along z. At 15 the point is 5 m into the climb, so
  // it is 5 x sin 30 = 2.5 up and 5 x cos 30 = 4.33 forward of z = 10.
  EXPECT_NEAR(s.point.y, 2.5f, 1e-4f);
  EXPECT_NEAR(s.point.z, 10.0f + 5.0f * std::sqrt(3.0f) / 2.0f, 1e-4f);
  EXPECT_EQ(s.slope, 30.0f);
  // The gap covers 20 to 24, after the two segments of 10 m.
  EXPECT_TRUE(level->surfaceAt(22.0f).gap);
  // The climb ends at 10 x sin 30 = 5 and the track goes down after the gap, so this is the top.
  EXPECT_NEAR(level->highestSurface(), 5.0f, 1e-4f);
  // A distance past the end gives the end of the track: 5 - 20 x sin 10, about 1.53. The 5 also
  // shows that the gap, which has no slope of its own, is level; unlike width, slope does not
  // carry over.
  EXPECT_NEAR(level->surfaceAt(1e6f).point.y, 5.0f - 20.0f * std::sin(glm::radians(10.0f)), 1e-3f);
  // The defaults of a minimal file.
  auto minimal = parsed(R"({"timeLimit": 30, "track": [{"length": 20}]})");
  ASSERT_TRUE(minimal);
  // Taken from the file name "test.json" without its ending.
  EXPECT_EQ(minimal->name, "test");
  EXPECT_EQ(minimal->startAt, 2.0f);
  // Without a finish entry the line lies kRunOut before the end, leaving track to roll out on.
  EXPECT_EQ(minimal->finishAt, 20.0f - LevelFile::kRunOut);
  EXPECT_EQ(minimal->track[0].width, 6.0f);
}

// A value written exactly at a bound that is not a whole float (a mover's
// least speed, 0.001 m per frame) is in range, not a hair under it.
TEST(LevelFormatTest, ValuesAtTheirBoundsAreRead) {
  LevelFile::Result r = LevelFile::parse(
      R"({"timeLimit": 60, "track": [{"length": 40}],
          "course": [{"type": "mover", "at": 20, "speed": 0.001}, {"type": "mover", "at": 30, "speed": 1}]})",
      "bounds.json");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.spec->course[0].speed, 0.001f);
  // The other side of the bound: accepting 0.001 must not let 0.0009 through as well.
  LevelFile::Result under = LevelFile::parse(
      R"({"timeLimit": 60, "track": [{"length": 40}], "course": [{"type": "mover", "at": 20, "speed": 0.0009}]})",
      "under.json");
  EXPECT_NE(under.error.find("at /course/0/speed"), std::string::npos) << under.error;
}

TEST(LevelFormatTest, BadFilesAreRefusedNamingTheFileAndThePosition) {
  // The message is a part of the expected error, not the whole text. Both the place and the start
  // of the explanation are given, so a refusal for another reason does not pass.
  struct Case {
    std::string text;
    const char* message;
  };
  // 45 m in all, with the gap from 20 to 25. The cases count on this: a start at 22 is over the
  // gap, and an object at 60 is past the end.
  const std::string track = R"("track": [{"length": 20}, {"length": 5, "gap": true}, {"length": 20}])";
  // Each text has one fault, so the error can be tied to it. The place may come from a sum: five
  // coins from 40, 2 m apart, put the last at 40 + 4 x 2 = 48, past the end at 45. In the first
  // case the stray brace is the 14th character of the second line.
  std::vector<Case> cases = {
      {"{\"timeLimit\": 30,\n  \"track\": [ }", "test.json:2:14: malformed JSON"},
      {"[1, 2]", "test.json: at /: expected a level object"},
      {"{" + track + "}", "at /timeLimit: expected the level's time limit"},
      {R"({"timeLimit": 0, )" + track + "}", "at /timeLimit: expected a time limit in seconds from 1 to 3600, got 0"},
      {R"({"timeLimit": 30, "track": []})", "at /track: expected a list of one or more track segments"},
      {R"({"timeLimit": 30, "track": [{"length": 20}, {"length": 10, "slope": 50}]})",
       "at /track/1/slope: expected a slope in degrees from -35 to 35, got 50"},
      {R"({"timeLimit": 30, "track": [{"lenght": 20}]})", "at /track/0/lenght: expected one of the keys length, slope"},
      {R"({"timeLimit": 30, "tracks": []})", "at /tracks: expected one of the keys name, timeLimit"},
      {R"({"timeLimit": 30, "scenery": "moon", )" + track + "}", "at /scenery: expected \"meadow\" or \"sea\""},
      {R"({"timeLimit": 30, "start": {"at": 22}, )" + track + "}", "at /start/at: expected a start on ground"},
      {R"({"timeLimit": 30, "start": {"at": 10}, "finish": {"at": 5}, )" + track + "}",
       "at /finish/at: expected a finish after the start"},
      {R"({"timeLimit": 30, "course": [{"type": "hurdle", "at": 60}], )" + track + "}",
       "at /course/0/at: expected a distance along the track from 0 to 45, got 60"},
      {R"({"timeLimit": 30, "course": [{"type": "rocket", "at": 6}], )" + track + "}",
       "at /course/0/type: expected a course object type (ramp, jump"},
      {R"({"timeLimit": 30, "course": [{"type": "ramp", "at": 6, "heigth": 1}], )" + track + "}",
       "at /course/0/heigth: expected one of the keys type, at, offset, length, height, width"},
      {R"({"timeLimit": 30, "course": [{"type": "coins", "at": 40, "count": 5, "spacing": 2}], )" + track + "}",
       "at /course/0/count: expected a coin line that ends on the track"},
      {R"({"timeLimit": 30, "course": [{"type": "coins", "at": 4, "count": 2.5}], )" + track + "}",
       "at /course/0/count: expected a whole number of coins"},
      {R"({"timeLimit": 30, "course": [{"type": "mover", "at": 4, "from": 1, "to": 1}], )" + track + "}",
       "at /course/0/to: expected an end point other than \"from\""},
      {R"({"timeLimit": 30, "course": [{"type": "spinner", "at": 4, "axis": "W"}], )" + track + "}",
       "at /course/0/axis: expected \"X\", \"Y\" or \"Z\""},
      {R"({"timeLimit": 30, "course": [{"type": "hurdle", "at": 4, "size": [1, 0, 1]}], )" + track + "}",
       "at /course/0/size: expected a size [x, y, z]"},
      {R"({"timeLimit": 30, "characters": {"at": 3}, )" + track + "}", "at /characters: expected a list of objects"},
      {R"({"timeLimit": 30, "audiences": [3], )" + track + "}", "at /audiences/0: expected an object"},
      {R"({"timeLimit": 1e308, )" + track + "}", "at /timeLimit: expected a time limit in seconds from 1 to 3600"},
      {R"({"timeLimit": 30, "course": [{"type": "coins", "at": 4, "count": -3}], )" + track + "}",
       "at /course/0/count: expected a whole number of coins from 1 to 100, got -3"},
  };
  // Levels that ask for unbounded work are refused at the first entry past a limit.
  auto repeat = [](const std::string& entry, int n) {
    std::string list;
    // Puts a comma before each entry but the first, so three copies of {} give {},{},{}. The
    // caller adds the brackets around the list.
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + entry;
    return list;
  };
  // Long enough for a line of 100 coins, so that the limits on numbers are reported and not the
  // end of the track.
  const std::string longTrack = R"("track": [{"length": 500}])";
  // Positions count from 0, so /track/200 is the 201st segment, the first one too many. The
  // message still gives the full number asked for.
  cases.push_back({R"({"timeLimit": 30, "track": [)" + repeat(R"({"length": 1})", 100000) + "]}",
                   "at /track/200: expected at most 200 track segments, got 100000"});
  // Ten segments make exactly 5000 m and are allowed; the eleventh, at position 10, goes over.
  cases.push_back({R"({"timeLimit": 30, "track": [)" + repeat(R"({"length": 500})", 11) + "]}",
                   "at /track/10/length: expected a track of at most 5000 m in all, got 5500"});
  // The coins alone would pass their own limit at entry 20. The expected error names entry 1000,
  // so the number of objects has to be checked before the coins are added up.
  cases.push_back({R"({"timeLimit": 30, "course": [)" + repeat(R"({"type": "coins", "at": 4, "count": 100})", 100000) +
                       "], " + longTrack + "}",
                   "at /course/1000: expected at most 1000 course objects, got 100000"});
  // Twenty lines of 100 coins reach 2000, which is allowed, and the 21st brings the sum to 2100.
  cases.push_back({R"({"timeLimit": 30, "course": [)" + repeat(R"({"type": "coins", "at": 4, "count": 100})", 21) +
                       "], " + longTrack + "}",
                   "at /course/20/count: expected at most 2000 coins in a level, got 2100"});
  // Empty objects are enough here, because the reader only asks that the slots be objects and
  // leaves their contents to the placement.
  cases.push_back({R"({"timeLimit": 30, "characters": [)" + repeat("{}", 201) + "], " + track + "}",
                   "at /characters/200: expected at most 200 entries, got 201"});
  // The outer object is level 1, so the 128th square bracket would open level 129. With 27 bytes
  // before the first bracket it is at byte 27 + 127 = 154, which is column 155 because columns
  // count from 1.
  cases.push_back({R"({"timeLimit": 30, "track": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                   "test.json:1:155: JSON nested deeper than 128 levels (at byte 154)"});
  cases.push_back({"",
                   "test.json:1:1: malformed JSON at byte 0: parse error at line 1, column 1: syntax error while "
                   "parsing value - unexpected end of input"});
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first of them, after 8 bytes.
  cases.push_back({std::string("\x89PNG\r\n\x1a\n\0\0", 10), "test.json:1:1: malformed JSON at byte 0"});
  for (const Case& c : cases) {
    LevelFile::Result r = LevelFile::parse(c.text, "test.json");
    EXPECT_FALSE(r.ok()) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    // Searching backwards from position 0 can only match at the very start, so each error must
    // begin with the file name.
    EXPECT_EQ(r.error.rfind("test.json", 0), 0u) << r.error;
  }
  // A file that cannot be opened is reported through the same error text as a bad one.
  EXPECT_NE(LevelFile::load("/nonexistent/01.json").error.find("/nonexistent/01.json: cannot be read"),
            std::string::npos);
}

// Gives the first root with that name, or null. The vector keeps ownership, so the pointer is good
// only as long as the vector is.
GameObject* root(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& name) {
  for (const auto& r : roots) {
    if (r->name() == name) return r.get();
  }
  return nullptr;
}

TEST(LevelFormatTest, TheBuilderMakesStartTrackCourseFinishAndScenery) {
  registerComponents();
  auto level = parsed(kLevel);
  ASSERT_TRUE(level);
  TemplateLibrary templates;
  auto roots = LevelBuilder::build(*level, templates);
  std::vector<std::string> names;
  for (const auto& r : roots) names.push_back(r->name());
  // The order is compared as well as the names, so a new or moved root has to be entered here.
  EXPECT_EQ(names, (std::vector<std::string>{"StartPoint", "Track", "Course", "Finish", "Scenery"}));

  // The start: on the surface at start.at, its offset to the side, a bicycle's height up.
  Transform* start = root(roots, "StartPoint")->transform();
  EXPECT_NEAR(glm::distance(start->position(), glm::vec3(1.0f, LevelBuilder::kStartLift, 2.0f)), 0.0f, 1e-5f);

  // One static ground box per segment that is not a gap, its top on the surface.
  Transform* track = root(roots, "Track")->transform();
  int slabs = 0;
  for (Transform* c : track->children()) {
    // Other children of the track are passed over; only names that begin with Segment_ are slabs.
    if (c->gameObject()->name().rfind("Segment_", 0) != 0) continue;
    ++slabs;
    EXPECT_EQ(c->gameObject()->tag(), "Ground");
    EXPECT_NE(c->gameObject()->getComponent<BoxCollider>(), nullptr);
  }
  // Four segments less the gap.
  EXPECT_EQ(slabs, 3);
  EXPECT_EQ(track->find("Segment_3"), nullptr);  // the gap
  Transform* climb = track->find("Segment_2");
  ASSERT_NE(climb, nullptr);
  // The half thickness is added in the slab's own axes, so it follows the tilt of 30 degrees.
  // Segment_2 runs from 10 to 20, which puts its middle at distance 15.
  const glm::vec3 top = climb->transformPoint(glm::vec3(0, LevelBuilder::kTrackThickness / 2, 0));
  EXPECT_NEAR(glm::distance(top, level->surfaceAt(15.0f).point), 0.0f, 1e-4f);
  // The expected direction is (0, sin 30, cos 30). Two unit vectors have a dot product of 1 only
  // when they point the same way, so a slab tilted downwards would fail.
  EXPECT_NEAR(glm::dot(climb->forward(), glm::vec3(0, 0.5f, std::sqrt(3.0f) / 2)), 1.0f, 1e-5f);

  // Course objects with their components and tags.
  Transform* course = root(roots, "Course")->transform();
  // Course objects carry their kind and their place in the course list, from 1; the coins of a
  // line are numbered again below it.
  GameObject* coin = course->find("Coins_1/Coin_2")->gameObject();
  auto* pays = coin->getComponent<CoinsCollection>();
  ASSERT_NE(pays, nullptr);
  // Each coin must point at the Pickup under itself, not at one shared by the line. It starts
  // switched off.
  EXPECT_EQ(pays->coinsParticle.get(), coin->transform()->find("Pickup")->gameObject());
  EXPECT_FALSE(pays->coinsParticle->activeSelf());
  EXPECT_TRUE(coin->getComponent<SphereCollider>()->isTrigger);
  EXPECT_EQ(course->find("Hurdle_2")->gameObject()->tag(), "Hurdle");
  EXPECT_EQ(course->find("Water_3/Splash")->gameObject()->tag(), "LevelFail");
  EXPECT_TRUE(course->find("Water_3/Splash")->gameObject()->getComponent<BoxCollider>()->isTrigger);
  auto* mover = course->find("Mover_4")->gameObject()->getComponent<ToAndFromMotion>();
  ASSERT_NE(mover, nullptr);
  // The end points are found beside the mover, not under it. As its children they would travel
  // along with it, and it could never reach them.
  EXPECT_EQ(mover->pointA.get(), course->find("Mover_4_A"));
  EXPECT_EQ(mover->pointB->position().x, 2.0f);
  EXPECT_EQ(mover->speed, 0.1f);
  EXPECT_EQ(course->find("Ramp_5")->gameObject()->tag(), "Ground");
  EXPECT_NE(course->find("Spinner_7/Arm"), nullptr);
  // One jump entry makes two objects, and both carry the number of that entry.
  EXPECT_NE(course->find("JumpKicker_8"), nullptr);
  EXPECT_NE(course->find("JumpLanding_8"), nullptr);
  EXPECT_FALSE(course->find("OrbitCamera_9")->gameObject()->activeSelf());

  // The finish trigger spans the track at finish.at.
  GameObject* zone = root(roots, "Finish")->transform()->find("FinishZone")->gameObject();
  EXPECT_EQ(zone->tag(), "Win");
  EXPECT_TRUE(zone->getComponent<BoxCollider>()->isTrigger);
  // Distance 40 is 16 m into the last slope, so z is 10 + 8.66 + 4 + 15.76, about 38.4, and not
  // 40.
  EXPECT_NEAR(zone->transform()->position().z, level->surfaceAt(40.0f).point.z, 1e-4f);
  EXPECT_EQ(root(roots, "Scenery")->transform()->find("Meadow")->gameObject()->tag(), "Ground");

  // The sea: a water trigger under the whole course.
  auto sea = parsed(R"({"timeLimit": 30, "scenery": "sea", "track": [{"length": 20}]})");
  auto seaRoots = LevelBuilder::build(*sea, templates);
  GameObject* splash = root(seaRoots, "Scenery")->transform()->find("SeaSplash")->gameObject();
  EXPECT_EQ(splash->tag(), "LevelFail");
  EXPECT_LT(splash->transform()->position().y, -LevelBuilder::kSeaBelowTrack);
}

TEST(LevelFormatTest, EveryShippedLevelFileReadsAndBuilds) {
  registerComponents();
  TemplateLibrary templates;
  int ready = 0;
  for (const char* set : {"SeaTracks", "FunMode"}) {
    for (const LevelCatalogue::Entry& e : LevelCatalogue::list(set, GameManager::kLevelsPerMode)) {
      // A missing level is allowed here; only a file that exists and is refused fails the test.
      EXPECT_NE(e.status, LevelCatalogue::Entry::Status::Refused) << e.error;
      if (e.status != LevelCatalogue::Entry::Status::Ready) continue;
      ++ready;
      EXPECT_NO_THROW(LevelBuilder::build(*e.spec, templates)) << e.file;
    }
  }
  // Without this the test would also pass if the catalogue found no levels at all.
  EXPECT_GE(ready, 6);
}

TEST(LevelFormatTest, APoolHiddenUnderTheMeadowIsReported) {
  registerComponents();
  // The meadow lies a track's thickness under the lowest surface (0 here).
  for (const auto& [depth, reported] : {std::pair{0.4f, false}, std::pair{1.2f, true}}) {
    // The gap lies from 30 to 33, exactly where the pool is, so only the depth differs between the
    // two rounds.
    auto level = parsed(str(R"({"timeLimit": 60, "track": [{"length": 30}, {"length": 3, "gap": true}, {"length": 30}],
        "course": [{"type": "water", "at": 30, "length": 3, "depth": )",
                            depth, "}]}"));
    ASSERT_TRUE(level);
    // A new capture for each depth keeps one round's messages out of the other.
    LogCapture log;
    TemplateLibrary templates;
    LevelBuilder::build(*level, templates);
    // Comparing with reported checks both ways: the deep pool must give the message and the
    // shallow one must not.
    EXPECT_EQ(log.contains("under the meadow; give it a smaller depth", "LEVEL"), reported) << depth;
  }
}

TEST(LevelFormatTest, ABadLevelFileIsRefusedAndTheOtherLevelsStillRide) {
  ContentCopy content;
  content.keepFirstLevels(3);
  // Level numbers start at 1 and list positions at 0, so level 2 is entries[1] and the file
  // 02.json.
  content.writeLevel("FunMode", 2, R"({"timeLimit": 40, "track": [{"length": -5}]})");
  auto entries = LevelCatalogue::list("FunMode", 15);
  EXPECT_EQ(entries[0].status, LevelCatalogue::Entry::Status::Ready);
  EXPECT_EQ(entries[1].status, LevelCatalogue::Entry::Status::Refused);
  EXPECT_NE(entries[1].error.find("levels/FunMode/02.json: at /track/0/length"), std::string::npos) << entries[1].error;
  EXPECT_EQ(entries[2].status, LevelCatalogue::Entry::Status::Ready);
  // Only three levels were kept. The fourth still has an entry, marked as missing, so positions in
  // the list always match level numbers.
  EXPECT_EQ(entries[3].status, LevelCatalogue::Entry::Status::Missing);

  RideWorld t({2, 2, 0});  // the refused level: the nearest one rides instead
  EXPECT_TRUE(t.log.contains("level refused: ", "LEVEL"));
  EXPECT_TRUE(t.log.contains("02.json: at /track/0/length", "LEVEL"));
  // The refused level keeps its empty place in newLevels, which is why level 3 is still found at
  // index 2 below.
  EXPECT_FALSE(t.gm->newLevels[1].levelObj);
  // Levels 1 and 3 are equally near to 2, and the lower one is taken.
  EXPECT_TRUE(t.gm->newLevels[0].levelObj->activeSelf());
  EXPECT_TRUE(t.log.contains("stored \"Level\" is 2, which has no level in newLevels", "CONFIG"));
  RideWorld third({2, 3, 0});
  EXPECT_TRUE(third.gm->newLevels[2].levelObj->activeSelf());
  EXPECT_EQ(third.gm->levelTime, 100.0f);
}

}  // namespace
}  // namespace fw::test
