/*
 * Walks JSON text byte by byte to refuse what is too large or too deeply nested, and turns byte
 * offsets into line and column.
 */
#include "engine/scene/JsonGuard.h"

#include "engine/core/Log.h"

namespace fw {

std::string JsonGuard::position(std::string_view text, std::size_t byte, const std::string& displayName) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return str(displayName, ":", line, ":", column);
}

std::string JsonGuard::check(std::string_view text, const std::string& displayName) {
  if (text.size() > kMaxBytes) {
    return str(displayName, ": ", text.size(), " bytes, more than the ", kMaxBytes, " a data file may hold");
  }
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Brackets inside strings are text and do not count.
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // 128 open levels pass; the 129th opener is refused.
        if (++depth > kMaxDepth) {
          return str(position(text, i, displayName), ": JSON nested deeper than ", kMaxDepth, " levels (at byte ", i,
                     ")");
        }
        break;
      case ']':
      case '}':
        // A stray closer is the parser's to report; the count only stays sane.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return {};
}

}  // namespace fw
