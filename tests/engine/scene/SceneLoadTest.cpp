// Scene files: references by path, refusal of bad files with their position,
// and background loading with held activation.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

struct Fields : Component {
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string text;
  glm::vec3 offset{0};
  Color tint;
  Ref<GameObject> target;
  std::vector<int> numbers;
  static void describe(Reflect<Fields>& r) {
    r.field("count", &Fields::count);
    r.field("speed", &Fields::speed);
    r.field("on", &Fields::on);
    r.field("text", &Fields::text);
    r.field("offset", &Fields::offset);
    r.field("tint", &Fields::tint);
    r.field("target", &Fields::target);
    r.field("numbers", &Fields::numbers);
  }
};

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { TypeRegistry::instance().add<Fields>("Fields"); }
};

TEST_F(SceneLoadTest, FieldsOfEveryKindAreRead) {
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A","layer":"UI","tag":"Player","components":[{"type":"Fields",
      "count":3,"speed":2.5,"on":true,"text":"hi","offset":[1,2,3],"tint":"#ff8000","target":"B/C","numbers":[4,5]}]},
      {"name":"B","children":[{"name":"C","position":[0,1,0]}]}]})"));
  auto* f = t.find("A")->getComponent<Fields>();
  EXPECT_EQ(f->count, 3);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->on);
  EXPECT_EQ(f->text, "hi");
  EXPECT_EQ(f->offset, glm::vec3(1, 2, 3));
  EXPECT_NEAR(f->tint.g, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(f->target.get(), t.find("B/C"));
  EXPECT_EQ(f->numbers, (std::vector<int>{4, 5}));
  EXPECT_EQ(t.find("A")->layer(), 5);
  EXPECT_EQ(t.world().scenes().activeScene().name, "TestScene");
}

TEST_F(SceneLoadTest, BadFilesAreRefusedWithPositionAndTheSceneStays) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "bad.json:2:"},
      {R"({"objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})", "/objects/0/components/0/type"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","cout":1}]}]})", "a field of Fields (count"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","count":"three"}]}]})", "expected an integer"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","target":"A/Missing"}]}]})",
       "\"A/Missing\" does not exist"},
      {R"({"objects":[{"name":"A","colour":1}]})", "/objects/0/colour"},
      {R"({"objects":[{"name":"A","position":[1,2]}]})", "an array of 3 numbers"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","target":"template:Nope"}]}]})",
       "an existing template"},
  };
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Running"}]})", "Good"));
  for (const Case& c : cases) {
    t.log.clear();
    EXPECT_FALSE(t.world().scenes().loadSceneFromText(c.json, "bad.json")) << c.json;
    EXPECT_TRUE(t.log.contains(c.expected, "SCENE")) << c.expected << "\n" << t.log.joined();
    t.frame();
    EXPECT_NE(t.find("Running"), nullptr);
    EXPECT_EQ(t.world().scenes().activeScene().name, "Good");
  }
}

TEST_F(SceneLoadTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  test::TempDir content;
  std::filesystem::create_directories(content.path() / "scenes");
  {
    std::ofstream out(content.path() / "scenes" / "Big.json");
    out << R"({"objects":[)";
    for (int i = 0; i < 2000; ++i) out << (i ? "," : "") << R"({"name":"O)" << i << R"(","components":[{"type":"Fields","count":)" << i << "}]}";
    out << "]}";
  }
  std::filesystem::path saved = Content::root();
  Content::setRoot(content.path());
  {
    test::TestWorld t;
    ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Old"}]})", "Old"));
    auto op = t.world().scenes().loadSceneAsync("Big");
    ASSERT_NE(op, nullptr);
    op->setAllowSceneActivation(false);
    // Frames go on while the worker builds; give it up to 20 real seconds.
    for (int i = 0; i < 2000 && op->progress() < 0.9f && !op->isDone(); ++i) {
      t.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    t.frame(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(t.find("Old"), nullptr) << "the old scene runs on while the new one waits";
    op->setAllowSceneActivation(true);
    t.frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(t.find("Old"), nullptr);
    ASSERT_NE(t.find("O1999"), nullptr);
    EXPECT_EQ(t.find("O1999")->getComponent<Fields>()->count, 1999);
  }
  {
    test::TestWorld t;
    auto op = t.world().scenes().loadSceneAsync("Missing");
    EXPECT_EQ(op, nullptr);
  }
  Content::setRoot(saved);
}

}  // namespace
}  // namespace fw
