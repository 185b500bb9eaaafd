// The autopilot's forecast of moving props on a bent track: it looks for the
// props in the track's own frame, where the bicycle will be.
#include <memory>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "autopilot/AutopilotPlan.h"
#include "autopilot/PropForecast.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateLibrary.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelFile.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A bar across the whole track, barely moving, 30 m into a 60° bend (where
// the track runs 30° right of the level's +z and some 8 m to the right of
// the start): every line meets it.
TEST(PropForecastTest, ABarAcrossABendIsWaitedForAndThenLeftBehind) {
  registerComponents();
  LevelFile::Result r = LevelFile::parse(R"({"timeLimit": 60,
      "track": [{"length": 20}, {"length": 60, "turn": 60}, {"length": 40}],
      "course": [{"type": "mover", "at": 50, "from": -0.05, "to": 0.05, "speed": 0.001, "size": [5.8, 0.8, 0.5]}]})",
                                         "bend.json");
  ASSERT_TRUE(r.ok()) << r.error;
  std::shared_ptr<const LevelSpec> spec = r.spec;
  TestWorld t;
  GameObject* level = t.world().createObject("Level");
  TemplateLibrary templates;
  for (auto& root : LevelBuilder::build(*spec, templates)) t.world().adopt(std::move(root), level);
  t.frame();  // the mover stores its end points
  const AutopilotPlan plan = AutopilotPlan::make(*spec);
  PropForecast forecast;
  forecast.watch(spec, *level->transform());
  ASSERT_EQ(forecast.size(), 1u);
  // 10 m short of it at 20 km/h: no speed passes, wait.
  EXPECT_EQ(forecast.clearSpeed(plan, 40.0f, 20.0f, 20.0f), 0.0f);
  // Past it: the plan's speed.
  EXPECT_EQ(forecast.clearSpeed(plan, 55.0f, 20.0f, 20.0f), 20.0f);
}

}  // namespace
}  // namespace fw::test
