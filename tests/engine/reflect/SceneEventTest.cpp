/*
 * Checks how an event passes its value to code listeners and to bindings that name a target object
 * and a method as text. The listener tests need only a bare SceneEvent, while the binding test
 * loads a scene first, because a binding acts on live objects. The last test puts broken binding
 * lists through the scene loader and expects each load to fail.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/ui/UiTestComponents.h"

namespace fw::test {
namespace {

TEST(SceneEventTest, ListenersReceiveTheValueInTheirOwnType) {
  SceneEvent e;
  std::vector<std::string> got;
  e.addListener([&] { got.push_back("none"); });
  e.addListener([&](float v) { got.push_back(str("float ", v)); });
  e.addListener([&](int v) { got.push_back(str("int ", v)); });
  e.addListener([&](bool v) { got.push_back(str("bool ", v)); });
  e.addListener([&](const std::string& v) { got.push_back("string " + v); });
  e.addListener([&](const Arg& v) { got.push_back(str("arg ", v.index())); });
  e.invoke(nullptr, Arg(3));
  // The int 3 arrives as 3 for the float listener, 1 for the bool one and an empty string for the
  // string one. Comparing the whole list also fixes the calling order to the order of adding.
  EXPECT_EQ(got, (std::vector<std::string>{"none", "float 3", "int 3", "bool 1", "string ", "arg 2"}));
  got.clear();
  e.invoke(nullptr, Arg(std::string("hi")));
  // "hi" becomes 0 or false for the numeric and bool listeners, yet they still run.
  EXPECT_EQ(got, (std::vector<std::string>{"none", "float 0", "int 0", "bool 0", "string hi", "arg 4"}));
}

TEST(SceneEventTest, ListenersCanBeRemovedEvenWhileTheEventRuns) {
  SceneEvent e;
  int a = 0, b = 0;
  // Declared before the first listener, which captures it by reference and so reads the id
  // assigned later, at invoke time.
  SceneEvent::ListenerId second = 0;
  e.addListener([&] {
    ++a;
    e.removeListener(second);  // the later listener no longer runs, this time already
  });
  second = e.addListener([&] { ++b; });
  e.invoke(nullptr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(e.listenerCount(), 1);
  EXPECT_FALSE(e.removeListener(second));
  e.removeAllListeners();
  e.invoke(nullptr);
  EXPECT_EQ(a, 1);
}

TEST(SceneEventTest, BindingsConvertFixedAndDynamicArguments) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "R", "components": [{"type": "UiTestReceiver"}]},
                                              {"name": "Panel"}]})"));
  auto* r = t.component<UiTestReceiver>("R");
  GameObject* panel = t.find("Panel");
  SceneEvent e;
  e.addBinding(t.find("R"), "UiTestReceiver.Value");          // dynamic: gets the event's value
  e.addBinding(t.find("R"), "UiTestReceiver.Value", Arg(2));  // an int given to a float operation
  e.addBinding(panel, "GameObject.SetActive", Arg(0));        // an int given to SetActive
  e.addBinding(t.find("R"), "GameObject.SetActive", Arg(std::string("no")));
  e.invoke(nullptr, Arg(0.5f));
  // 0.5 comes from the event and 2 from the fixed int, in binding order.
  EXPECT_EQ(r->values, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(t.log.contains("takes a bool, the binding gives a string", "BIND"));
}

TEST(SceneEventTest, MalformedBindingListsRefuseTheScene) {
  UiWorld t;
  // Each entry breaks one rule: not a list, no method, no target, an array as argument, an unknown
  // key.
  const char* bad[] = {
      R"({"type": "Button", "onClick": {"target": "A", "method": "X.Y"}})",
      R"({"type": "Button", "onClick": [{"target": "A"}]})",
      R"({"type": "Button", "onClick": [{"method": "UiTestReceiver.Hit"}]})",
      R"({"type": "Button", "onClick": [{"target": "A", "method": "UiTestReceiver.Hit", "arg": [1]}]})",
      R"({"type": "Button", "onClick": [{"target": "A", "method": "UiTestReceiver.Hit", "when": 1}]})",
  };
  for (const char* component : bad) {
    std::string scene = str(R"({"objects": [{"name": "A", "components": [)", component, "]}]}");
    EXPECT_FALSE(t.world().scenes().loadSceneFromText(scene, "Bad")) << component;
    EXPECT_NE(t.world().scenes().lastError().find("/components/0/onClick"), std::string::npos)
        << t.world().scenes().lastError();
  }
}

}  // namespace
}  // namespace fw::test
