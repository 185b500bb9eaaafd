/*
 * Holds one reader function for the whole process and calls it afresh on each query, so nothing is
 * cached.
 */
#include "frontend/TestModeSwitch.h"

#include <utility>

namespace fw {

TestModeSwitch::Source& TestModeSwitch::source() {
  static Source s;
  return s;
}

void TestModeSwitch::setSource(Source s) { source() = std::move(s); }

bool TestModeSwitch::on() {
  const Source& s = source();
  return s ? s() : false;
}

}  // namespace fw
