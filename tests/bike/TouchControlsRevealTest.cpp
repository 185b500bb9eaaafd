// The ride's touch controls stay hidden behind the keyboard hint until a
// finger touches the screen; from then on every ride shows them.
#include <gtest/gtest.h>

#include "bike/TouchControlsReveal.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "tests/ride/RideTestKit.h"

namespace fw::test {
namespace {

// Checks when the ride's touch controls, stunt buttons and keyboard hint are switched on. A test
// builds a RideWorld, switches on the play panel through showPlayPanel and compares the children's
// own active flags. That a touch was seen outlives the world it happened in, so both tests call
// resetTouchSeen before they build one.
struct PlayPanel {
  GameObject* touch;
  GameObject* stunts;
  GameObject* hint;
};

PlayPanel showPlayPanel(RideWorld& t) {
  GameObject* play = t.world().findObject("Canvas/Play");
  EXPECT_NE(play, nullptr);
  play->setActive(true);
  t.frame();
  auto child = [play](const char* name) {
    // A child that is missing comes back as null, so the tests assert the pointers they use before
    // reading them.
    Transform* found = play->transform()->find(name);
    return found != nullptr ? found->gameObject() : nullptr;
  };
  return {child("TouchControls"), child("StuntButtons"), child("ControlsHint")};
}

TEST(TouchControlsReveal, TheFirstTouchShowsTheControlsForTheRestOfTheSession) {
  TouchControlsReveal::resetTouchSeen();
  {
    RideWorld t;
    PlayPanel p = showPlayPanel(t);
    ASSERT_TRUE(p.touch && p.stunts && p.hint);
    EXPECT_FALSE(p.touch->activeSelf());
    EXPECT_FALSE(p.stunts->activeSelf());
    EXPECT_TRUE(p.hint->activeSelf());
    // Keys and the mouse do not count as touch.
    t.frame(5);
    EXPECT_FALSE(p.touch->activeSelf());

    // Begin and end are queued a frame apart, and the checks come two frames after that, so the
    // controls must stay once the finger has lifted.
    t.input().queueTouchBegin(0, {1500, 500});
    t.frame();
    t.input().queueTouchEnd(0, {1500, 500});
    t.frame(2);
    EXPECT_TRUE(p.touch->activeSelf());
    EXPECT_TRUE(p.stunts->activeSelf());
    EXPECT_FALSE(p.hint->activeSelf());
  }
  {
    // No touch is queued in this world, so only the remembered one can show the controls.
    RideWorld next;  // the next ride of the session
    PlayPanel p = showPlayPanel(next);
    EXPECT_TRUE(p.touch->activeSelf());
    EXPECT_FALSE(p.hint->activeSelf());
  }
  TouchControlsReveal::resetTouchSeen();
}

TEST(TouchControlsReveal, TheTouchSchemeShowsTheControlsFromTheRideStart) {
  TouchControlsReveal::resetTouchSeen();
  struct Case {
    int scheme;
    bool shown;
  };
  for (const Case& c : {Case{0, false}, Case{TouchControlsReveal::kTouchScheme, true}}) {
    SCOPED_TRACE(c.scheme);
    RideWorld t({}, [&c] { Prefs::setInt(PrefKeys::kControl, c.scheme); });
    PlayPanel p = showPlayPanel(t);
    ASSERT_TRUE(p.touch && p.hint);
    EXPECT_EQ(p.touch->activeSelf(), c.shown);
    EXPECT_EQ(p.hint->activeSelf(), !c.shown);
  }
}

}  // namespace
}  // namespace fw::test
