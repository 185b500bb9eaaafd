// Players' own bindings: a rebound key is what the ride's readers see, a key
// taken from another action is reported and leaves it, stored bindings come
// back at the next start, a stored binding naming no key falls back to
// input.json, and a reset restores input.json.
#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Content.h"
#include "frontend/ControlBindings.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using test::TestWorld;

InputConfig shipped() {
  InputConfig::LoadResult r = InputConfig::load(Content::path("input.json").string());
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? *r.config : InputConfig{};
}

bool heldAfterPressing(TestWorld& t, const char* key, const char* button) {
  t.input().queueKeyDown(key);
  t.frame();
  const bool held = VirtualInput::getButton(button);
  t.input().queueKeyUp(key);
  t.frame();
  return held;
}

TEST(ControlBindingsTest, AReboundKeyIsWhatTheRideReadsAndAConflictIsReportedAndResolved) {
  TestWorld t;
  Input& input = t.input().input();
  ASSERT_TRUE(heldAfterPressing(t, "x", "X"));

  // The rear brake onto the bunny hop's key: the hop gives it up.
  const std::string taken = ControlBindings::bindKey(input, "X", InputNames::keyFromName("space"));
  EXPECT_EQ(taken, "bunny hop");
  EXPECT_TRUE(heldAfterPressing(t, "space", "X"));
  EXPECT_FALSE(heldAfterPressing(t, "space", "Space"));
  EXPECT_FALSE(heldAfterPressing(t, "x", "X"));
  EXPECT_EQ(ControlBindings::describe(input, "X"), "space / pad b");

  // Kept across a start: the same store, a fresh input.
  const std::string stored = t.prefs().getString("FwBindX", "");
  EXPECT_EQ(stored, "keys=space;pads=b");
  {
    TestWorld next;
    next.prefs().setString(std::string(PrefKeys::kBindingPrefix) + "X", stored);
    ControlBindings::applyStored(next.input().input());
    EXPECT_TRUE(heldAfterPressing(next, "space", "X"));
  }
}

TEST(ControlBindingsTest, ResetPutsInputJsonBackAndForgetsTheStoredBindings) {
  TestWorld t;
  Input& input = t.input().input();
  ControlBindings::bindKey(input, "X", InputNames::keyFromName("space"));
  ControlBindings::reset(input, shipped());
  EXPECT_TRUE(heldAfterPressing(t, "x", "X"));
  EXPECT_TRUE(heldAfterPressing(t, "space", "Space"));
  EXPECT_EQ(t.prefs().getString("FwBindX", "?"), "");
}

TEST(ControlBindingsTest, AStoredBindingThatNamesNoKeyOrButtonFallsBackWithALogLine) {
  struct Case {
    const char* stored;
    const char* why;
  };
  for (const Case& c : {Case{"keys=nokey;pads=", "is no key"}, Case{"keys=k;pads=jumpbutton", "no gamepad button"},
                        Case{"space", "is not keys="}}) {
    SCOPED_TRACE(c.stored);
    TestWorld t;
    t.prefs().setString("FwBindX", c.stored);
    ControlBindings::applyStored(t.input().input());
    EXPECT_TRUE(t.log.contains("stored binding FwBindX ignored"));
    EXPECT_TRUE(t.log.contains(c.why));
    EXPECT_TRUE(heldAfterPressing(t, "x", "X"));
  }
}

}  // namespace
}  // namespace fw
