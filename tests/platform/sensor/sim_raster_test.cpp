#include "platform/sensor/sim_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sensor/body_model.h"

namespace nuitrack {
namespace {

using JT = JointType;

// Two people (one a little behind and beside the other) as limb capsules, seen by a tilted
// sensor.
std::vector<Capsule> TwoPeople(const SensorGeometry& g) {
  BodyModel model(1.75f);
  std::vector<Capsule> caps;
  const ::Vector3 spots[] = {{0, -0.85f, 2.4f}, {0.35f, -0.85f, 3.f}};
  for (int who = 0; who < 2; ++who) {
    BodyPose p = model.Standing(spots[who], who ? 30.f : -10.f);
    p.handTarget[kLeft] = model.ArmTarget(p, kLeft, 90, 20);
    std::array<SimBodyJoint, kJointCount> j;
    model.Pose(p, j);
    const std::pair<JT, JT> limbs[] = {{JT::Head, JT::Head},
                                       {JT::Waist, JT::Neck},
                                       {JT::LeftShoulder, JT::LeftHand},
                                       {JT::RightShoulder, JT::RightHand},
                                       {JT::LeftHip, JT::LeftFoot},
                                       {JT::RightHip, JT::RightFoot}};
    for (const auto& [a, b] : limbs)
      caps.push_back({g.RoomToSensor(j[static_cast<int>(a)].position),
                      g.RoomToSensor(j[static_cast<int>(b)].position), 0.08f,
                      static_cast<uint16_t>(who + 1), Color3{200, 60, 40}});
  }
  return caps;
}

struct Pictures {
  std::vector<uint16_t> depth, ids;
  std::vector<Color3> color;
  explicit Pictures(size_t n) : depth(n), ids(n), color(n) {}
};

bool SameColours(const std::vector<Color3>& a, const std::vector<Color3>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const Color3& x, const Color3& y) {
    return x.Red == y.Red && x.Green == y.Green && x.Blue == y.Blue;
  });
}

// Whatever is drawn in one pass is what separate passes draw, and the depth and ids do not
// depend on whether the colour is drawn with them.
TEST(SimRaster, OnePassDrawsWhatSeparatePassesDraw) {
  SensorGeometry g;
  g.tilt = glm::angleAxis(glm::radians(12.f), ::Vector3{1, 0, 0});
  g.tanHalfH = 0.54f;
  g.tanHalfV = 0.41f;
  const std::vector<Capsule> caps = TwoPeople(g);
  const int rows = 120, cols = 160;
  const size_t n = size_t(rows) * cols;
  Pictures all(n), apart(n), idsOnly(n);
  RasterCache one, depthCache, colorCache, idsCache;
  // Twice each: the kept caches must not change what is drawn.
  for (int round = 0; round < 2; ++round) {
    Rasterize(g, caps, rows, cols, all.depth.data(), all.ids.data(), all.color.data(), one);
    Rasterize(g, caps, rows, cols, apart.depth.data(), apart.ids.data(), nullptr, depthCache);
    Rasterize(g, caps, rows, cols, nullptr, nullptr, apart.color.data(), colorCache);
    Rasterize(g, caps, rows, cols, nullptr, idsOnly.ids.data(), nullptr, idsCache);
    EXPECT_EQ(all.depth, apart.depth);
    EXPECT_EQ(all.ids, apart.ids);
    EXPECT_EQ(all.ids, idsOnly.ids);
    EXPECT_TRUE(SameColours(all.color, apart.color));
  }
  // Both people and the room are in the pictures, and the bodies are shaded.
  for (uint16_t who : {0, 1, 2})
    EXPECT_GT(std::count(all.ids.begin(), all.ids.end(), who), 100) << who;
  std::vector<int> reds;
  for (size_t i = 0; i < n; ++i)
    if (all.ids[i]) reds.push_back(all.color[i].Red);
  EXPECT_GT(*std::max_element(reds.begin(), reds.end()),
            *std::min_element(reds.begin(), reds.end()) + 40);
}

}  // namespace
}  // namespace nuitrack
