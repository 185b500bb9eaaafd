#pragma once
// The progression analytics service: progression events with a status, a
// first progression name and a score.
#include <string>

namespace fw {

class ProgressionAnalytics {
 public:
  enum class Status { Start, Complete, Fail };
  static void initialize();
  static bool initialized();
  static void addProgressionEvent(Status status, const std::string& progression01, int score);
  // The same event without a score.
  static void addProgressionEvent(Status status, const std::string& progression01);
  static const char* statusName(Status status);
};

}  // namespace fw
