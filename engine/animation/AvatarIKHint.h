#pragma once
// The middle joints of the IK chains: a hint position tells the solver which
// way the knee or elbow should point.
namespace fw {

enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

}  // namespace fw
