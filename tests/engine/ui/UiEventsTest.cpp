// Pointer routing, buttons, sliders and their scene bindings, headless.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestComponents.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// A canvas with a receiver object and a 400×200 button in the middle of a
// 1920×1080 window; `bindings` is the button's onClick list.
std::string buttonScene(const std::string& bindings) {
  // The bindings are pasted in as the value of onClick, so they must be a complete JSON array.
  // Fail starts inactive so that a binding that activates it has a visible effect.
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 200]},
        {"type": "Image"},
        {"type": "Button", "onClick": )" +
         bindings + R"(}]},
      {"name": "Fail", "active": false, "components": [{"type": "RectTransform"}]}
    ]}
  ]})";
}

TEST(UiButtonTest, ClickCallsBoundOperationsByNameAndCodeListeners) {
  UiWorld t;
  // The bindings cover three ways to name an operation: with its component type, by its bare name
  // together with an argument, and as an operation of the object itself rather than of a
  // component.
  ASSERT_TRUE(t.loadSceneText(buttonScene(R"([
      {"target": "GameManager", "method": "UiTestReceiver.Hit"},
      {"target": "GameManager", "method": "Named", "arg": "clicked"},
      {"target": "Canvas/Fail", "method": "GameObject.SetActive", "arg": true}])")));
  auto* receiver = t.component<UiTestReceiver>("GameManager");
  auto* button = t.component<Button>("Canvas/Play");
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(button, nullptr);
  int listened = 0;
  button->onClick.addListener([&] { ++listened; });

  t.tap({960, 540});
  // One tap must run the whole list once, and the code listener as well.
  EXPECT_EQ(receiver->hits, 1);
  EXPECT_EQ(receiver->names, Strings{"clicked"});
  EXPECT_EQ(listened, 1);
  GameObject* fail = t.world().findObject("Canvas")->transform()->find("Fail")->gameObject();
  // Fail is inactive in the scene text, so only the third binding can have switched it on.
  EXPECT_TRUE(fail->activeSelf());

  // A press outside, or a press inside released outside, is no click.
  t.tap({100, 100});
  t.input().queueTouchBegin(0, {960, 540});
  t.frame();
  // The button covers y 440 to 640, so 900 lies above it when the finger is lifted.
  t.input().queueTouchMove(0, {960, 900});
  t.frame();
  t.input().queueTouchEnd(0, {960, 900});
  t.frame();
  EXPECT_EQ(receiver->hits, 1);

  // The mouse works like a finger; a button that is not interactable ignores it.
  t.input().queueMouseMove({900, 500});
  t.input().queueMouseButtonDown(0);
  t.frame();
  t.input().queueMouseButtonUp(0);
  t.frame();
  // This press and release came from the mouse at (900, 500), which is inside the button.
  EXPECT_EQ(receiver->hits, 2);
  button->interactable = false;
  t.tap({960, 540});
  EXPECT_EQ(receiver->hits, 2);
  // The tap and the mouse click make two. The press on the disabled button must reach neither the
  // bindings nor the listener.
  EXPECT_EQ(listened, 2);
}

TEST(UiButtonTest, BadBindingsAreLoggedOnceAndSkipped) {
  UiWorld t;
  // The good binding stands last on purpose: if an earlier one stopped the list, its hits would
  // stay at zero.
  ASSERT_TRUE(t.loadSceneText(buttonScene(R"([
      {"target": "Nowhere", "method": "UiTestReceiver.Hit"},
      {"target": "GameManager", "method": "UiTestReceiver.Missing"},
      {"target": "GameManager", "method": "NoSuchType.Hit"},
      {"target": "GameManager", "method": "UiTestReceiver.Value"},
      {"target": "GameManager", "method": "UiTestReceiver.Throw"},
      {"target": "GameManager", "method": "UiTestReceiver.Hit"}])")));
  // Found while loading: the unknown path and the unknown operations.
  EXPECT_TRUE(t.log.contains("Nowhere", "BIND"));
  EXPECT_TRUE(t.log.contains("no bindable operation \"Missing\"", "BIND"));
  EXPECT_TRUE(t.log.contains("\"NoSuchType\" is not a registered component type", "BIND"));
  // Drops the messages from loading, so the counts further down cover only what the clicks report.
  t.log.clear();

  auto* receiver = t.component<UiTestReceiver>("GameManager");
  auto* button = t.component<Button>("Canvas/Play");
  int listened = 0;
  // The throwing listener is added before the counting one, so the count also proves that an
  // exception does not end the round of listeners.
  button->onClick.addListener([]() { throw std::runtime_error("listener broke"); });
  button->onClick.addListener([&] { ++listened; });
  // Two taps are needed to tell a report made once from a report made per click.
  t.tap({960, 540});
  t.tap({960, 540});
  // The good binding and the good listener ran on both clicks.
  EXPECT_EQ(receiver->hits, 2);
  EXPECT_EQ(listened, 2);
  // Each bad binding was reported once, not once per click.
  EXPECT_EQ(t.log.count("no active object \"Nowhere\"", "BIND"), 1);
  EXPECT_EQ(t.log.count("no bindable operation for", "BIND"), 1);
  EXPECT_EQ(t.log.count("GameManager has no NoSuchType", "BIND"), 1);
  // Value expects a float but its binding has no arg, so the call is refused with a message
  // instead of running with an invented number.
  EXPECT_EQ(t.log.count("takes float, the binding gives nothing", "BIND"), 1);
  // Exceptions from the called code are logged under GAME, while faults of the binding itself go
  // under BIND.
  EXPECT_EQ(t.log.count("receiver broke", "GAME"), 1);
  EXPECT_EQ(t.log.count("listener broke", "GAME"), 1);

  // A target destroyed after loading is skipped and reported.
  t.world().destroy(t.find("GameManager"));
  // A frame passes between the destruction and the tap, so the click meets a target that is
  // already gone.
  t.frame();
  t.tap({960, 540});
  EXPECT_TRUE(t.log.contains("is gone", "BIND"));
  // Code listeners do not depend on the binding targets, so the third tap still reaches this one.
  EXPECT_EQ(listened, 3);
}

TEST(UiButtonTest, BindingsFollowCopiesOfTheirTree) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "UiTestReceiver"}],
       "children": [
        {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Canvas/Panel", "method": "UiTestReceiver.Hit"}]}]}]}]}]})"));
  GameObject* panel = t.find("Canvas/Panel");
  // The button inside the panel is bound to the panel by path. In the copy that binding has to
  // lead to the copied panel, not back to the original.
  GameObject* copy = t.world().instantiate(panel, t.find("Canvas"));
  // Original and copy lie on the same spot, so the original is switched off to let the tap reach
  // the copy's button.
  panel->setActive(false);
  t.frame();
  t.tap({960, 540});
  // Checking both receivers matters: a binding still tied to the original would raise the other
  // count.
  EXPECT_EQ(copy->getComponent<UiTestReceiver>()->hits, 1);
  EXPECT_EQ(panel->getComponent<UiTestReceiver>()->hits, 0);
}

