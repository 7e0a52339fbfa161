/*
 * Computes the joints of a body of a given height from a pose, working outwards from the waist.
 * The constructor fixes the segment lengths and no method changes them later, so a result depends
 * only on the model and the pose passed in. Spine and head are plain offsets in the torso frame,
 * while arms and legs are solved from their targets by SolveTwoBone. FollowSegment then derives
 * limb orientations, one from the next, so each limb has to be worked from the trunk outwards.
 */
#include "platform/sensor/body_model.h"

#include <algorithm>
#include <cmath>

namespace nuitrack {

namespace {
using JT = JointType;
const ::Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

int I(JT t) { return static_cast<int>(t); }

::Vector3 Unit(const ::Vector3& v, const ::Vector3& fallback) {
  float l = glm::length(v);
  // A length near zero has no usable direction and would divide to NaN or noise, so the caller
  // names the direction to take instead.
  return l > 1e-6f ? v / l : fallback;
}
}  // namespace

::Vector3 SolveTwoBone(const ::Vector3& root, float a, float b, const ::Vector3& target,
                       const ::Vector3& pole, ::Vector3& end) {
  ::Vector3 d = target - root;
  float len = glm::length(d);
  ::Vector3 dn = Unit(d, {0, -1, 0});
  // The upper bound straightens the limb towards a target out of reach. The lower one keeps dist
  // above zero for the division below, even with the target on the root. Both lengths must be at
  // least 0.00005, or the bounds cross and std::clamp is undefined.
  float dist = std::clamp(len, std::fabs(a - b) + 1e-4f, a + b);
  end = root + dn * dist;
  // Law of cosines for the angle at the root. With a = 3, b = 4 and dist = 5 it gives 18 / 30 =
  // 0.6, so sinA is 0.8 and the middle joint lies 1.8 along the line and 2.4 out.
  float cosA = std::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1.f, 1.f);
  float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
  ::Vector3 bend = pole - dn * glm::dot(pole, dn);
  // A pole parallel to the limb leaves no sideways part, so a perpendicular of the limb is used;
  // kZ covers a limb that itself lies along x.
  bend = Unit(bend, Unit(glm::cross(dn, kX), kZ));
  return root + a * (cosA * dn + sinA * bend);
}

// The turn is multiplied on the left because both directions are in the room frame; the parent's
// own twist is carried on.
Quaternion FollowSegment(const Quaternion& parent, const ::Vector3& axis, const ::Vector3& dir) {
  ::Vector3 from = parent * axis;
  if (glm::length(dir) < 1e-6f) return parent;
  return glm::normalize(Quat::FromToRotation(from, dir) * parent);
}

// Lengths are fractions of the height. Thigh plus shin (0.491) equals the drop from hip (0.56 -
// 0.03) to ankle (0.039), so a standing leg is just straight; change these together.
BodyModel::BodyModel(float h) : height_(h) {
  ankleHeight_ = 0.039f * h;
  shin_ = 0.246f * h;
  thigh_ = 0.245f * h;
  hipHalf_ = 0.055f * h;
  waistHeight_ = 0.56f * h;  // pelvis centre above the floor
  torsoUp_ = 0.11f * h;      // waist -> torso
  neckUp_ = 0.258f * h;      // waist -> neck
  headUp_ = 0.09f * h;       // neck -> head centre
  shoulderHalf_ = 0.129f * h;
  shoulderDrop_ = 0.0f;
  collarOut_ = 0.04f * h;
  upperArm_ = 0.172f * h;
  forearm_ = 0.157f * h;
  hand_ = 0.05f * h;
  finger_ = 0.058f * h;
  footLength_ = 0.10f * h;
  footHeight_ = 0.015f * h;
}

float BodyModel::armReach() const { return upperArm_ + forearm_ + hand_ + finger_; }

// A yaw of +90 turns the front from -z to -x, the player's right.
Quaternion BodyModel::BodyFrame(const BodyPose& p) const {
  return glm::angleAxis(glm::radians(p.yawDeg), kY);
}

// The lean is applied before the yaw, about the body's own side axis; the minus sign tips the top
// towards the front.
Quaternion BodyModel::TorsoFrame(const BodyPose& p) const {
  return BodyFrame(p) * glm::angleAxis(glm::radians(-p.leanDeg), kX);
}

