#pragma once
// JSON values as short text for error messages ("expected a number, got
// {"x":1,...").
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace fw {

class JsonText {
 public:
  // Bytes of text an error message shows of a value.
  static constexpr std::size_t kShortLimit = 60;

  // The value's compact text (as nlohmann's dump() writes it) when it fits in
  // `limit` bytes, else its first limit - 3 bytes and "...". The walk is
  // iterative and stops once past the limit, so a value nested 100,000 deep
  // costs neither stack nor time beyond its first few bytes.
  static std::string shortDump(const nlohmann::json& value, std::size_t limit = kShortLimit);
};

}  // namespace fw
