#pragma once
// A scene or template file that cannot be built: the message names the file,
// the line and column or JSON path, and what was expected there.
#include <stdexcept>
#include <string>

namespace fw {

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace fw