namespace {
float HipLift(const BodyPose& p, float hipHeight) { return hipHeight - p.pelvisDrop; }
}  // namespace

::Vector3 BodyModel::Hip(const BodyPose& p, Side side) const {
  ::Vector3 waist = Waist(p);
  float sx = side == kLeft ? 1.f : -1.f;
  // The body frame is used here, so leaning the torso leaves the hips in place.
  return waist + BodyFrame(p) * ::Vector3{sx * hipHalf_, -0.03f * height_, 0};
}

::Vector3 BodyModel::Shoulder(const BodyPose& p, Side side) const {
  ::Vector3 waist = Waist(p);
  float sx = side == kLeft ? 1.f : -1.f;
  return waist + TorsoFrame(p) * ::Vector3{sx * shoulderHalf_, neckUp_ - shoulderDrop_, 0};
}

::Vector3 BodyModel::ArmTarget(const BodyPose& p, Side side, float raiseDeg,
                               float forwardDeg) const {
  float s = side == kLeft ? 1.f : -1.f;
  // The sign s mirrors the angles: raise 90 takes the left arm to +x and the right to -x. The
  // swing comes second, so it has no effect on an arm hanging at raise 0.
  Quaternion raise = glm::angleAxis(glm::radians(s * raiseDeg), kZ);
  Quaternion swing = glm::angleAxis(glm::radians(s * forwardDeg), kY);
  ::Vector3 dir = TorsoFrame(p) * (swing * (raise * ::Vector3{0, -1, 0}));
  return Shoulder(p, side) + dir * armReach();
}

::Vector3 BodyModel::HeadPosition(const BodyPose& p) const {
  ::Vector3 waist = Waist(p);
  return waist + TorsoFrame(p) * ::Vector3{0, neckUp_ + headUp_, 0};
}

::Vector3 BodyModel::StandingAnkle(const BodyPose& p, Side side) const {
  ::Vector3 hip = Hip(p, side);
  // The height comes from the floor point and not from the hip, so a dropped pelvis bends the knee
  // instead of sinking the foot.
  return {hip.x, p.base.y + ankleHeight_, hip.z};
}

BodyPose BodyModel::Standing(const ::Vector3& base, float yawDeg) const {
  // Base and yaw have to be set before the loop, since the target helpers read them.
  BodyPose p;
  p.base = base;
  p.yawDeg = yawDeg;
  for (Side s : {kLeft, kRight}) {
    // The small offset up and forward leaves the target about 2 cm short of full reach, so the
    // elbow bends slightly.
    p.handTarget[s] = ArmTarget(p, s, 8.f, 0.f) + TorsoFrame(p) * ::Vector3{0, 0.02f, -0.03f};
    p.ankleTarget[s] = StandingAnkle(p, s);
  }
  return p;
}

::Vector3 BodyModel::Waist(const BodyPose& p) const {
  return p.base + ::Vector3{0, HipLift(p, waistHeight_), 0};
}

::Vector3 BodyModel::Neck(const BodyPose& p, const Quaternion& qt) const {
  return Waist(p) + qt * ::Vector3{0, neckUp_, 0};
}

SimBodyJoint BodyModel::HeadJoint(const BodyPose& p, const Quaternion& qt,
                                  const ::Vector3& neck) const {
  // Pitch acts first and yaw second, so a head turned aside still nods about its own side axis.
  // The gaze does not move the head's position.
  const Quaternion gaze = qt * glm::angleAxis(glm::radians(p.headYawDeg), kY) *
                          glm::angleAxis(glm::radians(p.headPitchDeg), kX);
  return {neck + qt * ::Vector3{0, headUp_, 0}, glm::normalize(gaze), p.confidence};
}

SimBodyJoint BodyModel::HeadJoint(const BodyPose& p) const {
  const Quaternion qt = TorsoFrame(p);
  return HeadJoint(p, qt, Neck(p, qt));
}