TEST(UiPointerTest, FrontMostGraphicTakesThePress) {
  UiWorld t;
  // Back covers x 760 to 1160, Front 960 to 1160 and Dialog 760 to 860. The three buttons share
  // one receiver and are told apart by their arg.
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Log", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Log", "method": "Named", "arg": "Back"}]}]},
      {"name": "Front", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Log", "method": "Named", "arg": "Front"}]}],
       "children": [
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Go"}]}]}]},
    {"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "Dialog", "components": [{"type": "RectTransform", "anchoredPosition": [-150, 0], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Log", "method": "Named", "arg": "Dialog"}]}]}]}
  ]})"));
  auto* log = t.component<UiTestReceiver>("Log");
  t.tap({1060, 540});  // Front (the later sibling) over Back; its label takes no pointers
  // At x 900 the point is right of Dialog and left of Front, so Back is the only graphic under it.
  t.tap({900, 540});   // Back only
  t.tap({810, 540});   // the popup canvas (higher sortingOrder) over Back
  // The names are collected in the order of the taps, and there is one per tap, so a covered
  // button was not called as well.
  EXPECT_EQ(log->names, (Strings{"Front", "Back", "Dialog"}));

  // A raycast-blocking graphic without a handler swallows the press.
  t.find("Canvas/Front")->getComponent<Button>()->setEnabled(false);
  t.tap({1060, 540});
  EXPECT_EQ(log->names.size(), 3u);
}

