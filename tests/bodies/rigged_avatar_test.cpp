// The rigged avatar's bone product, torso placement, neck and head-only shoulders, and the
// diagnostic stick figure.
#include "bodies/rigged_avatar.h"

#include <gtest/gtest.h>

#include "bodies/skeleton_avatar.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/engine.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::JointType;

// Writes the rotation row by row into the joint's nine-number matrix. glm indexes by column first,
// so m[c][r] goes to out[3 * r + c]: the local x axis ends up in entries 0, 3 and 6. Swapping the
// indices would store the transpose, which is the inverse rotation. The joint's position and
// confidence stay as they were.
void SetOrientation(nuitrack::Skeleton& s, JointType t, const Quaternion& q) {
  const glm::mat3 m = glm::mat3_cast(q);  // columns are the local axes
  auto& out = s.Joints[static_cast<int>(t)].Orient.Matrix;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = m[c][r];
}

bool Near(const Quaternion& a, const Quaternion& b, float deg = 0.05f) {
  return Quat::Angle(a, b) < deg;
}

// A minimal model: "Player" > BodyRotationElement (Y180) > basePivot > every bone, with rest
// rotations that differ per bone so that the offsets matter.
class Avatar : public testing::Test {
 protected:
  // The calibration, the tracked user and the mode flags are class-wide and outlive a test, so
  // they are reset before anything is built. The engine is a member and therefore already exists
  // when the first object is created.
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    CurrentUserTracker::ResetState();
    GameModeParams::ResetFlags();
    GameObject* root = GameObject::Create("Player");
    body = GameObject::Create("BodyRotationElement", root->transform());
    body->transform()->SetLocalRotation(Quat::Euler(0, 180, 0));
    avatar = root->AddComponent<RiggedAvatar>();
    avatar->BodyRotationElement = body->transform();
    pivot = GameObject::Create("basePivot", body->transform());
    pivot->transform()->SetLocalPosition({0, 1.1f, 0});
    // The extra 15 degrees keep the bones' parent from being a plain half turn. The torso, whose
    // local rotation is the identity, thus rests at a world yaw of 195 degrees.
    pivot->transform()->SetLocalRotation(Quat::Euler(0, 15, 0));
    // Counts the bones in list order and spreads their rest poses: the torso (0) gets no turn,
    // shoulderLeft (3) gets Euler(21, 33, 9), kneeRight (10) gets Euler(70, 110, 30).
    float i = 0;
    for (Ref<GameObject>* slot :
         {&avatar->torso, &avatar->collarLeft, &avatar->collarRight, &avatar->shoulderLeft,
          &avatar->shoulderRight, &avatar->elbowLeft, &avatar->elbowRight, &avatar->hipLeft,
          &avatar->hipRight, &avatar->kneeLeft, &avatar->kneeRight, &avatar->neck}) {
      GameObject* bone = GameObject::Create("bone", pivot->transform());
      bone->transform()->SetLocalPosition({0.1f * i, 0.05f * i, 0});
      bone->transform()->SetLocalRotation(Quat::Euler(7 * i, 11 * i, 3 * i));
      *slot = bone;
      ++i;
    }
    // The component was added before its bones existed. Its references are filled in here, ahead
    // of the first frame, in which Start runs.
    avatar->basePivot = pivot;
    camera = GameObject::Create("Camera")->transform();
    head = GameObject::Create("HeadPivot", avatar->neck->transform());
    head->transform()->SetLocalPosition({0, 0.2f, 0});
    avatar->headPivot = head->transform();
    avatar->headDirectionTransform = camera;
    headObject = GameObject::Create("HeadObject")->transform();
    avatar->headTransform = headObject;
    // World rotations, taken before any frame has run. The tests build their expected values from
    // these, so reading them later would compare the avatar with its own output.
    for (auto& [slot, type] : std::initializer_list<std::pair<Ref<GameObject>*, JointType>>{
             {&avatar->torso, JointType::Torso},
             {&avatar->shoulderLeft, JointType::LeftShoulder},
             {&avatar->kneeRight, JointType::RightKnee}})
      rest[type] = (*slot)->transform()->rotation();
    restNeck = avatar->neck->transform()->rotation();
  }
  void TearDown() override {
    CurrentUserTracker::ResetState();
    GameModeParams::ResetFlags();
  }
  // World rotation of a joint's bone. The lookup throws for a joint outside the avatar's eleven,
  // so ask only for those.
  Quaternion Bone(JointType t) { return avatar->GetJointTransform(t)->rotation(); }

  Engine engine;
  GameObject* body = nullptr;
  GameObject* pivot = nullptr;
  GameObject* head = nullptr;
  Transform* camera = nullptr;
  Transform* headObject = nullptr;
  RiggedAvatar* avatar = nullptr;
  std::map<JointType, Quaternion> rest;
  Quaternion restNeck;
};

