#pragma once
// Ref<T>: a handle to a game object, transform or component that reads as
// empty once its target is destroyed. Reading through an empty Ref (->, *)
// throws MissingReference naming the field it was wired to, so a missing
// partner is a logged configuration fault, never a dangling pointer.
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Object.h"

namespace fw {

// Throws MissingReference for a Ref labelled `field` (may be null) of `type`.
[[noreturn]] void throwMissingReference(const char* field, const char* type);
// Interned copy of a field label, alive for the whole run.
const char* internLabel(const std::string& label);

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->handle() : HandleId{}) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  Ref(const Ref& other) = default;
  // Assignment moves the target, not the field label of the destination.
  Ref& operator=(const Ref& other) {
    id_ = other.id_;
    if (!label_) label_ = other.label_;
    return *this;
  }

  T* get() const {
    Object* o = HandleTable::instance().get(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return require(); }
  T& operator*() const { return *require(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

  // Casts to a derived or sibling type; empty when the target is not a U.
  template <typename U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  HandleId id() const { return id_; }
  const char* label() const { return label_; }
  void setLabel(const char* label) { label_ = label; }

 private:
  T* require() const {
    T* p = get();
    if (!p) throwMissingReference(label_, typeid(T).name());
    return p;
  }

  HandleId id_{};
  const char* label_ = nullptr;
};

}  // namespace fw
