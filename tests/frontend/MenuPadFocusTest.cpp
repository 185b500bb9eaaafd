// The real "MainMenu" scene, headless, with an injected pad: the pad's first
// use takes the focus from a resting mouse and keeps it on every screen until
// the mouse moves, and the controls row waiting for a binding takes a stick
// push without the navigator moving.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/MenuController.h"
#include "frontend/RebindPanel.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

glm::vec2 centreOf(GameObject* o) {
  RectTransform::Placement p;
  EXPECT_TRUE(RectTransform::placementOf(o, p));
  const Rect r = p.screenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

struct Menu {
  TestWorld t;
  MenuController* menu = nullptr;

  Menu() {
    EXPECT_TRUE(t.loadScene("MainMenu"));
    t.frame();
    menu = t.world().findObjectOfType<MenuController>();
  }
  FocusNavigator* show(int screen) {
    menu->SetScreens(screen);
    t.frame(2);
    return menu->allScreens[static_cast<std::size_t>(screen)]->getComponent<FocusNavigator>();
  }
  void padButton(const char* name) {
    t.input().queueGamepadButtonDown(name);
    t.frame();
    t.input().queueGamepadButtonUp(name);
    t.frame();
  }
};

TEST(MenuPadFocusTest, ThePadsFirstPressTakesTheFocusFromARestingMouseUntilTheMouseMoves) {
  Menu m;
  FocusNavigator* nav = m.show(0);
  ASSERT_NE(nav, nullptr);
  // The mouse comes to rest on the top-most control: the focus follows it.
  GameObject* top = nullptr;
  for (GameObject* c : nav->controls()) {
    if (top == nullptr || centreOf(c).y > centreOf(top).y) top = c;
  }
  ASSERT_NE(top, nullptr);
  m.t.input().queueMouseMove(centreOf(top));
  m.t.frame(2);
  ASSERT_EQ(nav->focused(), top);
  EXPECT_TRUE(nav->pointerMode());

  // The pad's d-pad down: the focus leaves the hovered control and stays
  // away while the mouse rests there.
  m.padButton("dpdown");
  EXPECT_FALSE(nav->pointerMode());
  GameObject* padFocus = nav->focused();
  EXPECT_NE(padFocus, top);
  EXPECT_NE(padFocus, nullptr);
  m.t.frame(10);
  EXPECT_EQ(nav->focused(), padFocus);

  // A stick push is a pad use too; a screen shown next keeps the pad's mode.
  m.t.input().queueMouseMove(centreOf(top) + glm::vec2(3.0f, 0.0f));
  m.t.frame();
  EXPECT_TRUE(nav->pointerMode());
  EXPECT_EQ(nav->focused(), top);
  m.t.input().queueGamepadAxis("lefty", 1.0f);
  m.t.frame();
  m.t.input().queueGamepadAxis("lefty", 0.0f);
  m.t.frame();
  EXPECT_FALSE(nav->pointerMode());
  EXPECT_NE(nav->focused(), top);
  FocusNavigator* settings = m.show(4);
  EXPECT_FALSE(settings->pointerMode());
  EXPECT_NE(settings->focused(), nullptr);

  // A click goes back to pointer mode.
  m.t.input().queueMouseButtonDown(1);
  m.t.frame();
  m.t.input().queueMouseButtonUp(1);
  m.t.frame();
  EXPECT_TRUE(settings->pointerMode());
}

TEST(MenuPadFocusTest, TheControlsRowWaitingForABindingTakesAStickPushAndTheFocusStaysPut) {
  Menu m;
  FocusNavigator* nav = m.show(4);
  GameObject* row = m.t.findAny("Canvas/Settings/Rebind");
  ASSERT_NE(row, nullptr);
  RebindPanel* panel = row->getComponent<RebindPanel>();
  Text* shown = m.t.findAny("Canvas/Settings/Rebind/Action/Text")->getComponent<Text>();
  EXPECT_EQ(shown->text, "Steer left: left, a / pad left stick left");
  panel->PreviousAction();
  EXPECT_EQ(shown->text, "Pause: p, pause / pad start");
  panel->NextAction();

  GameObject* rebind = m.t.findAny("Canvas/Settings/Rebind/Rebind");
  nav->focus(rebind);
  m.padButton("a");  // presses the focused Rebind
  ASSERT_TRUE(panel->waiting());
  // The left stick pushed right: steer left is now that (taken from steer
  // right), and the push that also means "focus right" left the focus alone.
  m.t.input().queueGamepadAxis("leftx", 1.0f);
  m.t.frame();
  EXPECT_FALSE(panel->waiting());
  EXPECT_EQ(nav->focused(), rebind);
  m.t.input().queueGamepadAxis("leftx", 0.0f);
  m.t.frame(2);
  EXPECT_EQ(nav->focused(), rebind);
  EXPECT_EQ(shown->text, "Steer left: left, a / pad left stick right");
  EXPECT_EQ(m.t.findAny("Canvas/Settings/Rebind/Status")->getComponent<Text>()->text, "Bound; taken from: steer right");

  // A pad button cannot steer: said, and the row still waits; Esc keeps the
  // binding and does not leave the screen.
  m.padButton("a");
  ASSERT_TRUE(panel->waiting());
  m.padButton("x");
  EXPECT_TRUE(panel->waiting());
  m.t.input().queueKeyDown("escape");
  m.t.frame();
  m.t.input().queueKeyUp("escape");
  m.t.frame(2);
  EXPECT_FALSE(panel->waiting());
  EXPECT_EQ(m.menu->currentScreen(), 4);
}

}  // namespace
}  // namespace fw::test
