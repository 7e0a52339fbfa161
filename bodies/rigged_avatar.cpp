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
  if (it == joints.end() || !it->second)
    throw std::out_of_range("RiggedAvatar has no bone for joint " +
                            std::to_string(static_cast<int>(joint)));
  return it->second->transform();
}

void RiggedAvatar::Start() {
  if (GameModeParams::NoSensor) StaticBodyNoVicoVRMod = true;
  TorsoCorrection = Vec3::zero;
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
  for (JointType j : availableJoints)
    baseRotationOffsets[j] = restInverse * joints[j]->transform()->rotation();
  if (neck) neckRotationOffset = restInverse * neck->transform()->rotation();
}

void RiggedAvatar::Update() {
  const Quaternion bodyRotation = BodyRotationElement->localRotation();
  BodyRotationElement->SetLocalRotation(q180);
  sensOrient = TPoseCalibration::SensorOrientation();
  JointUpdate();
  BodyRotationElement->SetLocalRotation(bodyRotation);
  NeckUpdate();
}

void RiggedAvatar::JointUpdate() {
  if (StaticBodyNoVicoVRMod) {
    shoulderRight->transform()->SetLocalEulerAngles({-1.4806f, -79.f, 20.f});
    shoulderLeft->transform()->SetLocalEulerAngles({2.78f, 75.f, 20.f});
  }
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  if (CurrentUserTracker::CurrentUser() == 0 || !skeleton) return;
  TorsoCorrection.y = 0;
  torsoPositon = (q180 * sensOrient) *
                 (0.001f * NuitrackUtils::ToVector3(skeleton->GetJoint(JointType::Torso)));
  BodyRotationElement->SetLocalPosition(TorsoCorrection);
  const Vector3 p = (BodyRotationElement->localRotation() * q180) * torsoPositon;
  Transform* pivot = basePivot->transform();
  pivot->SetLocalPosition({p.x, pivot->localPosition().y, p.z});
  const Quaternion tiltOut = Facing() * Quat::Inverse(sensOrient);
  for (JointType j : availableJoints) {
    const Quaternion q = NuitrackUtils::ToQuaternion(skeleton->GetJoint(j));
    const Quaternion base = pivot->rotation();
    joints[j]->transform()->SetRotation(tiltOut * (sensOrient * q) * base * baseRotationOffsets[j]);
  }
}

void RiggedAvatar::NeckUpdate() {
  if (!neck || !headDirectionTransform || !headPivot) return;
  neck->transform()->SetRotation(Facing() * Quat::Inverse(sensOrient) *
                                 headDirectionTransform->localRotation() *
                                 basePivot->transform()->rotation() * neckRotationOffset);
  if (headTransform) headTransform->SetPosition(headPivot->position());
}
