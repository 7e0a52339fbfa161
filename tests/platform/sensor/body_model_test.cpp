/*
 * Poses a body of a given height and checks the resulting joints by geometry. A BodyPose starts
 * from Standing, gets hand, ankle, head or lean changes, and Pose fills an array of joints indexed
 * by JointType. The tests then measure distances, heights and directions between those joints. The
 * two-bone solver and the head-only shortcut are also checked directly, the latter against the
 * full pose. Positions are in metres with the sensor at the origin and the floor at y = -0.85.
 */
#include "platform/sensor/body_model.h"

#include <gtest/gtest.h>

namespace nuitrack {
namespace {

using JT = JointType;

// Returns a reference into the caller's array, so it is valid only as long as that array.
const SimBodyJoint& J(const std::array<SimBodyJoint, kJointCount>& j, JT t) {
  return j[static_cast<int>(t)];
}

// Takes away the part of p - a that runs along the line and measures the rest. For a = (0,0,0), b
// = (2,0,0) and p = (1,3,0) the part along is 1, the rest is (0,3,0) and the distance 3. The
// points a and b must differ, or the direction can't be normalized.
float DistanceToLine(const ::Vector3& p, const ::Vector3& a, const ::Vector3& b) {
  ::Vector3 d = glm::normalize(b - a);
  ::Vector3 v = p - a;
  return glm::length(v - d * glm::dot(v, d));
}

TEST(BodyModel, TPoseHasBothArmsInOneStraightLine) {
  BodyModel m(1.80f);
  BodyPose p = m.Standing({0, -0.85f, 2.5f});
  for (Side s : {kLeft, kRight}) p.handTarget[s] = m.ArmTarget(p, s, 90, 0);
  std::array<SimBodyJoint, kJointCount> j;
  m.Pose(p, j);
  ::Vector3 a = J(j, JT::LeftFingertip).position, b = J(j, JT::RightFingertip).position;
  // The fingertips define the line, so only the joints between them are tested. A bent elbow or
  // wrist would stand off it.
  for (JT t : {JT::LeftShoulder, JT::LeftElbow, JT::LeftWrist, JT::LeftHand, JT::RightShoulder,
               JT::RightElbow, JT::RightWrist, JT::RightHand})
    EXPECT_LT(DistanceToLine(J(j, t).position, a, b), 1e-3f) << static_cast<int>(t);
  // The line is horizontal, across the sensor's x, at shoulder height.
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
  EXPECT_NEAR(glm::distance(a, b),
              2 * m.armReach() +
                  glm::distance(J(j, JT::LeftShoulder).position, J(j, JT::RightShoulder).position),
              1e-3f);
  EXPECT_GT(a.x, b.x);  // the left hand is on the +x side for a player facing the sensor
}

TEST(BodyModel, StandingBodyHasItsSegmentLengthsFromTheHeight) {
  for (float h : {1.5f, 1.75f, 2.0f}) {
    BodyModel m(h);
    BodyPose p = m.Standing({0, -0.85f, 2.5f});
    std::array<SimBodyJoint, kJointCount> j;
    m.Pose(p, j);
    EXPECT_NEAR(glm::distance(J(j, JT::LeftHip).position, J(j, JT::LeftKnee).position), m.thigh(),
                1e-4f);
    EXPECT_NEAR(glm::distance(J(j, JT::LeftKnee).position, J(j, JT::LeftAnkle).position), m.shin(),
                1e-4f);
    EXPECT_NEAR(J(j, JT::LeftAnkle).position.y, -0.85f + m.ankleHeight(), 1e-3f);
    // The head sits a little below the top of the body.
    float headTop = J(j, JT::Head).position.y + 0.85f;
    // For a height of 2 m the head joint must lie between 1.7 and 2 m above the floor.
    EXPECT_GT(headTop, 0.85f * h);
    EXPECT_LT(headTop, h);
    // Standing 2.5 m in front of the sensor, facing it: rest orientations are the identity.
    EXPECT_NEAR(J(j, JT::Torso).position.z, 2.5f, 1e-4f);
    EXPECT_LT(Quat::Angle(J(j, JT::Torso).orientation, Quat::identity), 0.1f);
  }
}

// Which local axis of a joint's orientation points to which child.
struct Segment {
  JT joint, child;
  ::Vector3 axis;
};
// Left and right arms use opposite x axes, while both legs point down -y and both feet forward
// along -z. The axes are in the joint's own frame, so they hold in any pose.
const Segment kSegments[] = {
    {JT::Waist, JT::Torso, {0, 1, 0}},
    {JT::Torso, JT::Neck, {0, 1, 0}},
    {JT::Neck, JT::Head, {0, 1, 0}},
    {JT::LeftCollar, JT::LeftShoulder, {1, 0, 0}},
    {JT::LeftShoulder, JT::LeftElbow, {1, 0, 0}},
    {JT::LeftElbow, JT::LeftWrist, {1, 0, 0}},
    {JT::LeftWrist, JT::LeftHand, {1, 0, 0}},
    {JT::LeftHand, JT::LeftFingertip, {1, 0, 0}},
    {JT::RightCollar, JT::RightShoulder, {-1, 0, 0}},
    {JT::RightShoulder, JT::RightElbow, {-1, 0, 0}},
    {JT::RightElbow, JT::RightWrist, {-1, 0, 0}},
    {JT::RightWrist, JT::RightHand, {-1, 0, 0}},
    {JT::LeftHip, JT::LeftKnee, {0, -1, 0}},
    {JT::LeftKnee, JT::LeftAnkle, {0, -1, 0}},
    {JT::LeftAnkle, JT::LeftFoot, {0, 0, -1}},
    {JT::RightHip, JT::RightKnee, {0, -1, 0}},
    {JT::RightKnee, JT::RightAnkle, {0, -1, 0}},
    {JT::RightAnkle, JT::RightFoot, {0, 0, -1}},
};

void ExpectOrientationsFollowLimbs(const BodyModel& m, const BodyPose& p, const char* what) {
  std::array<SimBodyJoint, kJointCount> j;
  m.Pose(p, j);
  for (const Segment& s : kSegments) {
    ::Vector3 bone = glm::normalize(J(j, s.child).position - J(j, s.joint).position);
    ::Vector3 axis = J(j, s.joint).orientation * s.axis;
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // 0.9999 allows about 0.8 degrees.
    EXPECT_GT(glm::dot(bone, axis), 0.9999f)
        << what << ": joint " << static_cast<int>(s.joint) << " -> " << static_cast<int>(s.child);
  }
  // The face looks along the head's local -Z: for a gaze of yaw 0 and pitch 0, along the
  // torso's front.
  ::Vector3 face = J(j, JT::Head).orientation * ::Vector3{0, 0, -1};
  // The rightmost rotation acts first: pitch about the head's x, then yaw about y, then the
  // torso's frame. In another order the result would differ once yaw and pitch are both set, as in
  // the reaching pose.
  Quaternion q = m.TorsoFrame(p) * glm::angleAxis(glm::radians(p.headYawDeg), ::Vector3{0, 1, 0}) *
                 glm::angleAxis(glm::radians(p.headPitchDeg), ::Vector3{1, 0, 0});
  EXPECT_GT(glm::dot(face, q * ::Vector3{0, 0, -1}), 0.9999f) << what;
}

TEST(BodyModel, OrientationsAgreeWithTheLimbsInManyPoses) {
  BodyModel m(1.75f);
  BodyPose stand = m.Standing({0.3f, -0.85f, 2.4f}, 20);
  ExpectOrientationsFollowLimbs(m, stand, "standing turned");
  BodyPose reach = stand;
  reach.handTarget[kRight] = {-0.2f, 0.4f, 1.9f};  // forward and up
  reach.handTarget[kLeft] = m.ArmTarget(stand, kLeft, 120, 40);
  reach.headYawDeg = -30;
  reach.headPitchDeg = 15;
  ExpectOrientationsFollowLimbs(m, reach, "reaching");
  BodyPose kick = m.Standing({0, -0.85f, 2.5f});
  kick.leanDeg = 15;
  // The target is measured from the hip of the pose that already leans, so the lean has to be set
  // first. It lies about 0.74 m from the hip, down and towards the sensor.
  kick.ankleTarget[kRight] = m.Hip(kick, kRight) + ::Vector3{0, -0.55f, -0.5f};
  kick.footDir[kRight] = glm::normalize(::Vector3{0, -0.6f, -1});
  ExpectOrientationsFollowLimbs(m, kick, "kicking");
}

TEST(BodyModel, TwoBoneIkReachesATargetWithinReachAndStraightensBeyondIt) {
  ::Vector3 end;
  ::Vector3 mid = SolveTwoBone({0, 0, 0}, 0.3f, 0.25f, {0.4f, 0.1f, 0}, {0, -1, 0}, end);
  EXPECT_NEAR(glm::distance(end, ::Vector3{0.4f, 0.1f, 0}), 0, 1e-5f);
  EXPECT_NEAR(glm::length(mid), 0.3f, 1e-5f);
  EXPECT_NEAR(glm::distance(mid, end), 0.25f, 1e-5f);
  EXPECT_LT(mid.y, 0.05f);  // bends towards the pole
  // At distance 2 the target is out of reach: the chain straightens towards it, with the middle at
  // 0.3 and the end at 0.55.
  mid = SolveTwoBone({0, 0, 0}, 0.3f, 0.25f, {2, 0, 0}, {0, -1, 0}, end);
  EXPECT_NEAR(end.x, 0.55f, 1e-5f);
  EXPECT_NEAR(mid.x, 0.3f, 1e-4f);
}

// The headset follows the head alone at every frame, so it must be exactly the posed head.
TEST(BodyModel, TheHeadAloneIsExactlyThePosedHead) {
  BodyModel m(1.7f);
  BodyPose standing = m.Standing({0.3f, -0.85f, 2.2f}, 25.f);
  BodyPose crouched = standing;
  crouched.leanDeg = 35;
  crouched.pelvisDrop = 0.3f;
  crouched.headYawDeg = -40;
  crouched.headPitchDeg = 25;
  BodyPose raised = m.Standing({-0.6f, -0.85f, 3.1f}, -170.f);
  // A negative drop has the opposite sign to the crouch, so the pelvis is moved both ways across
  // the poses.
  raised.pelvisDrop = -0.12f;
  raised.headPitchDeg = -70;
  raised.confidence = 0.3f;
  for (const BodyPose& p : {standing, crouched, raised}) {
    std::array<SimBodyJoint, kJointCount> j;
    m.Pose(p, j);
    const SimBodyJoint head = m.HeadJoint(p);
    for (JT t : {JT::Head, JT::None}) {
      // Compared for exact equality, with no tolerance, so both ways must compute the same values
      // to the last bit. The joint None carries the head's values too.
      EXPECT_EQ(head.position, J(j, t).position) << static_cast<int>(t);
      EXPECT_EQ(head.orientation, J(j, t).orientation) << static_cast<int>(t);
      EXPECT_EQ(head.confidence, J(j, t).confidence) << static_cast<int>(t);
    }
  }
}

}  // namespace
}  // namespace nuitrack
