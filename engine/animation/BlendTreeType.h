#pragma once
// How a blend tree turns its parameters into child weights:
//   Simple1D               one parameter; the two children whose thresholds
//                          enclose it share the weight linearly
//   SimpleDirectional2D    two parameters as a direction; the two children
//                          either side of it by angle, plus a centre child
//                          at (0, 0) for short inputs
//   FreeformDirectional2D  gradient bands in polar space: several children
//                          may share a direction at different speeds
//   FreeformCartesian2D    gradient bands in plain x/y space
namespace fw {

enum class BlendTreeType { Simple1D, SimpleDirectional2D, FreeformDirectional2D, FreeformCartesian2D };

}  // namespace fw
