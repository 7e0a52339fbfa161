// The debug figures: one per tracked user, the followed one black and the others grey, unsure
// joints hidden, bones between shown joints, occlusion markers and the freeze of the followed
// user's figure, all turned by the calibrated sensor tilt. Frames come through a running sensor
// manager.
#include "sensorlink/skeleton_creator.h"

#include <gtest/gtest.h>

#include "calibration/t_pose_calibration.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sensor/body_model.h"
#include "platform/sensor/sim_runtime.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/skeleton_creator_controller.h"
#include "tests/sensorlink/tracking_view_fixture.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::JointType;
using synthetic::SetJoint;

Prefab Marker(const char* name) {
  return Prefab(name,
                [](GameObject& root) { root.AddComponent<MeshRenderer>(PrimitiveType::Sphere); });
}

// A bar with its shape first and the occlusion marker second.
Prefab Bar() {
  return Prefab("Bar", [](GameObject& root) {
    GameObject::Create("Shape", root.transform())->AddComponent<MeshRenderer>();
    GameObject* occlusion = GameObject::Create("Occlusion", root.transform());
    occlusion->AddComponent<MeshRenderer>()->material()->SetColor(Colors::red);
    occlusion->SetActive(false);
  });
}

// A T-pose skeleton moved sideways by dx millimetres.
nuitrack::Skeleton Body(int id, float dx = 0) {
  nuitrack::Skeleton s = synthetic::TPose(id);
  for (auto& j : s.Joints) j.Real.X += dx;
  return s;
}

class Figures : public TrackingViewTest {
 protected:
  void SetUp() override {
    TrackingViewTest::SetUp();
    GameObject* root = GameObject::Create("Figures");
    root->transform()->SetPosition(kPlace);
    controller = root->AddComponent<SkeletonCreatorController>();
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create("Figure" + std::to_string(i), root->transform());
      SkeletonCreator* f = go->AddComponent<SkeletonCreator>();
      f->SkeletonNumber = i;
      f->jointTemplate = Marker("Joint");
      f->headJointTemplate = Marker("HeadJoint");
      f->connectionTemplate = Bar();
      controller->skel.push_back(f);
      figures.push_back(f);
    }
    Frame();  // starts: markers and bars made
  }
  // One skeleton frame through the manager, then the frame's ticks.
  void Show(std::vector<nuitrack::Skeleton> bodies) {
    ScriptedRuntime::Frames f;
    f.skeleton = nuitrack::SkeletonData{};
    f.skeleton->Skeletons = std::move(bodies);
    runtime->queue.push_back(std::move(f));
    Frame();
  }
  GameObject* JointOf(int figure, JointType t) { return figures[figure]->joints[t]; }
  GameObject* BarOf(int figure, int i) { return figures[figure]->connections[i]; }
  int ActiveParts(int figure) {
    int n = 0;
    for (auto& [t, m] : figures[figure]->joints) n += m->activeSelf();
    for (auto& b : figures[figure]->connections) n += b->activeSelf();
    return n;
  }
  Color BarColour(int figure, int i) {
    return BarOf(figure, i)
        ->transform()
        ->children()[0]
        ->gameObject()
        ->GetComponent<MeshRenderer>()
        ->material()
        ->color();
  }
  bool OcclusionShown(int figure) {
    return BarOf(figure, 0)->transform()->children()[1]->gameObject()->activeSelf();
  }

  const Vector3 kPlace{1, 2, 3};
  SkeletonCreatorController* controller = nullptr;
  std::vector<SkeletonCreator*> figures;
};

TEST_F(Figures, EachFigureHasAMarkerPerJointAndABarPerBoneHiddenAtFirst) {
  for (SkeletonCreator* f : figures) {
    EXPECT_EQ(f->joints.size(), 14u);
    EXPECT_EQ(f->skeletonsPlace, kPlace);
  }
  EXPECT_EQ(ActiveParts(0), 0);
  auto wrist = JointOf(0, JointType::LeftWrist)->GetComponent<MeshRenderer>()->material()->color();
  EXPECT_EQ(wrist, SkeletonCreator::kWristColor);
}

TEST_F(Figures, TwoUsersShowTwoFiguresAndTheThirdHidesEverything) {
  Show({Body(1), Body(2, 900), Body(3, -900)});
  EXPECT_EQ(ActiveParts(2), 28);
  Show({Body(1), Body(2, 900)});
  EXPECT_TRUE(figures[0]->isActive && figures[1]->isActive);
  EXPECT_FALSE(figures[2]->isActive);
  EXPECT_EQ(ActiveParts(0), 28);
  EXPECT_EQ(ActiveParts(1), 28);
  EXPECT_EQ(ActiveParts(2), 0);
}

