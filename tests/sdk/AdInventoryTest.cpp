// The house-ad inventory: the shipped file loads, bad files are refused with
// file and position, and units fill, fail or stay silent as they say.
#include <gtest/gtest.h>

#include "engine/scene/Content.h"
#include "sdk/houseads/AdInventory.h"

namespace fw {
namespace {

// The inventory is one shared instance, so units left by an earlier test could still be there. The
// other two tests clear it or overwrite it themselves before they count or decide anything.
TEST(AdInventoryTest, ShippedInventoryLoadsWithTheTestUnits) {
  AdInventory& inv = AdInventory::instance();
  std::string error;
  ASSERT_TRUE(inv.loadFile(Content::path(AdInventory::kDefaultFile), error)) << error;
  for (const char* id : {"fw-test-interstitial/0000000002", "fw-test-banner/0000000001", "fw-interstitial",
                         "vexa-video", "vexa-image"}) {
    EXPECT_NE(inv.unit(id), nullptr) << id;
  }
}

TEST(AdInventoryTest, BadFilesAreRefusedWithFileAndPosition) {
  // Each pair is a file text and the part of the error that must name the fault's place. The first
  // text is cut off after 28 characters, so the parser reports byte 29, one past the end. The
  // others parse but break a rule, and the error gives the path to the value, with list entries by
  // index, as in creatives/0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"creatives": {}, "units": {)", "inv.json: byte 29"},
      {R"({"units": {}})", "inv.json: at /creatives"},
      {R"({"creatives": {"c": {}}, "units": {"u": {"creatives": ["c"], "fillRate": 1.5}}})", "at /units/u/fillRate"},
      {R"({"creatives": {"c": {}}, "units": {"u": {"creatives": ["d"]}}})", "at /units/u/creatives/0"},
      {R"({"creatives": {"c": {"image": "../../etc/passwd"}}, "units": {}})", "at /creatives/c/image"},
      {R"({"creatives": {"c": {"colour": "red"}}, "units": {}})", "at /creatives/c/colour"},
      {R"({"creatives": {"c": {}}, "units": {"u": {"creatives": ["c"], "latencySeconds": "slow"}}})",
       "at /units/u/latencySeconds"},
  };
  for (const auto& [text, where] : cases) {
    std::string error;
    AdInventory& inv = AdInventory::instance();
    // Put in before each load so that a count of 0 proves the refusal emptied the inventory, not
    // that it was empty already.
    inv.setUnit("left-over", AdUnitSpec{});
    EXPECT_FALSE(inv.loadText(text, "inv.json", error)) << text;
    EXPECT_NE(error.find(where), std::string::npos) << error;
    EXPECT_EQ(inv.unitCount(), 0u) << "a refused file leaves no ads";
  }
}

TEST(AdInventoryTest, UnitsFillFailOrNeverAnswer) {
  AdInventory& inv = AdInventory::instance();
  inv.clear();
  inv.setCreative(AdCreative{"c", "t", "", "", Color::white()});
  // After the creative list come the fill rate, the latency in seconds and the rate of network
  // errors. A negative latency stands for a request that gets no answer.
  inv.setUnit("fills", AdUnitSpec{{"c"}, 1.0, 0.25, 0.0});
  inv.setUnit("empty", AdUnitSpec{{"c"}, 0.0, 0.0, 0.0});
  inv.setUnit("broken", AdUnitSpec{{"c"}, 1.0, 0.0, 1.0});
  inv.setUnit("silent", AdUnitSpec{{"c"}, 1.0, -1.0, 0.0});
  using O = AdInventory::Decision::Outcome;
  EXPECT_EQ(inv.decide("fills").outcome, O::Filled);
  EXPECT_EQ(inv.decide("fills").latencySeconds, 0.25);
  EXPECT_EQ(inv.decide("empty").outcome, O::NoFill);
  EXPECT_EQ(inv.decide("broken").outcome, O::NetworkError);
  EXPECT_LT(inv.decide("silent").latencySeconds, 0.0);
  // Identifiers are keys, never paths or addresses.
  EXPECT_EQ(inv.decide("https://example.com/ad").outcome, O::UnknownUnit);
  EXPECT_EQ(inv.decide("../ads/inventory.json").outcome, O::UnknownUnit);
  // Half the requests of a half-filled unit fill, give or take.
  inv.setUnit("half", AdUnitSpec{{"c"}, 0.5, 0.0, 0.0});
  // With independent draws, 400 requests at 0.5 fill 200 on average with a standard deviation of
  // 10, so the limits lie six deviations away and chance alone hardly ever fails the test.
  int filled = 0;
  for (int i = 0; i < 400; ++i) filled += inv.decide("half").outcome == O::Filled ? 1 : 0;
  EXPECT_GT(filled, 140);
  EXPECT_LT(filled, 260);
}

}  // namespace
}  // namespace fw
