/*
 * Supplies the non-template parts of Ref: the exception for an empty reference, with a readable
 * type name, and permanent storage for field labels.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "engine/core/Log.h"

namespace fw {

namespace {
std::string demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it is released with free. If demangling fails,
  // the raw name is used.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && out ? out.get() : name;
  if (text.rfind("fw::", 0) == 0) text = text.substr(4);
  return text;
}
}  // namespace

void throwMissingReference(const char* field, const char* type) {
  if (field) throw MissingReference(str("missing reference: field \"", field, "\" (", demangle(type), ") is empty"));
  throw MissingReference(str("missing reference: a ", demangle(type), " reference is empty"));
}

const char* internLabel(const std::string& label) {
  static std::mutex mutex;
  // Never deleted, so labels stay valid during static destruction as well. Set elements do not
  // move on a rehash, so returned pointers survive later inserts.
  static auto* labels = new std::unordered_set<std::string>();
  std::lock_guard<std::mutex> lock(mutex);
  return labels->insert(label).first->c_str();
}

}  // namespace fw
