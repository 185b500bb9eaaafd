// The assert tier: in the test programs a failed FW_ASSERT aborts with its
// line; where asserts do not abort (the game's release build) it logs and the
// caller takes its safe way out. The type registry and the handle table
// assert on misuse and keep their first state.
#include <memory>
#include <typeindex>

#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"

namespace fw {
namespace {

struct AssertProbe : Component {
  int value = 0;
  static void describe(Reflect<AssertProbe>& r) { r.field("value", &AssertProbe::value); }
};
struct OtherProbe : Component {
  static void describe(Reflect<OtherProbe>&) {}
};
struct PlainObject : Object {};

// Failed asserts log and go on while alive, as in a release build of the game.
class ReleaseAsserts {
 public:
  ReleaseAsserts() : was_(Assert::aborting()) { Assert::setAborting(false); }
  ~ReleaseAsserts() { Assert::setAborting(was_); }

 private:
  bool was_;
};

TEST(AssertDeathTest, AFailedAssertLogsItsPlaceAndConditionThenAborts) {
  ASSERT_TRUE(Assert::aborting()) << "the test programs' main makes failed asserts abort";
  int budget = 2;
  EXPECT_DEATH(FW_ASSERT(budget > 3, "budget ", budget, " too small"),
               "\\[fatal\\] ASSERT: tests/engine/core/AssertTest\\.cpp:[0-9]+ budget > 3 budget 2 too small");
}

TEST(AssertDeathTest, MisusedRegistryAndHandlesAbort) {
  TypeRegistry::instance().add<AssertProbe>("AssertProbe");
  EXPECT_DEATH(TypeRegistry::instance().add<OtherProbe>("AssertProbe"),
               "ASSERT: engine/core/TypeRegistry\\.cpp:[0-9]+ .*\"AssertProbe\" registered for two classes");
  auto gone = std::make_unique<PlainObject>();
  const HandleId stale = gone->handle();
  gone.reset();
  EXPECT_DEATH(HandleTable::instance().remove(stale), "ASSERT: engine/core/HandleTable\\.cpp:[0-9]+ .*a second time");
}

TEST(AssertTest, WhereAssertsDoNotAbortTheLineIsLoggedAndTheCallerGoesOn) {
  ReleaseAsserts release;
  LogCapture log;
  int built = 0;
  auto why = [&built] {
    ++built;
    return "why";
  };
  EXPECT_TRUE(FW_ASSERT(1 + 1 == 2, why()));
  EXPECT_EQ(built, 0) << "the message is built only when the assert fails";
  const std::size_t before = Assert::failureCount();
  EXPECT_FALSE(FW_ASSERT(1 + 1 == 3, why()));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Assert::failureCount(), before + 1);
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].tag, "ASSERT");
  EXPECT_EQ(lines[0].text.rfind("tests/engine/core/AssertTest.cpp:", 0), 0u) << lines[0].text;
  EXPECT_TRUE(lines[0].text.ends_with(" 1 + 1 == 3 why")) << lines[0].text;
}

TEST(AssertTest, TheRegistryKeepsTheFirstRecordOfANameAndOfAClass) {
  TypeRegistry& registry = TypeRegistry::instance();
  registry.add<AssertProbe>("AssertProbe");
  const ComponentType* first = registry.find("AssertProbe");
  ASSERT_NE(first, nullptr);
  // The same registration again (fixtures register in each set-up): no assert, same record.
  registry.add<AssertProbe>("AssertProbe");
  EXPECT_EQ(registry.find("AssertProbe"), first);

  ReleaseAsserts release;
  LogCapture log;
  registry.add<OtherProbe>("AssertProbe");
  registry.add<AssertProbe>("AssertProbeAgain");
  EXPECT_EQ(registry.find("AssertProbe"), first);
  EXPECT_EQ(registry.find(std::type_index(typeid(AssertProbe))), first);
  EXPECT_EQ(registry.find("AssertProbeAgain"), nullptr);
  EXPECT_EQ(registry.find(std::type_index(typeid(OtherProbe))), nullptr);
  EXPECT_NE(dynamic_cast<AssertProbe*>(registry.create("AssertProbe").get()), nullptr);

  // A record of another class would cast the component wrongly: it stays untyped.
  OtherProbe other;
  TypeRegistry::prepare(other, first);
  EXPECT_EQ(other.type(), nullptr);
  EXPECT_EQ(log.count("", "ASSERT"), 3) << log.joined();
}

TEST(AssertTest, AHandleFreedTwiceLeavesTheSlotsNewOwnerAlone) {
  ReleaseAsserts release;
  LogCapture log;
  auto gone = std::make_unique<PlainObject>();
  const HandleId stale = gone->handle();
  gone.reset();
  PlainObject next;  // most likely in the freed slot, one generation on
  HandleTable::instance().remove(stale);
  HandleTable::instance().remove(HandleId{});
  EXPECT_EQ(HandleTable::instance().get(next.handle()), &next);
  EXPECT_EQ(log.count("", "ASSERT"), 2) << log.joined();
}

}  // namespace
}  // namespace fw
