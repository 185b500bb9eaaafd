#include "engine/core/JsonText.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

namespace {

using json = nlohmann::json;

// Scalars and keys as dump() writes them; a string that is not UTF-8 (only
// code can build one) is shown with replacement characters instead of
// throwing out of an error message.
void appendScalar(std::string& out, const json& value) {
  out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One array or object being written: where its walk is.
struct Open {
  json::const_iterator next;
  json::const_iterator end;
  bool object;
  bool first;
};

}  // namespace

std::string JsonText::shortDump(const json& value, std::size_t limit) {
  std::string out;
  std::vector<Open> open;
  // Writes a value: a scalar whole; an array or object's opening, its
  // members left to the loop below.
  auto begin = [&](const json& v) {
    if (v.is_array() || v.is_object()) {
      const bool object = v.is_object();
      out += object ? '{' : '[';
      open.push_back(Open{v.cbegin(), v.cend(), object, true});
    } else {
      appendScalar(out, v);
    }
  };
  begin(value);
  while (!open.empty() && out.size() <= limit) {
    Open& top = open.back();
    if (top.next == top.end) {
      out += top.object ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (!top.first) out += ',';
    top.first = false;
    const json& member = *top.next;
    if (top.object) {
      appendScalar(out, json(top.next.key()));
      out += ':';
    }
    ++top.next;
    begin(member);  // may grow `open`: `top` is not used after this
  }
  if (out.size() > limit) {
    const std::size_t keep = limit > 3 ? limit - 3 : 0;
    out.resize(keep);
    out += "...";
  }
  return out;
}

}  // namespace fw
