// The "trial" part of a level file: what it reads, what it refuses (with the
// JSON pointer of the bad value), and the objects it is built into.
#include <string>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TemplateLibrary.h"
#include "levels/LevelFile.h"
#include "levels/TrialBuilder.h"

namespace fw::test {
namespace {

// Wraps a trial fragment in a minimal level: 74 m of track with a gap from 30 to 34 m and the
// finish at 60 m. The distances used by the cases below depend on these numbers. The text is
// spliced in unparsed, so a case can pass something that is not an object, and an empty string
// leaves the "trial" key out altogether.
std::string level(const std::string& trial) {
  return R"({"name": "T", "timeLimit": 60, "track": [{"length": 30}, {"length": 4, "gap": true}, {"length": 40}],
             "finish": {"at": 60})" +
         (trial.empty() ? std::string() : ", \"trial\": " + trial) + "}";
}

TEST(TrialFormatTest, ReadsCheckpointsZonesPickupsAndSnow) {
  LevelFile::Result r = LevelFile::parse(level(R"({"snow": true, "checkpoints": [20, 50],
      "failZones": [{"at": 30, "length": 4}], "brakeZones": [{"at": 40, "length": 6, "width": 3}],
      "pickups": [{"type": "oil", "at": 10, "offset": 1}], "end": {"at": 70}})"),
                                         "t.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const TrialSpec& t = r.spec->trial;
  EXPECT_TRUE(t.present);
  EXPECT_TRUE(t.snow);
  EXPECT_EQ(t.checkpoints, (std::vector<float>{20, 50}));
  ASSERT_EQ(t.failZones.size(), 1u);
  // The zone gives no "below", so this is the value the reader fills in.
  EXPECT_EQ(t.failZones[0].below, 0.3f);
  ASSERT_EQ(t.brakeZones.size(), 1u);
  EXPECT_EQ(t.brakeZones[0].width, 3.0f);
  ASSERT_EQ(t.pickups.size(), 1u);
  EXPECT_EQ(t.pickups[0].tag, "oil");
  EXPECT_EQ(t.endAt, 70.0f);
  // A level without the key still parses, and `present` is what tells the two apart.
  EXPECT_FALSE(LevelFile::parse(level(""), "plain.json").spec->trial.present);
}

TEST(TrialFormatTest, RefusesBadValuesAtTheirPosition) {
  struct Case {
    const char* trial;
    const char* where;
  };
  // Distances are judged against the track in level(): 65 is past the finish at 60, 31 falls in
  // the gap, and an end at 10 comes before the finish. Where only the pointer is listed, the
  // wording after it is left free.
  for (Case c :
       {Case{R"([1])", "at /trial: expected a trial object"}, Case{R"({"checkpoint": [1]})", "at /trial/checkpoint:"},
        Case{R"({"checkpoints": [65]})", "at /trial/checkpoints/0: expected a distance"},
        Case{R"({"checkpoints": [31]})", "at /trial/checkpoints/0: expected a checkpoint on ground"},
        Case{R"({"failZones": [{"length": 3}]})", "at /trial/failZones/0/at:"},
        Case{R"({"brakeZones": [{"at": 5, "length": 0}]})", "at /trial/brakeZones/0/length:"},
        Case{R"({"pickups": [{"type": "gun", "at": 5}]})", "at /trial/pickups/0/type:"},
        Case{R"({"end": {"at": 10}})", "at /trial/end/at:"}, Case{R"({"snow": 1})", "at /trial/snow:"}}) {
    LevelFile::Result r = LevelFile::parse(level(c.trial), "t.json");
    EXPECT_FALSE(r.ok()) << c.trial;
    EXPECT_NE(r.error.find(c.where), std::string::npos) << r.error;
  }
  // The loop writes 101 entries, indices 0 to 100, so the one at index 100 is the first over the
  // limit. Each is 1 m, a distance on solid ground, so the count is what gets refused.
  std::string many = R"({"checkpoints": [)";
  for (int i = 0; i <= 100; ++i) many += (i ? ", " : "") + std::string("1");
  LevelFile::Result r = LevelFile::parse(level(many + "]}"), "t.json");
  EXPECT_NE(r.error.find("at /trial/checkpoints/100: expected at most 100 entries"), std::string::npos) << r.error;
}

TEST(TrialFormatTest, BuildsTaggedTriggersForTheTrialParts) {
  LevelFile::Result r =
      LevelFile::parse(level(R"({"snow": true, "checkpoints": [20], "failZones": [{"at": 30, "length": 4}],
                "brakeZones": [{"at": 40}], "pickups": [{"type": "oil", "at": 10}]})"),
                       "t.json");
  ASSERT_TRUE(r.ok()) << r.error;
  registerComponents();
  TemplateLibrary templates;
  auto built = TrialBuilder::build(*r.spec, templates);
  ASSERT_EQ(built.size(), 1u);
  Transform* trial = built[0]->transform();
  // A path that is not found gives "(missing)", so the comparison fails with a readable value
  // instead of dereferencing null.
  auto tagOf = [&](const char* path) {
    Transform* t = trial->find(path);
    return t != nullptr ? t->gameObject()->tag() : std::string("(missing)");
  };
  EXPECT_EQ(tagOf("FailZones/FailZone1"), "LevelFail");
  EXPECT_EQ(tagOf("Pickups/oil1"), "oil");
  // The two finish tags differ only in the final "d", so compare them letter by letter.
  EXPECT_EQ(tagOf("FinishTags/FinishLine/Zone"), "LevelComplete");
  EXPECT_EQ(tagOf("FinishTags/BrakeLine/Zone"), "LevelCompleted");
  // This trial sets no "end", yet the end trigger is built all the same.
  EXPECT_EQ(tagOf("FinishTags/End/Zone"), "end");
  ASSERT_NE(trial->find("Checkpoints/CheckPoint1"), nullptr);
  EXPECT_NE(trial->find("BrakeZones/BrakeZone1"), nullptr);
  EXPECT_NE(trial->find("Snow/SnowCover"), nullptr);
  // The finish line sits at the finish, 60 m along a flat track.
  EXPECT_NEAR(trial->find("FinishTags/FinishLine")->localPosition().z, 60.0f, 1e-3f);
}

}  // namespace
}  // namespace fw::test
