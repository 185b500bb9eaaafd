#pragma once
// Base of everything a handle can point at: game objects, transforms and
// components. Registers itself in the handle table for its whole life.
#include <string>

#include "engine/core/HandleTable.h"

namespace fw {

class Object {
 public:
  Object() : handle_(HandleTable::instance().add(this)) {}
  virtual ~Object() { HandleTable::instance().remove(handle_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HandleId handle() const { return handle_; }

 private:
  HandleId handle_;
};

}  // namespace fw
