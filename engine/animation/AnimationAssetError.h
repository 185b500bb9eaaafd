#pragma once
// A clip or controller file that cannot be used: the message names the file,
// the JSON position (line and column, or a JSON pointer such as
// "/layers/0/states/2/clip") and what was expected there.
#include <stdexcept>
#include <string>

namespace fw {

class AnimationAssetError : public std::runtime_error {
 public:
  explicit AnimationAssetError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace fw
