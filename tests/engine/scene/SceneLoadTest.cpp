// Scene files: references by path, refusal of bad files with their position,
// and background loading with held activation.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Holds one member for each kind of value the tests feed through scene JSON. Each number, flag and
// string starts at zero, false or empty, so a key the loader skipped would show up as a mismatch
// with the non-default values in the scene text.
struct Fields : Component {
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string text;
  glm::vec3 offset{0};
  Color tint;
  Ref<GameObject> target;
  std::vector<int> numbers;
  // These strings are the keys scene files must use; a key outside the list, such as "cout", makes
  // the load fail. The refusal message names the known fields and is expected to begin with
  // "count", so that field has to stay first here.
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
  // Runs before each test's body, because scene text finds the component by the name "Fields" and
  // would be refused if the type were not registered yet.
  void SetUp() override { TypeRegistry::instance().add<Fields>("Fields"); }
};

TEST_F(SceneLoadTest, FieldsOfEveryKindAreRead) {
  test::TestWorld t;
  // A refers to "B/C" although B and its child come later in the text, so the reference can only
  // be resolved once the later objects exist.
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A","layer":"UI","tag":"Player","components":[{"type":"Fields",
      "count":3,"speed":2.5,"on":true,"text":"hi","offset":[1,2,3],"tint":"#ff8000","target":"B/C","numbers":[4,5]}]},
      {"name":"B","children":[{"name":"C","position":[0,1,0]}]}]})"));
  auto* f = t.find("A")->getComponent<Fields>();
  EXPECT_EQ(f->count, 3);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->on);
  EXPECT_EQ(f->text, "hi");
  EXPECT_EQ(f->offset, glm::vec3(1, 2, 3));
  // The green byte of #ff8000 is 0x80, so 128 / 255, about 0.502, is expected.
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
  // Each expected string is a fragment looked for in the log, not the whole message. The numeric
  // cases sit just past different limits: 1e999 overflows even a double and fails in the parser,
  // 1e308 parses but exceeds a float, and 1099511627776 (2 to the 40th) exceeds a 32-bit int.
  const Case cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "bad.json:2:"},
      {R"({"objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})", "/objects/0/components/0/type"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","cout":1}]}]})", "a field of Fields (count"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","count":"three"}]}]})", "expected an integer"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","target":"A/Missing"}]}]})",
       "\"A/Missing\" does not exist"},
      {R"({"objects":[{"name":"A","colour":1}]})", "/objects/0/colour"},
      {R"({"objects":[{"name":"A","position":[1,2]}]})", "an array of 3 finite numbers"},
      // Whole parser messages with the byte position, not cut mid-word.
      {R"({"objects": tru})",
       "bad.json:1:16: malformed JSON at byte 15: parse error at line 1, column 16: syntax error while parsing value - "
       "invalid literal; last read: '\"objects\": tru}'"},
      {R"({"objects":[{"name":"A","position":[1e999,0,0]}]})",
       "bad.json: malformed JSON: number overflow parsing '1e999'"},
      // Numbers out of the field's range, named by their JSON pointer.
      {R"({"objects":[{"name":"A","position":[1e308,0,0]}]})", "/objects/0/position: expected an array of 3 finite"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","count":1099511627776}]}]})",
       "/objects/0/components/0/count: expected an integer from -2147483648 to 2147483647"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","numbers":[1,-5000000000]}]}]})",
       "/components/0/numbers: expected an integer from"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","speed":1e308}]}]})",
       "/objects/0/components/0/speed: expected a finite number"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","offset":[0,-1e39,0]}]}]})",
       "/components/0/offset: expected an array of 3 numbers, each finite"},
      {R"({"objects":[{"name":"A","components":[{"type":"ParticleSystem","bursts":[{"count":1099511627776}]}]}]})",
       "/components/0/bursts: expected a burst"},
      {R"({"objects":[{"name":"A","components":[{"type":"ParticleSystem","bursts":[{"count":10,"cycles":-1}]}]}]})",
       "/components/0/bursts: expected a burst"},
      {R"({"objects":[{"name":"A","components":[{"type":"Fields","target":"template:Nope"}]}]})",
       "an existing template"},
  };
  // Nesting past the limit is refused at the first bracket over it, before
  // anything walks the document: 100,000 levels of children would overflow the stack.
  std::string deep = R"({"objects":[)";
  for (int i = 0; i < 100000; ++i) deep += R"({"name":"A","children":[)";
  // The opening text is 12 characters and opens two brackets; each repeat adds 24 characters and
  // two more brackets. After 63 repeats the depth is 2 + 63 * 2 = 128, so the next brace is the
  // first over the limit, at column 12 + 1512 + 1 = 1525.
  const std::string deepAt = "bad.json:1:" + std::to_string(12 + 63 * 24 + 1) + ": JSON nested deeper than 128";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Case keeps bare pointers, so deep and deepAt must outlive the list and stay unmodified from
  // here on.
  all.push_back({deep.c_str(), deepAt.c_str()});
  // Well-formed and shallow, so it gets through parsing and is refused only because its root is an
  // array.
  all.push_back({"[\"[[[[ brackets in a string do not count\", {\"a\": [[]]}]", "expected a JSON object"});
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Running"}]})", "Good"));
  for (const Case& c : all) {
    // Without this, a message left by an earlier case could satisfy the check for this one.
    t.log.clear();
    EXPECT_FALSE(t.world().scenes().loadSceneFromText(c.json, "bad.json")) << c.json;
    EXPECT_TRUE(t.log.contains(c.expected, "SCENE")) << c.expected << "\n" << t.log.joined();
    // Runs a frame after the refusal, so a scene change wrongly left pending would have its chance
    // to replace "Running" before the checks.
    t.frame();
    EXPECT_NE(t.find("Running"), nullptr);
    EXPECT_EQ(t.world().scenes().activeScene().name, "Good");
  }
}

