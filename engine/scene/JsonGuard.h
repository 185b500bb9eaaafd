#pragma once
// Limits every JSON data file is held to before it is parsed, so a hostile
// or broken file gives a clear error instead of a stack overflow or running
// out of memory:
//   - at most kMaxBytes of text (the largest shipped scene is ~135 KB);
//   - at most kMaxDepth levels of nested arrays and objects (our files nest
//     about 12 deep: scene objects with children, components, lists).
// The depth is found by one iterative pass over the bytes (strings and their
// escapes skipped), before nlohmann's parser or any recursive walk of the
// document, so recursive readers (scene children, dumps in messages) never
// meet a document deeper than kMaxDepth.
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

class JsonGuard {
 public:
  static constexpr std::size_t kMaxBytes = 16u << 20;  // 16 MiB
  static constexpr std::size_t kMaxDepth = 128;

  // Empty when `text` is within the limits, else one line naming
  // `displayName` and the position: "file:line:column: JSON nested deeper
  // than 128 levels (at byte 1234)".
  static std::string check(std::string_view text, const std::string& displayName);

  // "file:line:column" for a byte offset into `text` (lines and columns from 1).
  static std::string position(std::string_view text, std::size_t byte, const std::string& displayName);
};

}  // namespace fw
