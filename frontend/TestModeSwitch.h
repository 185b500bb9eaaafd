#pragma once
// Reads the game test mode (`gameTestMode` of the ad configuration record),
// which opens every level and owns every bicycle on the menu's screens.
//
// The record lives in the advertising folder, which the menu does not
// include; the program hands its reader in once at start-up with setSource.
// With no reader, or a reader that finds no record, test mode is off.
#include <functional>

namespace fw {

class TestModeSwitch {
 public:
  using Source = std::function<bool()>;

  // Replaces the reader (an empty one turns the switch off).
  static void setSource(Source source);
  static bool on();

 private:
  static Source& source();
};

}  // namespace fw