TEST_F(SceneLoadTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  test::TempDir content;
  std::filesystem::create_directories(content.path() / "scenes");
  {
    // The inner block closes the stream, which flushes the file to disk before anything loads it.
    std::ofstream out(content.path() / "scenes" / "Big.json");
    out << R"({"objects":[)";
    // Every object's count equals its index, so checking O1999 at the end shows that the last
    // entry arrived with its own data.
    for (int i = 0; i < 2000; ++i)
      out << (i ? "," : "") << R"({"name":"O)" << i << R"(","components":[{"type":"Fields","count":)" << i << "}]}";
    out << "]}";
  }
  // The content root is shared by the whole process, so it is kept here and put back after both
  // worlds are gone.
  std::filesystem::path saved = Content::root();
  Content::setRoot(content.path());
  {
    test::TestWorld t;
    ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"Old"}]})", "Old"));
    auto op = t.world().scenes().loadSceneAsync("Big");
    ASSERT_NE(op, nullptr);
    // Set before the first frame runs, so the new scene cannot take over however quickly the
    // worker finishes.
    op->setAllowSceneActivation(false);
    // Frames go on while the worker builds; give it up to 20 real seconds.
    for (int i = 0; i < 2000 && op->progress() < 0.9f && !op->isDone(); ++i) {
      t.frame();
      // Test frames take almost no real time; the sleep gives the worker thread time to build.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Extra frames show that progress stays at 0.9 while activation is held, instead of merely
    // passing through it.
    t.frame(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(t.find("Old"), nullptr) << "the old scene runs on while the new one waits";
    op->setAllowSceneActivation(true);
    // A single frame after permission must complete the swap: the old scene gone, the new one
    // findable.
    t.frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(t.find("Old"), nullptr);
    ASSERT_NE(t.find("O1999"), nullptr);
    EXPECT_EQ(t.find("O1999")->getComponent<Fields>()->count, 1999);
  }
  {
    test::TestWorld t;
    // The temporary root has no such scene, and the caller learns that at once from a null result,
    // not from an operation that fails later.
    auto op = t.world().scenes().loadSceneAsync("Missing");
    EXPECT_EQ(op, nullptr);
  }
  Content::setRoot(saved);
}

}  // namespace
}  // namespace fw