TEST(UiPointerTest, EventsBubbleToTheNearestHandlerAndEachFingerIsItsOwn) {
  UiWorld t;
  // The images have no handler of their own. Both Controls and Canvas carry a pad, so an event
  // that climbs too far would show up in the canvas's list.
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiTestPad"}], "children": [
      {"name": "Controls", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]}, {"type": "UiTestPad"}],
       "children": [
        {"name": "JoyLeft", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300]},
          {"type": "Image"}],
         "children": [{"name": "Stick", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                                        {"type": "Image"}]}]},
        {"name": "Button_X", "components": [
          {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [200, 200]},
          {"type": "Image"}]}]}]}
  ]})"));
  auto* pad = t.component<UiTestPad>("Canvas/Controls");
  auto* canvasPad = t.component<UiTestPad>("Canvas");
  // JoyLeft covers 0 to 300 on both axes and the 100-unit Stick is centred in it, from 100 to 200.
  t.input().queueTouchBegin(0, {150, 150});   // the stick knob in the left background's middle
  // Button_X is 200 wide in the lower-right corner, so it covers x 1720 to 1920. Both presses are
  // queued for the same frame.
  t.input().queueTouchBegin(1, {1800, 100});  // the button on the right
  t.frame();
  t.input().queueTouchMove(0, {200, 160});
  t.input().queueTouchMove(1, {1790, 110});
  t.frame();
  t.input().queueTouchEnd(1, {1790, 110});
  t.frame();
  // x 250 is outside the Stick, yet the expected entry still names it: the object found at the
  // press is kept until the finger is lifted. Finger 1 is already up and must not disturb this
  // one.
  t.input().queueTouchMove(0, {250, 170});
  t.frame();
  t.input().queueTouchEnd(0, {250, 170});
  t.frame();
  // An entry holds the event, the object that was hit, the pointer id and, for drags, the x
  // position.
  EXPECT_EQ(pad->calls, (Strings{"down Stick 0", "down Button_X 1", "drag Stick 0 200", "drag Button_X 1 1790",
                                 "up Button_X 1", "drag Stick 0 250", "up Stick 0"}));
  // The nearest handler takes the events; the canvas's own pad gets none.
  EXPECT_TRUE(canvasPad->calls.empty());

  // A handler that throws is reported once and the pointer is still routed.
  pad->throwOnDown = true;
  // The list is cleared so that the comparison below covers only the two taps with the throwing
  // handler.
  pad->calls.clear();
  t.tap({150, 150});
  t.tap({150, 150});
  // The down entries are there although the handler throws, and each is followed by its up, so a
  // failed press does not lose the pointer.
  EXPECT_EQ(pad->calls, (Strings{"down Stick 0", "up Stick 0", "down Stick 0", "up Stick 0"}));
  EXPECT_EQ(t.log.count("pad broke", "GAME"), 1);
}

// A 400×40 slider in the middle of the window (x 760..1160) with the usual parts.
const char* kSliderScene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "UiTestReceiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 40]},
      {"type": "Slider", "value": 0.5,
       "onValueChanged": [{"target": "Audio", "method": "UiTestReceiver.Value"}]}],
     "children": [
      {"name": "Background", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                             "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"name": "Fill Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "sizeDelta": [0, 0]}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                     "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                    {"type": "Image"}]}]},
      {"name": "Handle Slide Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                    "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0],
                                                       "anchorMax": [0.5, 1], "sizeDelta": [30, 0]},
                                                      {"type": "Image"}]}]}]}]}
]})";

