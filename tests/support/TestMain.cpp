// The main of every test program. The tests link the same engine library as
// the game, whose asserts log and go on in release builds; here a failed
// assert aborts, so a bug of ours fails its test instead of passing quietly.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"

int main(int argc, char** argv) {
  fw::Assert::setAborting(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
