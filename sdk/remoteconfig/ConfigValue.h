#pragma once
// One remote configuration value as the game reads it: where it came from
// (the fetched document, the in-app defaults, or neither) and typed reads.
// A value with no source reads false / 0 / "". Text converts as the service
// documents: "true"/"1"/"yes"/"on" read true, a number reads as a number.
#include <string>

namespace fw {

class ConfigValue {
 public:
  enum class Source { Static, Default, Remote };
  enum class Kind { None, Bool, Number, Text };

  ConfigValue() = default;
  ConfigValue(bool b) : kind_(Kind::Bool), bool_(b) {}
  ConfigValue(double d) : kind_(Kind::Number), number_(d) {}
  ConfigValue(int i) : ConfigValue(static_cast<double>(i)) {}
  ConfigValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  ConfigValue(const char* s) : ConfigValue(std::string(s)) {}

  Source source() const { return source_; }
  ConfigValue withSource(Source s) const {
    ConfigValue v = *this;
    v.source_ = s;
    return v;
  }
  Kind kind() const { return kind_; }

  bool asBool() const;
  long long asLong() const;
  double asDouble() const;
  std::string asString() const;

  bool operator==(const ConfigValue& o) const = default;

 private:
  Source source_ = Source::Static;
  Kind kind_ = Kind::None;
  bool bool_ = false;
  double number_ = 0.0;
  std::string text_;
};

}  // namespace fw
