#pragma once
// The game's file and argument readers, each behind one entry that takes raw
// bytes: the libFuzzer targets in fuzz/ call these, and the normal test suite
// (tests/fuzz) replays every file of fuzz/regressions/<target>/ through the
// very same entries. An entry returns when the reader accepted the bytes or
// refused them with its documented error; anything else (an exception the
// reader does not document, a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class FuzzReaders {
 public:
  struct Target {
    std::string name;  // "level", "scene", ...
    void (*run)(const std::uint8_t* data, std::size_t size);
  };

  // Registers the game's components and quiets the log; call once before any run.
  static void setUp();
  static const std::vector<Target>& targets();
  // Null when no target has that name.
  static const Target* find(const std::string& name);
};

}  // namespace fw
