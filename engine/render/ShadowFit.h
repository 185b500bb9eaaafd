#pragma once
// Where the one shadow map goes: an orthographic box along the light that
// covers what the main camera sees out to the shadow distance, fitted
// tightly so its texels are spent on visible ground.
//
// The camera's view out to the shadow distance (eight corners) is first
// clipped to the band of heights the shadow receivers near the camera fill
// (the view's upper far corners are mostly sky), then boxed in light space.
// The box's half-sizes are rounded up to whole steps of kSizeStep metres and
// its centre is snapped to whole texels, so edges do not crawl while the
// camera moves and the map's scale changes only now and then. The box
// reaches casterReach metres further towards the light, for casters above
// the view (a tree beside the road, a cliff).
#include <array>

#include <glm/glm.hpp>

namespace fw {

class ShadowFit {
 public:
  static constexpr float kSizeStep = 2.0f;  // metres

  struct Result {
    bool valid = false;  // false for non-finite input
    glm::mat4 lightViewProjection{1.0f};
    glm::vec2 halfSize{0.0f};  // metres across the light, x and y
    float texel = 0.0f;        // metres per texel, the larger of the two axes
    float depthRange = 0.0f;   // metres from the near to the far plane
  };

  // `corners`: the view's corners, index = far * 4 + right * 2 + top (near
  // quad first). `minY` > `maxY` leaves the view unclipped. `toLight` is a
  // unit vector towards the light.
  static Result fit(const std::array<glm::vec3, 8>& corners, float minY, float maxY, const glm::vec3& toLight,
                    int resolution, float casterReach);
};

}  // namespace fw