TEST(UiSliderTest, DraggingSetsTheValueAndRaisesValueChanged) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(kSliderScene));
  auto* slider = t.component<Slider>("Canvas/Volume");
  auto* audio = t.component<UiTestReceiver>("Audio");
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // The parts were found by name and show the value.
  ASSERT_TRUE(slider->fillRect.get());
  ASSERT_TRUE(slider->handleRect.get());
  // The fill shows the value through its right anchor, so at 0.5 it covers the left half of the
  // track.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f);
  float handleCentre = slider->handleRect->screenRect().center().x;
  EXPECT_NEAR(handleCentre, 960.0f, 0.01f);

  std::vector<float> listened;
  slider->onValueChanged.addListener([&](float v) { listened.push_back(v); });
  // The track runs from x 760 to 1160, so the value is (x − 760) / 400: 860 gives 0.25 and 1060
  // gives 0.75. The handle covers 945 to 975, so this press is on the bare track and jumps the
  // value at once.
  t.input().queueTouchBegin(0, {860, 540});  // a quarter along the track
  t.frame();
  t.input().queueTouchMove(0, {1060, 545});
  t.frame();
  t.input().queueTouchMove(0, {2000, 545});  // past the end
  t.frame();
  t.input().queueTouchEnd(0, {2000, 545});
  t.frame();
  // x 2000 is cut to the end of the track and gives 1. Lifting the finger at the same place adds
  // no fourth event.
  EXPECT_EQ(audio->values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
  EXPECT_EQ(listened, audio->values);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
  // The handle is centred on its anchor, so at full value its centre lies on the right edge of the
  // track and half of it sticks out.
  EXPECT_NEAR(slider->handleRect->screenRect().center().x, 1160.0f, 0.01f);

  // Grabbing the handle keeps it under the finger: a press 5 px right of the
  // handle's centre changes nothing until the finger moves.
  slider->setValue(0.5f);
  // The setValue call before this raises an event of its own, so the list is cleared after it, not
  // before.
  audio->values.clear();
  t.input().queueTouchBegin(0, {965, 540});
  t.frame();
  EXPECT_TRUE(audio->values.empty());
  t.input().queueTouchMove(0, {1005, 540});
  t.frame();
  t.input().queueTouchEnd(0, {1005, 540});
  t.frame();
  // The 5 pixel offset from the grab is kept: the centre goes to 1005 − 5 = 1000, and (1000 − 760)
  // / 400 is 0.6. Without the offset it would be 0.6125.
  EXPECT_EQ(audio->values, (std::vector<float>{0.6f}));
}

TEST(UiSliderTest, ValueIsClampedRoundedAndNotifiedOnlyOnChange) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(kSliderScene));
  auto* slider = t.component<Slider>("Canvas/Volume");
  auto* audio = t.component<UiTestReceiver>("Audio");
  // The scene text already sets 0.5.
  slider->setValue(0.5f);  // unchanged: no event
  slider->setValue(3.0f);
  slider->setValue(-1.0f);
  slider->setValue(std::nanf(""));
  // Listeners get the limited values, 1 and 0, not the 3 and −1 that were passed in. The NaN
  // raises no event and leaves the value at 0.
  EXPECT_EQ(audio->values, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(t.log.contains("slider value NaN ignored", "UI"));

  // The range is changed through plain fields while the value is 0, which is valid in both ranges.
  slider->minValue = 0.0f;
  slider->maxValue = 10.0f;
  slider->wholeNumbers = true;
  slider->setValue(6.4f);
  // 6.4 is rounded to the nearest whole number, and the event carries the rounded 6.
  EXPECT_FLOAT_EQ(slider->value(), 6.0f);
  slider->setValueWithoutNotify(9.0f);
  EXPECT_FLOAT_EQ(slider->value(), 9.0f);
  // The 9 is missing from the list because it was set without notifying, although the slider's
  // value did change.
  EXPECT_EQ(audio->values, (std::vector<float>{1.0f, 0.0f, 6.0f}));
  // Normalized means the position within the range: (9 − 0) / (10 − 0) = 0.9.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.9f);
}

}  // namespace
}  // namespace fw::test
