// Blend tree weights: 1D thresholds, 2D simple-directional and the freeform
// gradient bands, and a 2D tree driven through the animator's parameters.
#include <random>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/BlendTree.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Checks the weights a BlendTree gives its children for an input point, on bare trees first and
// then through an Animator. The helper below turns a list of points into a tree, storing each
// point as a child's 2D position and its x as the 1D threshold, so one helper serves both kinds of
// tree. The weights come back in child order, and expectWeights compares them one by one with a
// tolerance of 1e-4. The last test goes the long way round: it sets two parameters, steps one
// frame and reads the blended pose from a transform.
std::vector<float> weights(BlendTreeType type, const std::vector<glm::vec2>& positions, glm::vec2 input) {
  BlendTree tree;
  tree.type = type;
  for (const glm::vec2& p : positions) {
    BlendTreeChild c;
    c.threshold = p.x;
    c.position = p;
    tree.children.push_back(c);
  }
  std::vector<float> w;
  tree.computeWeights(input, w);
  return w;
}

// The size check is fatal because the loop indexes both vectors. It returns from this helper only,
// so the calling test carries on with its next case.
void expectWeights(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "child " << i;
}

TEST(BlendTreeTest, OneDimensionSharesBetweenTheEnclosingThresholds) {
  // Thresholds listed out of order on purpose: the tree does not rely on sorting.
  const std::vector<glm::vec2> t = {{0, 0}, {-1, 0}, {1, 0}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Between two thresholds the share is linear: 0.25 lies a quarter of the way from 0 to 1, so
  // child 0 gets 0.75 and child 2 gets 0.25. Inputs past either end give everything to the end
  // child, and NaN gives everything to child 0.
  const struct {
    float x;
    std::vector<float> w;
  } cases[] = {{-2, {0, 1, 0}}, {-1, {0, 1, 0}}, {-0.5f, {0.5f, 0.5f, 0}}, {0.25f, {0.75f, 0, 0.25f}},
               {1, {0, 0, 1}},  {7, {0, 0, 1}},  {nan, {1, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    expectWeights(weights(BlendTreeType::Simple1D, t, {c.x, 0}), c.w);
  }
}

TEST(BlendTreeTest, SimpleDirectionalBlendsTheNeighboursByAngleAndTheCentreByLength) {
  // centre, up, right, down, left
  const std::vector<glm::vec2> p = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  // Inside the ring the two neighbours take the input's components and the centre takes the rest:
  // (-0.3, -0.3) gives 0.3 and 0.3, leaving 0.4. Once the components add up to more than 1 they
  // are normalised: (3, 1) becomes 3/4 right and 1/4 up.
  const struct {
    glm::vec2 in;
    std::vector<float> w;
  } cases[] = {
      {{0, 0}, {1, 0, 0, 0, 0}},
      {{0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
      {{0.25f, 0}, {0.75f, 0, 0.25f, 0, 0}},
      {{0, 2}, {0, 1, 0, 0, 0}},  // beyond the ring: no centre left
      {{-0.3f, -0.3f}, {0.4f, 0, 0, 0.3f, 0.3f}},
      {{3, 1}, {0, 0.25f, 0.75f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
    expectWeights(weights(BlendTreeType::SimpleDirectional2D, p, c.in), c.w);
  }
  // Without a centre child a short input still shares by direction only.
  expectWeights(weights(BlendTreeType::SimpleDirectional2D, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}, {0.1f, 0.1f}),
                {0.5f, 0.5f, 0, 0});
  // Directions on one side only: the nearest by angle takes an input from the other side.
  expectWeights(weights(BlendTreeType::SimpleDirectional2D, {{0, 1}, {1, 0}}, {-1, 0.1f}), {1, 0});
}

TEST(BlendTreeTest, FreeformBandsAreExactAtChildrenAndSumToOne) {
  const std::vector<glm::vec2> square = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // By symmetry the four corners of the square share the middle point equally.
  expectWeights(weights(BlendTreeType::FreeformCartesian2D, square, {0.5f, 0.5f}), {0.25f, 0.25f, 0.25f, 0.25f});
  expectWeights(weights(BlendTreeType::FreeformCartesian2D, square, {0.25f, 0}), {0.75f, 0.25f, 0, 0});
  // Centre, slow and fast forward, right, left: speeds along one direction band radially.
  const std::vector<glm::vec2> moves = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {-1, 0}};
  // Speed 1.5 is halfway between the forward children at 1 and 2, so they split the weight and the
  // centre and sides get none.
  expectWeights(weights(BlendTreeType::FreeformDirectional2D, moves, {0, 1.5f}), {0, 0.5f, 0.5f, 0, 0});
  // Simple-directional trees take one child per direction.
  const std::vector<glm::vec2> ring = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  // The fixed seed repeats the same inputs on each run, so a failing point can be reproduced. The
  // range reaches past the outermost child, at distance 2, to cover inputs outside the set.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-2.5f, 2.5f);
  for (BlendTreeType type :
       {BlendTreeType::FreeformCartesian2D, BlendTreeType::FreeformDirectional2D, BlendTreeType::SimpleDirectional2D}) {
    const auto& points = type == BlendTreeType::FreeformCartesian2D     ? square
                         : type == BlendTreeType::FreeformDirectional2D ? moves
                                                                        : ring;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // An input exactly on a child must give that child the full weight and the others zero.
      std::vector<float> oneHot(points.size(), 0.0f);
      oneHot[i] = 1.0f;
      SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << " child " << i);
      expectWeights(weights(type, points, points[i]), oneHot);
    }
    for (int k = 0; k < 200; ++k) {
      glm::vec2 in(coord(rng), coord(rng));
      std::vector<float> w = weights(type, points, in);
      float sum = 0.0f;
      for (float x : w) {
        EXPECT_GE(x, 0.0f);
        sum += x;
      }
      EXPECT_NEAR(sum, 1.0f, 1e-5) << in.x << "," << in.y;
    }
  }
}

TEST(BlendTreeTest, TwoDimensionalTreeFollowsBothAnimatorParameters) {
  test::TestWorld t(0.125);
  GameObject* rig = t.world().createObject("Rig");
  GameObject* arm = animtest::child(t.world(), rig, "Arm");
  auto* animator = rig->addComponent<Animator>();
  animator->controller = animtest::controller(R"({
    "parameters": [{"name": "x", "type": "float"}, {"name": "y", "type": "float"}],
    "layers": [{"name": "Base", "states": [{"name": "Move", "blendTree": {"type": "simpleDirectional2d",
      "parameters": ["x", "y"], "children": [
        {"position": [0, 0], "clip": {"length": 1, "loop": true, "curves": {"Arm": {"position": [[0, 0, 0, 0]]}}}},
        {"position": [1, 0], "clip": {"length": 1, "loop": true, "curves": {"Arm": {"position": [[0, 1, 0, 0]]}}}},
        {"position": [0, 1], "clip": {"length": 1, "loop": true, "curves": {"Arm": {"position": [[0, 0, 1, 0]]}}}}]}}]}]})");
  animator->setFloat("x", 0.5f);
  animator->setFloat("y", 0.25f);
  t.frame();
  // Each clip holds the arm at its own child's position, so the blended position equals the input.
  // Here the weights are 0.25 centre, 0.5 right and 0.25 up, which gives (0.5, 0.25, 0).
  const glm::vec3 p = arm->transform()->localPosition();
  EXPECT_NEAR(p.x, 0.5f, 1e-5);
  EXPECT_NEAR(p.y, 0.25f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
}

}  // namespace
}  // namespace fw
