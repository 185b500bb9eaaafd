// The ride's key guide follows the bindings: input.json's keys give the
// line the ride always showed, a rebound key shows, a control left without
// a key drops out.
#include <gtest/gtest.h>

#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/ui/Text.h"
#include "frontend/ControlBindings.h"
#include "frontend/ControlsHint.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

TEST(ControlsHintTest, TheRidesKeyGuideShowsTheKeysBoundNow) {
  TestWorld t;
  Input& input = t.input().input();
  EXPECT_EQ(ControlsHint::compose(input),
            "Up: pedal    Down: front brake    Left / Right: steer    X: rear brake    Space: hop\n"
            "N: flip    M: half turn    B / U: hop sideways    R: restart here    P: pause, help");
  const auto& actions = ControlBindings::actions();
  ControlBindings::bind(input, actions[0], InputNames::keyFromName("j"));             // steer left
  ControlBindings::bind(input, actions[13], InputNames::keyFromName("right shift"));  // the hop, from restart-at-start
  ControlBindings::bind(input, actions[14], InputNames::keyFromName("up"));           // the flip, from the pedal
  EXPECT_EQ(ControlsHint::compose(input),
            "W: pedal    Down: front brake    J / Right: steer    X: rear brake    Right Shift: hop\n"
            "Up: flip    M: half turn    B / U: hop sideways    R: restart here    P: pause, help");

  // In the ride's scene the guide is written when the ride's panel shows.
  ASSERT_TRUE(t.loadScene("GamePlay"));
  t.frame();
  GameObject* hint = t.findAny("Canvas/Play/ControlsHint");
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(hint->getComponent<ControlsHint>(), nullptr);
  // The ride's panel shows once the welcome card is closed (Enter).
  for (int i = 0; i < 600 && !hint->activeInHierarchy(); ++i) {
    if (i % 30 == 0) t.input().queueKeyDown("return");
    if (i % 30 == 1) t.input().queueKeyUp("return");
    t.frame();
  }
  ASSERT_TRUE(hint->activeInHierarchy());
  EXPECT_EQ(hint->getComponent<Text>()->text, ControlsHint::compose(input));
}

}  // namespace
}  // namespace fw::test
