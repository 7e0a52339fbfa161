// The tracking-area warning: the grid's opacity from the followed user's nearest side edge and
// distance, set on every skeleton frame.
#include "calibration/sensor_point_replacer.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"

namespace {

using nuitrack::JointType;

// Checks how the warning grid turns the followed user's skeleton into the alpha of its material.
// Body builds a one-user skeleton, Alpha raises it through the static NuitrackManager event and
// reads the colour back, and the tests compare the result with worked values. The tracker and the
// grid are created and given one engine frame first, so that the skeletons raised later reach
// both.
constexpr JointType kWatched[] = {
    JointType::Head,       JointType::Torso,      JointType::LeftElbow, JointType::LeftWrist,
    JointType::RightElbow, JointType::RightWrist, JointType::LeftKnee,  JointType::RightKnee,
    JointType::LeftAnkle,  JointType::RightAnkle};

// A user whose watched joints lie between x0 and x1 of the picture, z millimetres away; joint
// `nearest` (if any) at zNear.
nuitrack::Skeleton Body(float x0, float x1, float z, JointType nearest = JointType::None,
                        float zNear = 0) {
  nuitrack::Skeleton s;
  s.ID = 1;
  int i = 0;
  for (JointType t : kWatched) {
    nuitrack::Joint& j = s.Joints[static_cast<int>(t)];
    j.Type = t;
    // The ten joints are spread evenly: i / 9 runs from 0 at Head to 1 at RightAnkle, so the first
    // lies on x0 and the last on x1.
    j.Proj = {x0 + (x1 - x0) * i++ / 9.f, 0.5f, t == nearest ? zNear : z};
  }
  return s;
}

class WarningGrid : public testing::Test {
 protected:
  void SetUp() override {
    CurrentUserTracker::ResetState();
    GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
    material = Material::Create({0.2f, 0.9f, 0.3f, 0.8f});
    grid = GameObject::Create("Grid")->AddComponent<SensorPointReplacer>();
    grid->gridMaterial = material;
    engine.Frame(1.0 / 60);
  }
  void TearDown() override { CurrentUserTracker::ResetState(); }
  // No engine frame runs between the raise and the read, so the grid has to update inside the
  // event call itself.
  float Alpha(const nuitrack::Skeleton& s) {
    nuitrack::SkeletonData frame;
    frame.Skeletons.push_back(s);
    NuitrackManager::onSkeletonTrackerUpdate.Raise(frame);
    return material->color().a;
  }
  Engine engine;
  std::shared_ptr<Material> material;
  SensorPointReplacer* grid = nullptr;
};

TEST_F(WarningGrid, StartsInvisibleKeepingTheMaterialsColour) {
  EXPECT_EQ(material->color(), (Color{0.2f, 0.9f, 0.3f, 0}));
}

TEST_F(WarningGrid, RisesNearTheSideEdgesAndCloseToTheSensor) {
  struct Case {
    const char* what;
    nuitrack::Skeleton body;
    float alpha;
  };
  // The side ramp covers the outer fifth: a joint at 0.1 gives (0.2 - 0.1) / 0.2 = 0.5. The
  // distance ramp runs from 1650 mm down to 1500 mm: 1575 gives 1 - 75 / 150 = 0.5. In the mixed
  // row the side gives 0.75 and 1620 mm gives 0.2.
  const Case cases[] = {
      {"in the middle 60 %, far", Body(0.3f, 0.7f, 2500), 0},
      {"leftmost joint at a tenth of the width", Body(0.1f, 0.6f, 2500), 0.5f},
      {"rightmost joint at 0.95", Body(0.4f, 0.95f, 2500), 0.75f},
      {"at the very edge", Body(0.f, 0.6f, 2500), 1},
      {"nearest joint at 1575 mm", Body(0.3f, 0.7f, 2500, JointType::LeftKnee, 1575), 0.5f},
      {"nearer than 1.5 m", Body(0.3f, 0.7f, 2500, JointType::Head, 1400), 1},
      {"near and at the side: the larger", Body(0.05f, 0.7f, 2500, JointType::Head, 1620), 0.75f},
      {"everything 1600 mm away", Body(0.3f, 0.7f, 1600), 1 - 100 / 150.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Alpha(c.body), c.alpha, 1e-5f);
    EXPECT_EQ(material->color().g, 0.9f);
  }
}

TEST_F(WarningGrid, UnsureJointsCountAndWithoutAFollowedUserTheOpacityStays) {
  nuitrack::Skeleton s = Body(0.3f, 0.7f, 2500);
  // Moved from 0.7 to 0.02, this one joint gives (0.2 - 0.02) / 0.2 = 0.9.
  s.Joints[static_cast<int>(JointType::RightAnkle)].Proj.X = 0.02f;  // confidence 0
  EXPECT_NEAR(Alpha(s), 0.9f, 1e-5f);
  NuitrackManager::onSkeletonTrackerUpdate.Raise(nuitrack::SkeletonData{});
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 0);
  EXPECT_NEAR(material->color().a, 0.9f, 1e-5f);
}

TEST_F(WarningGrid, ChangePlaceKeepsItOnTheFloorPlane) {
  grid->ChangePlace({1, 2, 3});
  EXPECT_EQ(grid->transform()->position(), (Vector3{1, 0, 3}));
}

}  // namespace