void BodyModel::Pose(const BodyPose& p, std::array<SimBodyJoint, kJointCount>& j) const {
  const Quaternion qb = BodyFrame(p), qt = TorsoFrame(p);
  const ::Vector3 front = qb * ::Vector3{0, 0, -1};
  const ::Vector3 waist = Waist(p);
  auto set = [&](JT t, const ::Vector3& pos, const Quaternion& q) {
    j[I(t)] = {pos, glm::normalize(q), p.confidence};
  };
  // Spine and head.
  ::Vector3 torso = waist + qt * ::Vector3{0, torsoUp_, 0};
  ::Vector3 neck = Neck(p, qt);
  set(JT::Waist, waist, qt);
  set(JT::Torso, torso, qt);
  set(JT::Neck, neck, qt);
  j[I(JT::Head)] = j[I(JT::None)] = HeadJoint(p, qt, neck);
  // Arms: collar -> shoulder -> elbow -> wrist -> hand -> fingertip.
  const JT armJoints[2][6] = {{JT::LeftCollar, JT::LeftShoulder, JT::LeftElbow, JT::LeftWrist,
                               JT::LeftHand, JT::LeftFingertip},
                              {JT::RightCollar, JT::RightShoulder, JT::RightElbow, JT::RightWrist,
                               JT::RightHand, JT::RightFingertip}};
  for (Side s : {kLeft, kRight}) {
    const float sx = s == kLeft ? 1.f : -1.f;
    const ::Vector3 axis{sx, 0, 0};
    const JT* a = armJoints[s];
    ::Vector3 collar = neck + qt * ::Vector3{sx * collarOut_, -0.01f * height_, 0};
    ::Vector3 shoulder = Shoulder(p, s);
    // Each orientation starts from the one before it (torso, collar, shoulder, elbow), which
    // passes the torso's turn down the arm.
    Quaternion qc = FollowSegment(qt, axis, shoulder - collar);
    set(a[0], collar, qc);
    // Elbow to fingertip is one straight piece: the fingertip lands on the target.
    ::Vector3 pole = qt * ::Vector3{sx * 0.2f, -0.5f, 1.f};  // elbows bend down and back
    ::Vector3 tip;
    ::Vector3 elbow =
        SolveTwoBone(shoulder, upperArm_, forearm_ + hand_ + finger_, p.handTarget[s], pole, tip);
    ::Vector3 foreDir = Unit(tip - elbow, qt * ::Vector3{0, -1, 0});
    ::Vector3 wrist = elbow + foreDir * forearm_;
    ::Vector3 handPos = wrist + foreDir * hand_;
    Quaternion qs = FollowSegment(qc, axis, elbow - shoulder);
    Quaternion qe = FollowSegment(qs, axis, wrist - elbow);
    set(a[1], shoulder, qs);
    set(a[2], elbow, qe);
    set(a[3], wrist, qe);
    set(a[4], handPos, qe);
    set(a[5], tip, qe);
  }
  // Legs: hip -> knee -> ankle -> foot.
  const JT legJoints[2][4] = {{JT::LeftHip, JT::LeftKnee, JT::LeftAnkle, JT::LeftFoot},
                              {JT::RightHip, JT::RightKnee, JT::RightAnkle, JT::RightFoot}};
  for (Side s : {kLeft, kRight}) {
    // The toe end of a level foot is lowered by ankle height minus foot height, 4.2 cm at 1.75 m;
    // the drop fades to nothing as the foot points straight up or down.
    const JT* l = legJoints[s];
    ::Vector3 hip = Hip(p, s);
    ::Vector3 ankle;
    ::Vector3 knee = SolveTwoBone(hip, thigh_, shin_, p.ankleTarget[s], front, ankle);
    ::Vector3 toeDir = glm::length(p.footDir[s]) > 1e-6f ? glm::normalize(p.footDir[s]) : front;
    ::Vector3 foot = ankle + toeDir * footLength_ +
                     ::Vector3{0, footHeight_ - ankleHeight_, 0} * (1.f - std::fabs(toeDir.y));
    // The legs start from the body frame, so torso lean does not turn them.
    Quaternion qh = FollowSegment(qb, {0, -1, 0}, knee - hip);
    Quaternion qk = FollowSegment(qh, {0, -1, 0}, ankle - knee);
    Quaternion qa = FollowSegment(qk, {0, 0, -1}, foot - ankle);
    set(l[0], hip, qh);
    set(l[1], knee, qk);
    set(l[2], ankle, qa);
    set(l[3], foot, qa);
  }
}

}  // namespace nuitrack
