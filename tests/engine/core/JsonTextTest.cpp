// Short JSON text for error messages: the same text as a compact dump cut at
// 60 bytes, written without recursing, so a value nested 100,000 deep in a
// bad file is reported instead of overflowing the stack.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

using json = nlohmann::json;

constexpr int kDeep = 100'000;

std::string nested(char open, char close, const std::string& inner, int depth = kDeep) {
  return std::string(depth, open) + inner + std::string(depth, close);
}

TEST(JsonTextTest, OrdinaryValuesReadAsTheirCompactDumpCutAtSixtyBytes) {
  const char* cases[] = {
      "null",
      "true",
      "-12",
      "0.5",
      "1e+100",
      "\"say \\\"hi\\\"\\n\\u0001\"",
      "\"caf\u00e9\"",
      "[]",
      "{}",
      "[1,[2,[3,[]]],{}]",
      R"({"b":{"c":[true,null]},"a":1.25})",
      // 60 bytes exactly, and 61
      R"(["abcdefghijklmnopqrstuvwxyz","abcdefghijklmnopqrstuvwxy"])",
      R"(["abcdefghijklmnopqrstuvwxyz","abcdefghijklmnopqrstuvwxyzA"])",
      R"({"objects":[{"name":"A","components":[{"type":"Fields","count":"three","more":[1,2,3]}]}]})",
      R"({"long":"a string well past the sixty bytes that an error message shows of it"})",
  };
  for (const char* text : cases) {
    const json value = json::parse(text);
    std::string dumped = value.dump();
    if (dumped.size() > 60) dumped = dumped.substr(0, 57) + "...";
    EXPECT_EQ(JsonText::shortDump(value), dumped) << text;
  }
  EXPECT_EQ(JsonText::shortDump(json::parse(R"([1,2,3,4])"), 6), "[1,...");
}

TEST(JsonTextTest, DeeplyNestedValuesStopAtTheBudget) {
  const json arrays = json::parse(nested('[', ']', ""));
  EXPECT_EQ(JsonText::shortDump(arrays), std::string(57, '[') + "...");
  std::string objects;
  for (int i = 0; i < kDeep; ++i) objects += "{\"k\":";
  objects += "1" + std::string(kDeep, '}');
  EXPECT_EQ(JsonText::shortDump(json::parse(objects)), objects.substr(0, 57) + "...");
}

// Scene files nest at most 128 deep (deeper is refused before parsing); a
// value nested 100 deep inside that is refused by the builder, its dump cut.
TEST(JsonTextTest, ASceneWithADeeplyNestedValueIsRefusedWithTheValueShort) {
  test::TestWorld t;
  const std::string scene = R"({"objects":[{"name":"A","position":)" + nested('[', ']', "", 100) + "}]}";
  EXPECT_FALSE(t.world().scenes().loadSceneFromText(scene, "deep.json"));
  EXPECT_TRUE(t.log.contains("/objects/0/position", "SCENE")) << t.log.joined().substr(0, 500);
  EXPECT_TRUE(t.log.contains(std::string(57, '[') + "...", "SCENE"));
}

}  // namespace
}  // namespace fw