// With Q as the identity, Q · rest collapses to rest. A failure here therefore points at the rest
// offsets or the parent chain, not at the reading of joint matrices.
TEST_F(Avatar, IdentityOrientationsKeepTheRestPose) {
  synthetic::Track(synthetic::TPose());
  engine.Frame(0.02);
  for (auto& [type, q] : rest) EXPECT_TRUE(Near(Bone(type), q)) << static_cast<int>(type);
}

// The joint rotation stands on the left of the rest rotation, so it turns the bone about the world
// axes. In the reverse order it would turn about the bone's own axes, and the knee, with its
// skewed rest pose, would show the difference.
TEST_F(Avatar, BonesTakeTheJointRotationOnTheLeftRotate180BothWays) {
  auto s = synthetic::TPose();
  const Quaternion qTorso = Quat::Euler(10, 20, 5);
  const Quaternion qShoulder = Quat::Euler(0, 0, -60);  // left arm lowered
  const Quaternion qKnee = Quat::Euler(-45, 0, 0);
  SetOrientation(s, JointType::Torso, qTorso);
  SetOrientation(s, JointType::LeftShoulder, qShoulder);
  SetOrientation(s, JointType::RightKnee, qKnee);
  synthetic::Track(s);
  engine.Frame(0.02);
  // The body's facing is the canonical Y180 in this scene, so the world result is Q · rest.
  EXPECT_TRUE(Near(Bone(JointType::Torso), qTorso * rest[JointType::Torso]));
  EXPECT_TRUE(Near(Bone(JointType::LeftShoulder), qShoulder * rest[JointType::LeftShoulder]));
  EXPECT_TRUE(Near(Bone(JointType::RightKnee), qKnee * rest[JointType::RightKnee]));

  // The flag is changed after the first frame, so this also requires that it is read on each
  // update and not just at Start.
  avatar->rotate180 = false;  // every bone gets an extra Y180 on the left
  engine.Frame(0.02);
  const Quaternion y180 = Quat::Euler(0, 180, 0);
  EXPECT_TRUE(Near(Bone(JointType::Torso), y180 * qTorso * rest[JointType::Torso]));
  EXPECT_TRUE(Near(Bone(JointType::RightKnee), y180 * qKnee * rest[JointType::RightKnee]));
  // The neck takes its turn from the camera instead of a joint, yet gets the same extra half turn.
  // The camera has not been turned in this test.
  EXPECT_TRUE(
      Near(avatar->neck->transform()->rotation(), y180 * camera->localRotation() * restNeck));
}

// Sensor millimetres become metres, then Y180 negates x and z: (300, 400, 2500) gives (-0.3, 0.4,
// -2.5). The pivot takes x and z from that but keeps the 1.1 height it was built with.
TEST_F(Avatar, TorsoPositionIsTurnedByY180AndThePivotKeepsItsHeight) {
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::Torso, {300, 400, 2500});
  synthetic::Track(s);
  engine.Frame(0.02);
  EXPECT_NEAR(avatar->torsoPositon.x, -0.3f, 1e-5f);
  EXPECT_NEAR(avatar->torsoPositon.y, 0.4f, 1e-5f);
  EXPECT_NEAR(avatar->torsoPositon.z, -2.5f, 1e-5f);
  EXPECT_NEAR(pivot->transform()->localPosition().x, -0.3f, 1e-5f);
  EXPECT_NEAR(pivot->transform()->localPosition().y, 1.1f, 1e-6f);
  EXPECT_NEAR(pivot->transform()->localPosition().z, -2.5f, 1e-5f);
  // With the body turned by Y180 the pivot lands where the sensor saw the torso.
  EXPECT_NEAR(pivot->transform()->position().x, 0.3f, 1e-5f);
  EXPECT_NEAR(pivot->transform()->position().z, 2.5f, 1e-5f);
}