TEST_F(Figures, MarkersSitOnTheirJointsTurnedByTheTiltPlusTheFigurePlace) {
  Show({Body(1)});
  const nuitrack::Skeleton s = Body(1);
  const Vector3 elbow = synthetic::Real(s, JointType::LeftElbow) * 0.001f;
  EXPECT_NEAR(
      Vec3::Distance(JointOf(0, JointType::LeftElbow)->transform()->position(), elbow + kPlace), 0,
      1e-5f);
  // The bar from the left wrist to the left elbow starts at the wrist, points at the elbow
  // and is as long as the bone.
  Transform* bar = BarOf(0, 0)->transform();
  const Vector3 wrist = synthetic::Real(s, JointType::LeftWrist) * 0.001f + kPlace;
  EXPECT_NEAR(Vec3::Distance(bar->position(), wrist), 0, 1e-5f);
  EXPECT_NEAR(bar->localScale().z, 0.27f, 1e-4f);
  EXPECT_NEAR(
      Vec3::Distance(bar->position() + bar->rotation() * Vec3::forward * 0.27f, elbow + kPlace), 0,
      1e-4f);
}

// A skeleton that stands still leaves the figure alone frame after frame; a moved wrist moves
// its marker and the bar it ends, and nothing else.
TEST_F(Figures, AStillSkeletonLeavesTheFigureAloneAndAMovedJointMovesOnlyItsParts) {
  auto versions = [&] {
    std::vector<unsigned long long> v;
    for (JointType t : SkeletonCreator::availableJoints)
      v.push_back(JointOf(0, t)->transform()->worldVersion());
    for (int i = 0; i < SkeletonCreator::kBones; ++i)
      v.push_back(BarOf(0, i)->transform()->worldVersion());
    return v;
  };
  Show({Body(1)});
  Frame();
  const std::vector<unsigned long long> still = versions();
  Frame();
  Show({Body(1)});  // a new frame, the same skeleton
  Frame();
  EXPECT_EQ(versions(), still);
  EXPECT_EQ(ActiveParts(0), 28);
  nuitrack::Skeleton s = Body(1);
  SetJoint(s, JointType::LeftWrist, {950, 550, 2500});
  Show({s});
  const std::vector<unsigned long long> moved = versions();
  const size_t wrist = 6, wristBar = SkeletonCreator::availableJoints.size() + 0;
  for (size_t i = 0; i < moved.size(); ++i)
    EXPECT_EQ(moved[i] != still[i], i == wrist || i == wristBar) << i;
  EXPECT_NEAR(Vec3::Distance(JointOf(0, JointType::LeftWrist)->transform()->position(),
                             Vector3{0.95f, 0.55f, 2.5f} + kPlace),
              0, 1e-5f);
  EXPECT_NEAR(BarOf(0, 0)->transform()->localScale().z, 0.47f, 1e-4f);
}

TEST_F(Figures, TheHeadSitsOnTheNeckLineAtTheHeadsHeightAndTheTiltTurnsEverything) {
  nuitrack::Skeleton s = Body(1);
  SetJoint(s, JointType::LeftCollar, {0, 560, 2500});
  SetJoint(s, JointType::Torso, {0, 350, 2400});  // the spine leans back towards the collar
  SetJoint(s, JointType::Head, {50, 900, 2600});
  Show({s});
  const Vector3 c{0, 0.56f, 2.5f};
  const Vector3 d = Vec3::Normalized(c - Vector3{0, 0.35f, 2.4f});
  const Vector3 head = c + (0.9f - 0.56f) * d;
  EXPECT_NEAR(Vec3::Distance(JointOf(0, JointType::Head)->transform()->position(), head + kPlace),
              0, 1e-5f);
  EXPECT_GT(head.y, c.y);  // above the collar
}

TEST_F(Figures, ConfidenceMustBeAboveOneHalfAndTouchingMarkersHideTheirBone) {
  nuitrack::Skeleton s = Body(1);
  s.Joints[int(JointType::LeftKnee)].Confidence = 0.5f;
  s.Joints[int(JointType::RightKnee)].Confidence = 0.51f;
  SetJoint(s, JointType::RightShoulder, {-200, 550, 2500});
  SetJoint(s, JointType::RightElbow, {-205, 550, 2500});  // 5 mm apart
  Show({s});
  EXPECT_FALSE(JointOf(0, JointType::LeftKnee)->activeSelf());
  EXPECT_TRUE(JointOf(0, JointType::RightKnee)->activeSelf());
  EXPECT_FALSE(BarOf(0, 10)->activeSelf());  // left knee - left hip
  EXPECT_FALSE(BarOf(0, 12)->activeSelf());  // left knee - left ankle
  EXPECT_TRUE(BarOf(0, 11)->activeSelf());
  EXPECT_TRUE(JointOf(0, JointType::RightElbow)->activeSelf());
  EXPECT_FALSE(BarOf(0, 3)->activeSelf());  // right shoulder - right elbow: too short
}

TEST_F(Figures, TheHeadMarkerKeepsItsStateWhenUnsure) {
  Show({Body(1)});
  nuitrack::Skeleton s = Body(1, 300);
  s.Joints[int(JointType::Head)].Confidence = 0.2f;
  Show({s});
  EXPECT_TRUE(JointOf(0, JointType::Head)->activeSelf());
  EXPECT_NEAR(JointOf(0, JointType::Head)->transform()->position().x, kPlace.x, 1e-4f);
}

