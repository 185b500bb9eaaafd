// Copies of object trees, survive-scene-load objects and the singleton
// patterns game code builds on them.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Checks what a copied object tree takes over: references into the tree turn to the copy's own
// objects, references out of it stay, and a member that describe() leaves out starts from its
// default. The source is a tree loaded from scene text or a library template that belongs to no
// world, and instantiate() copies either. A second component holds a static reference through
// scene loads, and a later duplicate removes its own object. Both classes are registered in the
// fixture because scene text names them.
struct Linked : Component {
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  Ref<Linked> sibling;
  std::vector<Ref<Transform>> parts;
  float speed = 1.0f;
  int scratch = 0;  // not a scene field: a copy starts from the default
  static void describe(Reflect<Linked>& r) {
    r.field("inside", &Linked::inside);
    r.field("outside", &Linked::outside);
    r.field("sibling", &Linked::sibling);
    r.field("parts", &Linked::parts);
    r.field("speed", &Linked::speed);
  }
};

// The first one created keeps itself across loads; a later copy destroys its own object.
struct FirstKeeps : Component {
  // Static, so it is shared by all instances and outlives the world of a test; onDestroy has to
  // clear it.
  static inline Ref<FirstKeeps> Instance;
  void awake() override {
    if (Instance && Instance.get() != this) {
      destroy(gameObject());
      // destroy() waits for the end of the frame, so this code would simply run on. Without the
      // return the duplicate would overwrite Instance and be kept across loads itself.
      return;
    }
    Instance = this;
    dontDestroyOnLoad(gameObject());
  }
  void onDestroy() override {
    // A duplicate comes through here too when it goes; the comparison stops it from clearing the
    // reference to the survivor.
    if (Instance.get() == this) Instance = nullptr;
  }
  static void describe(Reflect<FirstKeeps>&) {}
};

class InstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::instance().add<Linked>("Linked");
    TypeRegistry::instance().add<FirstKeeps>("FirstKeeps");
  }
};

TEST_F(InstantiateTest, CopyRemapsReferencesInsideAndKeepsOutside) {
  test::TestWorld t;
  // A path names an object and "#Linked" picks the component on it. In "parts" a plain path binds
  // the object's Transform, because that is what the field's Refs hold.
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
      {"name":"Other"},
      {"name":"Bike","components":[{"type":"Linked","inside":"Bike/Wheel","outside":"Other",
          "sibling":"Bike/Wheel#Linked","parts":["Bike/Wheel","Bike"],"speed":3.5}],
       "children":[{"name":"Wheel","components":[{"type":"Linked"}]}]}]})"));
  GameObject* bike = t.find("Bike");
  // Set to something other than the default, so that a copy taking over all members would show 9
  // instead of 0.
  bike->getComponent<Linked>()->scratch = 9;
  // The quaternion is given with w first, so this is the identity rotation.
  GameObject* copy = t.world().instantiate(bike, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Bike(Clone)");
  auto* l = copy->getComponent<Linked>();
  GameObject* wheelCopy = copy->transform()->find("Wheel")->gameObject();
  EXPECT_EQ(l->inside.get(), wheelCopy);
  EXPECT_EQ(l->sibling.get(), wheelCopy->getComponent<Linked>());
  EXPECT_EQ(l->outside.get(), t.find("Other"));
  ASSERT_EQ(l->parts.size(), 2u);
  EXPECT_EQ(l->parts[0].get(), wheelCopy->transform());
  EXPECT_EQ(l->parts[1].get(), copy->transform());
  EXPECT_FLOAT_EQ(l->speed, 3.5f);
  EXPECT_EQ(l->scratch, 0);
  // Wheel has no offset of its own, so its world x is that of the copied root, 5.
  EXPECT_FLOAT_EQ(wheelCopy->transform()->position().x, 5.0f);
  // The original is untouched.
  EXPECT_EQ(bike->getComponent<Linked>()->inside.get(), t.find("Bike/Wheel"));
}

TEST_F(InstantiateTest, TemplatesFromTheLibraryAndSceneEntries) {
  test::TestWorld t;
  auto tmpl = std::make_unique<GameObject>("Coin");
  tmpl->addComponent<Linked>()->speed = 2.0f;
  // The library takes ownership; tmpl is null from here on, so the speed had to be set before.
  t.world().scenes().templates().add("Coin", std::move(tmpl));
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
      {"name":"Spawner","components":[{"type":"Linked","inside":"template:Coin"}]},
      {"template":"Coin","name":"PlacedCoin","position":[1,2,3],"components":[{"type":"Linked","speed":7}]}]})"));
  GameObject* placed = t.find("PlacedCoin");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getComponents<Linked>().size(), 1u) << "an entry of an existing type sets its fields";
  EXPECT_FLOAT_EQ(placed->getComponent<Linked>()->speed, 7.0f);
  // A "template:" reference binds the template itself and makes no copy.
  GameObject* tmplRoot = t.find("Spawner")->getComponent<Linked>()->inside.get();
  ASSERT_NE(tmplRoot, nullptr);
  EXPECT_EQ(tmplRoot->world(), nullptr) << "templates stay out of the scene";
  GameObject* c = t.world().instantiate(tmplRoot);
  EXPECT_EQ(c->name(), "Coin(Clone)");
  // Still 2 and not 7: the value set for PlacedCoin went to that copy and left the template alone.
  EXPECT_FLOAT_EQ(c->getComponent<Linked>()->speed, 2.0f);
}

TEST_F(InstantiateTest, PersistentSingletonSurvivesLoadsAndLaterCopyGoes) {
  test::TestWorld t;
  const char* scene = R"({"objects":[{"name":"Ads","components":[{"type":"FirstKeeps"}]},{"name":"Level"}]})";
  ASSERT_TRUE(t.loadSceneText(scene, "First"));
  Ref<FirstKeeps> first = FirstKeeps::Instance;
  ASSERT_TRUE(first.alive());
  // The second Ads object wakes while the first is still alive, finds Instance taken and asks for
  // its own destruction.
  ASSERT_TRUE(t.loadSceneText(scene, "Second"));
  // Lets that deferred destruction take place before anything is counted.
  t.frame();
  EXPECT_EQ(FirstKeeps::Instance.get(), first.get());
  EXPECT_EQ(t.world().findObjectsOfType<FirstKeeps>().size(), 1u);
  // The surviving Ads object is persistent and does not count among the scene's roots.
  EXPECT_EQ(t.world().sceneRoots().size(), 1u) << "only Level of the second scene remains in the scene";
  EXPECT_TRUE(first->gameObject()->isPersistent());
  t.world().destroy(first->gameObject());
  t.frame();
  EXPECT_FALSE(FirstKeeps::Instance.alive()) << "the singleton clears itself when destroyed";
}

}  // namespace
}  // namespace fw