TEST_F(Avatar, ACalibratedTiltMovesTheTorsoButNotTheBones) {
  auto s = synthetic::TPose();
  // Puts the neck 0.25 m above the torso and 0.1 m further along z, a lean of about 21.8 degrees,
  // which gives the calibration a tilt to find.
  synthetic::SetJoint(s, JointType::Neck, {0, 600, 2600});
  const Quaternion qShoulder = Quat::Euler(0, 0, -60);
  SetOrientation(s, JointType::LeftShoulder, qShoulder);
  synthetic::Track(s);
  engine.Frame(0.02);
  const Quaternion untilted = Bone(JointType::LeftShoulder);
  const Vector3 torsoBefore = avatar->torsoPositon;
  // A calibration measures the tilt.
  auto* calib = GameObject::Create("Calibration")->AddComponent<TPoseCalibration>();
  // Ten frames of 0.02 s make 0.2 s, well past the 0.05 s the calibration needs.
  calib->calibrationTime = 0.05f;
  calib->onSuccess.Subscribe(this, [](Quaternion) {});
  for (int i = 0; i < 10; ++i) engine.Frame(0.02);
  // Without a real tilt the bone comparison below would pass trivially, so the test stops here if
  // none was measured.
  ASSERT_NE(TPoseCalibration::SensorOrientation(), Quat::identity);
  EXPECT_TRUE(Near(Bone(JointType::LeftShoulder), untilted));
  // The order matters: the tilt is corrected in the sensor's frame first, and the half turn is
  // applied to the result.
  const Vector3 expected =
      Quat::Euler(0, 180, 0) * TPoseCalibration::SensorOrientation() * Vector3{0, 0.35f, 2.5f};
  EXPECT_GT(Vec3::Distance(avatar->torsoPositon, torsoBefore), 0.1f);
  EXPECT_LT(Vec3::Distance(avatar->torsoPositon, expected), 1e-4f);
}

// A correction written before the first frame is lost, because Start zeroes it. One written later
// has its y dropped, in the field itself as well as in the body's position: (1, 2, 3) becomes (1,
// 0, 3). The body's half turn is left alone.
TEST_F(Avatar, TorsoCorrectionPlacesTheBodyAndLosesItsHeight) {
  avatar->TorsoCorrection = {1, 2, 3};
  synthetic::Track(synthetic::TPose());
  engine.Frame(0.02);  // Start clears it
  EXPECT_EQ(avatar->TorsoCorrection, Vec3::zero);
  avatar->TorsoCorrection = {1, 2, 3};
  engine.Frame(0.02);
  EXPECT_EQ(avatar->TorsoCorrection, (Vector3{1, 0, 3}));
  EXPECT_EQ(body->transform()->localPosition(), (Vector3{1, 0, 3}));
  EXPECT_TRUE(Near(body->transform()->localRotation(), Quat::Euler(0, 180, 0)));
}

TEST_F(Avatar, NoUserLeavesBonesButTheArmsAtEaseAndTheNeckFollowsTheHead) {
  engine.Frame(0.02);
  // The camera turns only after the first frame, so the neck has to follow its current rotation
  // and not one captured at Start.
  camera->SetLocalRotation(Quat::Euler(20, 30, 0));
  engine.Frame(0.02);
  for (auto& [type, q] : rest) {
    if (type != JointType::LeftShoulder && type != JointType::RightShoulder) {
      EXPECT_TRUE(Near(Bone(type), q));
    }
  }
  // Nobody tracked yet: the arms hang, turned down about the body's forward axis.
  EXPECT_TRUE(Near(avatar->shoulderLeft->transform()->localRotation(), Quat::Euler(0, 0, -75)));
  EXPECT_TRUE(Near(avatar->shoulderRight->transform()->localRotation(), Quat::Euler(0, 0, 75)));
  EXPECT_TRUE(Near(avatar->neck->transform()->rotation(), camera->localRotation() * restNeck));
  // The pivot sits 0.2 above the neck in the neck's own space, so turning the neck moves it. The
  // head object has no parent and matches only if it is placed after the neck has turned.
  EXPECT_LT(Vec3::Distance(headObject->position(), head->transform()->position()), 1e-5f);
}

