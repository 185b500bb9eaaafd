#pragma once
// Whether a rigid body's rendered pose is smoothed between physics steps.
namespace fw {

enum class RigidbodyInterpolation {
  None = 0,         // the transform shows the pose of the latest step
  Interpolate = 1,  // the transform shows a blend of the last two steps while the frame renders
};

}  // namespace fw
