#pragma once
// The two kinds of fault the engine reports for game code. Both are thrown
// inside hooks, routine steps, scheduled calls and bindings; the engine
// catches them at the entry of each such call, logs them once and carries on.
#include <stdexcept>
#include <string>

namespace fw {

// A scene reference (`Ref<T>`) that was read while empty: never wired, or its
// target was destroyed.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// A value that cannot be used as given: a list index out of range, a random
// pick from an empty list, a zero-length direction, a bad stored value.
class ConfigurationError : public std::runtime_error {
 public:
  explicit ConfigurationError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace fw