TEST_F(Avatar, HeadOnlyPlayHoldsTheShouldersEveryFrame) {
  // Set ahead of the first frame, so the avatar already finds the flag when it starts.
  GameModeParams::NoSensor = true;
  engine.Frame(0.02);
  EXPECT_TRUE(avatar->StaticBodyNoVicoVRMod);
  const Quaternion right = Quat::Euler(-1.4806f, -79, 20), left = Quat::Euler(2.78f, 75, 20);
  EXPECT_TRUE(Near(avatar->shoulderRight->transform()->localRotation(), right));
  // Both shoulders are knocked out of place between frames. A pose written once at Start would
  // leave them like this.
  avatar->shoulderRight->transform()->SetLocalRotation(Quat::identity);
  avatar->shoulderLeft->transform()->SetLocalRotation(Quat::Euler(0, 0, 90));
  engine.Frame(0.02);
  EXPECT_TRUE(Near(avatar->shoulderRight->transform()->localRotation(), right));
  EXPECT_TRUE(Near(avatar->shoulderLeft->transform()->localRotation(), left));
}

// The fixture wires twelve bones but eleven joints can be looked up. Other joints throw instead of
// returning null, so callers must keep to availableJoints.
TEST_F(Avatar, LookupsAcceptOnlyTheElevenJoints) {
  engine.Frame(0.02);
  EXPECT_EQ(avatar->availableJoints.size(), 11u);
  EXPECT_EQ(avatar->GetJointTransform(JointType::LeftElbow), avatar->elbowLeft->transform());
  EXPECT_EQ(avatar->GetJointPosition(JointType::Torso), avatar->torso->transform()->position());
  EXPECT_THROW(avatar->GetJointTransform(JointType::Head), std::out_of_range);
  EXPECT_THROW(avatar->GetJointPosition(JointType::LeftWrist), std::out_of_range);
}

// --- SkeletonAvatar ----------------------------------------------------------------------------

TEST(StickFigure, MarkersShowByConfidenceAndBarsFollowTheirEnds) {
  Engine engine;
  CurrentUserTracker::ResetState();
  GameObject* go = GameObject::Create("Debug");
  auto* figure = go->AddComponent<SkeletonAvatar>();
  // The prefabs add nothing, so markers and bars are bare objects and what the test reads comes
  // from the figure itself.
  figure->jointPrefab = Prefab("J", [](GameObject&) {});
  figure->connectionPrefab = Prefab("C", [](GameObject&) {});
  engine.Frame(0.02);
  GameObject* root = GameObject::Find("SkeletonRoot");
  ASSERT_NE(root, nullptr);
  // One marker for each of 19 joints, and the 18 bars that join them into a tree.
  EXPECT_EQ(root->transform()->childCount(), 19 + 18);
  EXPECT_FALSE(figure->joints[JointType::Head]->activeSelf());

  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::LeftHand, {0, 0, 0}, 0.5f);  // exactly 0.5 hides
  synthetic::Track(s);
  engine.Frame(0.02);
  EXPECT_TRUE(figure->joints[JointType::Head]->activeSelf());
  EXPECT_FALSE(figure->joints[JointType::LeftHand]->activeSelf());
  EXPECT_TRUE(figure->connections[0]->activeSelf());    // Neck -> Head
  // A bar needs both its ends: this one is hidden because the hand's marker is, at a confidence
  // that is not above 0.5.
  EXPECT_FALSE(figure->connections[10]->activeSelf());  // LeftWrist -> LeftHand
  // The markers are never moved: every bar has zero length and the identity rotation.
  EXPECT_EQ(figure->connections[0]->transform()->localScale(), (Vector3{1, 1, 0}));
  EXPECT_EQ(figure->connections[0]->transform()->rotation(), Quat::identity);
  // Placed by hand, a marker pair gives its bar the length and direction.
  figure->joints[JointType::Head]->transform()->SetPosition({0, 0.3f, 0});
  // The neck's marker is still at the origin, so the bar must become 0.3 long and point straight
  // up.
  engine.Frame(0.02);
  EXPECT_NEAR(figure->connections[0]->transform()->localScale().z, 0.3f, 1e-6f);
  EXPECT_LT(Vec3::Distance(figure->connections[0]->transform()->forward(), Vec3::up), 1e-4f);

  // The root holding the markers and bars must go with its owner; the removal is checked after one
  // more frame.
  Destroy(go);
  engine.Frame(0.02);
  EXPECT_EQ(GameObject::Find("SkeletonRoot"), nullptr);
  CurrentUserTracker::ResetState();
}

}  // namespace
