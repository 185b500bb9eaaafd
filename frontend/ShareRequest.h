#pragma once
// What one press of a share button hands on: the message's subject and
// body, and the picture saved with it (empty when none was). A share sheet
// takes the three as they are; the desktop's clipboard takes clipboardText().
#include <filesystem>
#include <string>

namespace fw {

struct ShareRequest {
  std::string subject;
  std::string body;
  std::filesystem::path imagePath;

  // The subject and the body on lines of their own; an empty one is left
  // out, so two empty texts copy as "".
  std::string clipboardText() const {
    if (subject.empty()) return body;
    if (body.empty()) return subject;
    return subject + "\n" + body;
  }
};

}  // namespace fw
