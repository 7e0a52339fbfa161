/*
 * Turns sensor joint orientations into world rotations for the model's bones. Start captures each
 * bone's rest rotation relative to basePivot, and Update combines those offsets with the tracked
 * turns, the sensor tilt and the facing. Update holds BodyRotationElement at a fixed half turn
 * while the joints are worked out, then gives it back its own rotation before the neck is turned.
 */
#include "bodies/rigged_avatar.h"

#include <stdexcept>
#include <string>

#include "calibration/t_pose_calibration.h"
#include "platform/engine/game_object.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/nuitrack_utils.h"

using nuitrack::JointType;

Vector3 RiggedAvatar::GetJointPosition(JointType joint) const {
  return GetJointTransform(joint)->position();
}

Transform* RiggedAvatar::GetJointTransform(JointType joint) const {
  auto it = joints.find(joint);
  // An unknown joint and an empty bone both throw; before Start the map is empty, so every joint
  // does.
  if (it == joints.end() || !it->second)
    throw std::out_of_range("RiggedAvatar has no bone for joint " +
                            std::to_string(static_cast<int>(joint)));
  return it->second->transform();
}

void RiggedAvatar::Start() {
  if (GameModeParams::NoSensor) StaticBodyNoVicoVRMod = true;
  TorsoCorrection = Vec3::zero;
  // Bones are later set in this order, from the torso outwards. Setting a world rotation carries
  // the bones below along, so a child placed ahead of its parent would be turned twice.
  const std::pair<JointType, GameObject*> table[] = {
      {JointType::Torso, torso},
      {JointType::LeftCollar, collarLeft},
      {JointType::RightCollar, collarRight},
      {JointType::LeftShoulder, shoulderLeft},
      {JointType::RightShoulder, shoulderRight},
      {JointType::LeftElbow, elbowLeft},
      {JointType::RightElbow, elbowRight},
      {JointType::LeftHip, hipLeft},
      {JointType::RightHip, hipRight},
      {JointType::LeftKnee, kneeLeft},
      {JointType::RightKnee, kneeRight},
  };
  availableJoints.clear();
  joints.clear();
  for (const auto& [type, bone] : table) {
    availableJoints.push_back(type);
    joints[type] = bone;
  }
  const Quaternion restInverse = Quat::Inverse(basePivot->transform()->rotation());
  bones_.clear();
  for (JointType j : availableJoints) {
    Transform* bone = joints[j]->transform();
    // This is the bone's rest rotation in the pivot's frame; multiplying it by the pivot's current
    // rotation gives the rest pose again wherever the body now faces.
    baseRotationOffsets[j] = restInverse * bone->rotation();
    bones_.push_back({j, bone, baseRotationOffsets[j], {}, false, {}, Quat::identity});
  }
  if (neck) neckRotationOffset = restInverse * neck->transform()->rotation();
}

// Poses that did not change since the last frame (the sensor's rate is below the frame rate)
// are not set again, so the body's world poses stay worked out.
void RiggedAvatar::Update() {
  // The body's own rotation is saved here and put back after JointUpdate, also when that returns
  // early; the bones then turn with it as a whole.
  const Quaternion bodyRotation = BodyRotationElement->localRotation();
  SetLocalRotationIfChanged(BodyRotationElement, q180);
  sensOrient = TPoseCalibration::SensorOrientation();
  JointUpdate();
  SetLocalRotationIfChanged(BodyRotationElement, bodyRotation);
  NeckUpdate();
}

void RiggedAvatar::JointUpdate() {
  if (StaticBodyNoVicoVRMod) {
    shoulderRight->transform()->SetLocalEulerAngles({-1.4806f, -79.f, 20.f});
    shoulderLeft->transform()->SetLocalEulerAngles({2.78f, 75.f, 20.f});
  }
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  if (CurrentUserTracker::CurrentUser() == 0 || !skeleton) {
    // Nobody tracked yet: the avatar stands at ease, not in the model's T-pose.
    if (!tracked_ && !StaticBodyNoVicoVRMod) StandAtEase();
    // Once someone has been tracked, losing them leaves the bones in their last pose.
    return;
  }
  tracked_ = true;
  TorsoCorrection.y = 0;
  // Millimetres become metres, and the half turn flips x and z: with a level sensor (300, 900,
  // 2500) gives (-0.3, 0.9, -2.5).
  torsoPositon = (q180 * sensOrient) *
                 (0.001f * NuitrackUtils::ToVector3(skeleton->GetJoint(JointType::Torso)));
  SetLocalPositionIfChanged(BodyRotationElement, TorsoCorrection);
  // Update has set the local rotation to q180, so the two half turns cancel and p equals
  // torsoPositon.
  const Vector3 p = (BodyRotationElement->localRotation() * q180) * torsoPositon;
  Transform* pivot = basePivot->transform();
  // The pivot keeps its own height, so crouching or jumping does not shift it vertically.
  SetLocalPositionIfChanged(pivot, {p.x, pivot->localPosition().y, p.z});
  const Quaternion tiltOut = Facing() * Quat::Inverse(sensOrient);
  const Quaternion base = pivot->rotation();  // the bones are below the pivot
  for (Bone& b : bones_) {
    const nuitrack::Joint& joint = skeleton->GetJoint(b.type);
    // The quaternion is rebuilt only for a changed orientation. `seen` forces the first
    // conversion, since an all-zero first sample would otherwise match the initial value.
    if (!b.seen || !SameBits(joint.Orient, b.orient)) {
      b.seen = true;
      b.orient = joint.Orient;
      b.turn = NuitrackUtils::ToQuaternion(joint);
    }
    // For an identity turn the two tilt factors cancel, leaving Facing() * base * offset, which is
    // the rest pose when rotate180 is true.
    b.kept.Set(b.transform, tiltOut * (sensOrient * b.turn) * base * b.offset);
  }
}

// The arms hang from the shoulders, turned down about the body's forward axis from the rest
// pose's straight-out arms.
void RiggedAvatar::StandAtEase() {
  shoulderRight->transform()->SetLocalEulerAngles({0.f, 0.f, kAtEaseDeg});
  shoulderLeft->transform()->SetLocalEulerAngles({0.f, 0.f, -kAtEaseDeg});
}

void RiggedAvatar::NeckUpdate() {
  if (!neck || !headDirectionTransform || !headPivot) return;
  neckTurn_.Set(neck->transform(), Facing() * Quat::Inverse(sensOrient) *
                                       headDirectionTransform->localRotation() *
                                       basePivot->transform()->rotation() * neckRotationOffset);
  // Read after the neck has turned, so any shift this gives the pivot is included.
  if (headTransform) headPlace_.Set(headTransform, headPivot->position());
}
