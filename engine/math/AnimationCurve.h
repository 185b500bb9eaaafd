#pragma once
// A curve of keys (time, value, in-tangent, out-tangent) evaluated with cubic
// Hermite segments; outside its keys it holds the first and last values.
#include <vector>

namespace fw {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  bool operator==(const CurveKey&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);
  // Two keys with flat tangents: a smooth step from (t0, v0) to (t1, v1).
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve linear(float t0, float v0, float t1, float v1);

  // An empty curve answers 0.
  float evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }
  void setKeys(std::vector<CurveKey> keys);
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace fw
