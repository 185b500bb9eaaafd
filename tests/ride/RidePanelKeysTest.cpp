// Keyboard and pad on the ride's panels: Pause / Cancel toggle the pause,
// Submit presses the shown panel's default button.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/scene/SceneManager.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

void tap(RideWorld& t, const char* button) {
  VirtualInput::queuePress(button);
  t.frame();
  VirtualInput::queueRelease(button);
  t.frame();
}

TEST(RidePanelKeysTest, PauseAndCancelToggleThePauseAndCloseItsCards) {
  RideWorld t({2, 2, 0});
  ASSERT_TRUE(t.onlyPanel("Play"));
  tap(t, "Pause");
  EXPECT_TRUE(t.onlyPanel("Pause"));
  EXPECT_EQ(Time::timeScale(), GameManager::kPausedTimeScale);
  tap(t, "Cancel");
  EXPECT_TRUE(t.onlyPanel("Play"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The help card opened from the pause panel goes back to the pause panel.
  tap(t, "Pause");
  t.gm->DeActivator(t.gm->panelObjs);
  t.gm->ActivatorObj("Controls");
  tap(t, "Cancel");
  EXPECT_TRUE(t.onlyPanel("Pause"));
  // After the ride has ended, Pause changes nothing.
  tap(t, "Cancel");
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  ASSERT_TRUE(t.onlyPanel("Fail"));
  tap(t, "Pause");
  EXPECT_TRUE(t.onlyPanel("Fail"));
}

TEST(RidePanelKeysTest, SubmitPressesTheShownPanelsDefaultButton) {
  RideWorld t({2, 1, 0});  // level 1 opens on the welcome card
  ASSERT_TRUE(t.onlyPanel("Tutorial"));
  tap(t, "Submit");
  EXPECT_TRUE(t.onlyPanel("Play"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  tap(t, "Submit");  // riding: no panel button to press
  EXPECT_TRUE(t.onlyPanel("Play"));
  t.gm->TakeDamage(1.0f);
  t.frame(2);
  ASSERT_TRUE(t.onlyPanel("Fail"));
  Ref<GameObject> retry = t.gm->panelObjs[GameManager::kRetryPanel];
  VirtualInput::queuePress("Submit");  // "Try again" opens the retry screen, which reloads the ride
  t.frame();
  VirtualInput::queueRelease("Submit");
  EXPECT_TRUE(retry && retry->activeSelf());
}

}  // namespace
}  // namespace fw::test
