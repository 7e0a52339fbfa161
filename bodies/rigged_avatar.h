// Drives the player's rigged humanoid model every frame: turns eleven bones to the
// orientations of the matching sensor joints, moves the body horizontally with the tracked
// torso, turns the neck with the headset's head direction and keeps a head object on the head
// pivot. Without a sensor it only holds the shoulders in a fixed pose; with one, until someone
// is first tracked, the arms hang at ease.
//
// The bone references, basePivot and BodyRotationElement must be set by the scene before
// start, with the model in its rest pose (the offsets are captured then). Frame tick, main
// thread.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/kept_pose.h"

class RiggedAvatar : public Behaviour {
 public:
  // --- scene references (borrowed) ---------------------------------------------------------
  Ref<Transform> headTransform;           // optional: moved onto headPivot every frame
  Ref<Transform> headDirectionTransform;  // its local rotation turns the neck (the camera)
  Ref<Transform> headPivot;
  Ref<Transform> BodyRotationElement;  // parent of the whole body
  Ref<GameObject> basePivot;
  Ref<GameObject> torso, neck, collarLeft, collarRight, shoulderLeft, shoulderRight, elbowLeft,
      elbowRight, hipLeft, hipRight, kneeLeft, kneeRight;

  bool rotate180 = true;  // true: facing F is the identity; false: Y180

  // --- public state ------------------------------------------------------------------------
  Vector3 TorsoCorrection{0, 0, 0};  // local position of BodyRotationElement (y cleared)
  Vector3 torsoPositon{0, 0, 0};     // tracked torso, metres, in the avatar's frame
  bool StaticBodyNoVicoVRMod = false;

  const Quaternion q180 = Quat::Euler(0, 180, 0);
  const Quaternion q0 = Quat::identity;
  std::vector<nuitrack::JointType> availableJoints;
  std::map<nuitrack::JointType, GameObject*> joints;
  std::map<nuitrack::JointType, Quaternion> baseRotationOffsets;
  Quaternion neckRotationOffset{1, 0, 0, 0};
  Quaternion sensOrient{1, 0, 0, 0};

  // World position / transform of the bone driven by `joint` (one of the eleven of the bone
  // table). Throws std::out_of_range for any other joint type.
  Vector3 GetJointPosition(nuitrack::JointType joint) const;
  Transform* GetJointTransform(nuitrack::JointType joint) const;

  void Start() override;
  void Update() override;

 private:
  // A driven bone, found once at start.
  struct Bone {
    nuitrack::JointType type;
    Transform* transform;
    Quaternion offset;
    KeptRotation kept;
    bool seen = false;  // the last joint orientation and its quaternion
    nuitrack::Orientation orient{};
    Quaternion turn{1, 0, 0, 0};
  };
  void JointUpdate();
  void StandAtEase();
  static constexpr float kAtEaseDeg = 75.f;
  bool tracked_ = false;  // someone has been tracked since start
  void NeckUpdate();
  Quaternion Facing() const { return rotate180 ? q0 : q180; }

  std::vector<Bone> bones_;
  KeptRotation neckTurn_;
  KeptPosition headPlace_;
};
