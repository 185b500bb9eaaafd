// The medal a win earns from the level's par (the autopilot's time).
#include <gtest/gtest.h>

#include "levels/LevelMedals.h"

namespace fw::test {
namespace {

TEST(LevelMedalsTest, TheMedalFollowsTheParAndALevelWithoutOneGivesNone) {
  LevelSpec level;
  level.par = 40.0f;  // gold 44 s, silver 54 s, bronze 68 s
  using Medal = LevelMedals::Medal;
  struct Case {
    float seconds;
    Medal medal;
  };
  for (const Case& c :
       {Case{30.0f, Medal::Gold}, Case{44.0f, Medal::Gold}, Case{44.1f, Medal::Silver}, Case{54.0f, Medal::Silver},
        Case{60.0f, Medal::Bronze}, Case{68.1f, Medal::None}, Case{0.0f, Medal::None}, Case{-3.0f, Medal::None}}) {
    EXPECT_EQ(LevelMedals::medalFor(level, c.seconds), c.medal) << c.seconds;
  }
  level.par = 0.0f;
  EXPECT_EQ(LevelMedals::medalFor(level, 1.0f), Medal::None);
  EXPECT_EQ(LevelMedals::name(3), "Gold");
  EXPECT_EQ(LevelMedals::name(7), "");  // a broken stored value shows nothing
}

}  // namespace
}  // namespace fw::test