TEST_F(Figures, TheFollowedUserIsBlackAndTurnsGreyWhenAnotherIsFollowed) {
  Show({Body(1), Body(2, 900)});
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 1);
  EXPECT_TRUE(figures[0]->isMainUser);
  EXPECT_EQ(BarColour(0, 5), SkeletonCreator::kMainColor);
  EXPECT_FALSE(figures[1]->isMainUser);
  Show({Body(2, 900), Body(3)});  // 1 left: the first skeleton (2) is followed
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 2);
  EXPECT_EQ(BarColour(0, 5), SkeletonCreator::kMainColor);  // figure 0 now shows user 2
  Show({Body(3), Body(2, 900)});
  EXPECT_EQ(BarColour(0, 5), SkeletonCreator::kOtherColor);
  EXPECT_EQ(BarColour(1, 5), SkeletonCreator::kMainColor);
}

TEST_F(Figures, OcclusionMarkersShowOnlyOnTheFollowedUsersFigure) {
  controller->mainOclus = true;
  Show({Body(1), Body(2, 900)});
  EXPECT_TRUE(OcclusionShown(0));
  EXPECT_FALSE(OcclusionShown(1));
  EXPECT_EQ(BarColour(0, 0), SkeletonCreator::kMainColor);  // the marker is not the bar
  controller->mainOclus = false;
  Show({Body(1), Body(2, 900)});
  EXPECT_FALSE(OcclusionShown(0));
}

TEST_F(Figures, AFrozenFollowedFigureStaysWhereItWas) {
  Show({Body(1), Body(2, 900)});
  const Vector3 before = JointOf(0, JointType::Torso)->transform()->position();
  controller->mainFreezed = true;
  Show({Body(1, 200), Body(2, 1100)});
  EXPECT_EQ(JointOf(0, JointType::Torso)->transform()->position(), before);
  EXPECT_NEAR(JointOf(1, JointType::Torso)->transform()->position().x, kPlace.x + 1.1f, 1e-5f);
}

TEST_F(Figures, TheSpeedLimitAndSmoothingSlowTheMarkers) {
  figures[0]->maxJointSpeed = 0.6f;  // 1 cm per frame at 60 frames a second
  Show({Body(1)});
  const Vector3 at = JointOf(0, JointType::Torso)->transform()->position();
  EXPECT_NEAR(Vec3::Magnitude(at), 0.01f, 1e-4f);  // markers start at the origin
  figures[0]->maxJointSpeed = 1e10f;
  figures[0]->lerpFactor = 0.5f;
  Show({Body(1)});
  const Vector3 torso = synthetic::Real(Body(1), JointType::Torso) * 0.001f + kPlace;
  EXPECT_NEAR(Vec3::Distance(JointOf(0, JointType::Torso)->transform()->position(),
                             Vec3::Lerp(at, torso, 0.5f)),
              0, 1e-4f);
}

// Two people before the simulated sensor, the second one stepping in front of the first: the
// runtime reports the first as occluded, the issue processor hands that to the figures, and the
// followed (first) user's black figure shows its occlusion markers.
class People : public nuitrack::UserSource {
 public:
  nuitrack::BodyModel model;
  std::vector<Vector3> spots;
  void UsersAt(double, std::vector<nuitrack::SimUser>& out) override {
    for (size_t i = 0; i < spots.size(); ++i) {
      nuitrack::SimUser u;
      u.id = static_cast<int>(i) + 1;
      model.Pose(model.Standing(spots[i]), u.joints);
      out.push_back(u);
    }
  }
};

class FiguresOnTheSensor : public Figures {
 protected:
  void SetUp() override {
    people = std::make_shared<People>();
    people->spots = {{0, -0.85f, 2.5f}, {1.f, -0.85f, 2.5f}};
    auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
    sim->SetUserSource(people);
    Figures::SetUp();
    nuitrack::Nuitrack::SetRuntime(sim);  // a fresh start on the simulated sensor
    manager->StopNuitrack();
    manager->StartNuitrack();
    ASSERT_TRUE(manager->nuitrackInitialized);
    issues = GameObject::Create("Issues")->AddComponent<NuitrackIssuesProcessor>();
    Frame();
  }
  std::shared_ptr<People> people;
  NuitrackIssuesProcessor* issues = nullptr;
};

TEST_F(FiguresOnTheSensor, SomeoneSteppingInFrontShowsTheFollowedUsersOcclusionMarkers) {
  Frame(10);
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 1);
  EXPECT_EQ(ActiveParts(0), 28);
  EXPECT_EQ(ActiveParts(1), 28);
  EXPECT_EQ(ActiveParts(2), 0);
  EXPECT_EQ(BarColour(0, 5), SkeletonCreator::kMainColor);
  EXPECT_FALSE(OcclusionShown(0));
  people->spots[1] = {0.2f, -0.85f, 1.8f};  // in front of the first
  Frame(10);
  EXPECT_TRUE(controller->mainOclus);
  EXPECT_TRUE(OcclusionShown(0));
  EXPECT_FALSE(OcclusionShown(1));
  people->spots[1] = {1.f, -0.85f, 1.8f};  // aside again
  Frame(10);
  EXPECT_FALSE(OcclusionShown(0));
}

}  // namespace
