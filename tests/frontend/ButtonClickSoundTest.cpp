// The canvas's button click: every button below the canvas clicks, hidden
// panels' buttons too, not while the ride is paused, under the effect volume.
#include <gtest/gtest.h>

#include "common/SoundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/Button.h"
#include "frontend/ButtonClickSound.h"
#include "tests/ride/RideTestKit.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Presses buttons directly and reads the click component's one-shot count, which rises by one for
// each audible click. The first test builds a small canvas with one visible and one hidden button,
// then pauses, reveals and finally destroys the component. The second checks in a whole ride that
// the click source follows the effect volume.
TEST(ButtonClickSoundTest, EveryButtonBelowTheCanvasClicksExceptInAPause) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
    {"name":"Canvas","components":[{"type":"Canvas"},
      {"type":"ButtonClickSound","clickClip":"asset:sounds/sfx/button_click.ogg"}],
     "children":[
      {"name":"Play","components":[{"type":"RectTransform"},{"type":"Button"}]},
      {"name":"Panel","active":false,"children":[
        {"name":"Retry","components":[{"type":"RectTransform"},{"type":"Button"}]}]}]}]})"));
  t.frame();
  auto* clicks = t.find("Canvas")->getComponent<ButtonClickSound>();
  ASSERT_NE(clicks->source(), nullptr);
  // Hooked while its panel is still inactive, so showing the panel later needs no new hookup.
  EXPECT_EQ(clicks->hookedCount(), 2u) << "the hidden panel's button too";
  Button* play = t.find("Canvas/Play")->getComponent<Button>();

  play->press();
  EXPECT_EQ(clicks->source()->oneShotCount(), 1u);
  AudioListener::setPause(true);
  play->press();
  // The count stays at 1: the press in the pause is dropped, not queued.
  EXPECT_EQ(clicks->source()->oneShotCount(), 1u) << "a paused listener would hold the click for the resume";
  AudioListener::setPause(false);

  t.find("Canvas")->transform()->find("Panel")->gameObject()->setActive(true);
  t.find("Canvas/Panel/Retry")->getComponent<Button>()->press();
  EXPECT_EQ(clicks->source()->oneShotCount(), 2u);

  // Gone with its component: the buttons keep working without it.
  t.world().destroy(clicks);
  // The frame lets the removal finish before the listeners are counted.
  t.frame();
  EXPECT_EQ(play->onClick.listenerCount(), 0);
  // Compared before and after the press, so faults from earlier steps don't matter.
  const std::size_t faults = t.world().faultCount();
  play->press();
  EXPECT_EQ(t.world().faultCount(), faults);
}

TEST(ButtonClickSoundTest, TheRidesButtonsClickAtTheEffectVolume) {
  RideWorld t({2, 2, 0}, [] {
    Prefs::setInt(PrefKeys::kSoundFirstStartMarker, 1);
    Prefs::setFloat(PrefKeys::kVolumeSfx, 0.25f);
  });
  auto* clicks = t.world().findObjectOfType<ButtonClickSound>();
  ASSERT_NE(clicks, nullptr);
  ASSERT_NE(clicks->source(), nullptr);
  // A lower bound, so adding a button to the ride doesn't break the test.
  EXPECT_GT(clicks->hookedCount(), 5u);
  EXPECT_FLOAT_EQ(clicks->source()->volume, 0.25f);
  // Reaches the existing source at once, with no frame in between.
  SoundsManager::Instance()->SFX_VolumeChanged(0.0f);
  EXPECT_FLOAT_EQ(clicks->source()->volume, 0.0f);
}

}  // namespace
}  // namespace fw::test
