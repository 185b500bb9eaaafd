/*
 * Converts a stored setting to whichever type the caller asks for, without ever reporting an
 * error. Each read switches on the stored kind, and a value that has none or does not convert
 * gives false, 0 or an empty string. asLong() builds on asDouble(), and asString() uses asLong()
 * for whole numbers.
 */
#include "sdk/remoteconfig/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace fw {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The text as a number, when all of it is one.
bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // For "12abc" strtod stops after the 2, short of the end, so the text is refused; "inf" and
  // "nan" fail the finite test.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

bool ConfigValue::asBool() const {
  switch (kind_) {
    case Kind::Bool: return bool_;
    case Kind::Number: return number_ != 0.0;
    case Kind::Text: {
      const std::string t = lower(text_);
      // Text is matched as a word, not parsed: "1" is true but "2" is false, while the number 2 is
      // true.
      return t == "true" || t == "1" || t == "yes" || t == "on" || t == "y" || t == "t";
    }
    case Kind::None: break;
  }
  return false;
}

double ConfigValue::asDouble() const {
  switch (kind_) {
    case Kind::Bool: return bool_ ? 1.0 : 0.0;
    case Kind::Number: return number_;
    case Kind::Text: {
      double d = 0.0;
      return parseNumber(text_, d) ? d : 0.0;
    }
    case Kind::None: break;
  }
  return 0.0;
}

long long ConfigValue::asLong() const {
  // Drops the fraction toward zero: 2.9 gives 2, -2.9 gives -2.
  const double d = std::trunc(asDouble());
  // Clamped, so a huge number never reaches an undefined conversion.
  if (d >= static_cast<double>(std::numeric_limits<long long>::max())) return std::numeric_limits<long long>::max();
  if (d <= static_cast<double>(std::numeric_limits<long long>::min())) return std::numeric_limits<long long>::min();
  return static_cast<long long>(d);
}

std::string ConfigValue::asString() const {
  switch (kind_) {
    case Kind::Bool: return bool_ ? "true" : "false";
    case Kind::Number: {
      // 5.0 prints as "5", while 2.5 goes to the stream.
      if (number_ == std::trunc(number_) && std::fabs(number_) < 1e15) return std::to_string(asLong());
      std::ostringstream s;
      s << number_;
      return s.str();
    }
    case Kind::Text: return text_;
    case Kind::None: break;
  }
  return {};
}

}  // namespace fw
