#include "scenes/player_rig.h"

#include <array>

#include "bodies/foot_script.h"
#include "bodies/head_for_vico_vr_less_mode.h"
#include "bodies/joy_stick.h"
#include "bodies/rigged_avatar.h"
#include "bodies/shin_script.h"
#include "calibration/calibration_info.h"
#include "calibration/camera_joint_rotation.h"
#include "calibration/gear_vr_calibration.h"
#include "calibration/head_rotation_setter.h"
#include "calibration/head_skeleton_mover.h"
#include "calibration/sensor_rotation.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/sensor/body_model.h"
#include "platform/sensor/scene_mapping.h"
#include "platform/vr/head_pose_driver.h"
#include "scenes/humanoid.h"
#include "scenes/ui_parts.h"
#include "sensorlink/game_mode_params.h"

using nuitrack::JointType;
using namespace PitchLayout;

namespace {

// The rest pose: the virtual player's T-pose at the player's spot, facing the sensor (-z), in
// the scene frame (= the sensor's room frame). Its joint orientations are all the identity.
using RestJoints = std::array<nuitrack::SimBodyJoint, nuitrack::kJointCount>;
RestJoints RestPose() {
  const nuitrack::BodyModel model;
  nuitrack::BodyPose pose = model.Standing({0, kGrassY, kPlayerZ});
  pose.handTarget[nuitrack::kLeft] = model.ArmTarget(pose, nuitrack::kLeft, 90, 0);
  pose.handTarget[nuitrack::kRight] = model.ArmTarget(pose, nuitrack::kRight, 90, 0);
  RestJoints joints{};
  model.Pose(pose, joints);
  return joints;
}

Vector3 At(const RestJoints& rest, JointType t) { return rest[static_cast<int>(t)].position; }

// A bone at a world position with the identity world rotation (the rest orientation).
GameObject* Bone(const char* name, Transform* parent, const Vector3& world) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(world);
  go->transform()->SetRotation(Quat::identity);
  return go;
}

Rigidbody* Kinematic(GameObject& go) {
  Rigidbody* rb = go.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  return rb;
}

// The legs jump with the sensor's frames, farther than the ball is wide in a strong kick: their
// triggers are swept along each jump.
void SweptKinematic(GameObject& go) {
  Kinematic(go)->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
}

// --- templates of the marker body and the legs ---------------------------------------------

// The markers and bars are the player's solid body: a ball thrown at him bounces off. They
// follow the skeleton at most at the markers' speed limit, so in a kick the ball has left on
// the foot's trigger before the lagging leg markers reach its spot. They are felt, not seen:
// the avatar shows the body (their drawn sticks, lagging beside it, would stand out of it).
Prefab JointTemplate() {
  return Prefab("JointMarker", [](GameObject& root) {
    root.AddComponent<SphereCollider>()->SetRadius(0.04f);
    Kinematic(root);
  });
}

// The head marker: the header body of sensor play; invisible (the camera sits inside it).
Prefab HeadJointTemplate() {
  return Prefab("HeadMarker", [](GameObject& root) {
    root.tag = "Head";
    root.AddComponent<SphereCollider>()->SetRadius(0.11f);
    Kinematic(root);
  });
}

// A bar along local +z from 0 to 1, stretched by its z scale; the collider is about a limb's or
// the trunk's half-width.
Prefab ConnectionTemplate() {
  return Prefab("JointBar", [](GameObject& root) {
    auto* c = root.AddComponent<CapsuleCollider>();
    c->SetDirection(2);
    c->SetCenter({0, 0, 0.5f});
    c->SetHeight(1.f);
    c->SetRadius(0.05f);
    Kinematic(root);
  });
}

Prefab FootTemplate(const PlayerRigSettings& s) {
  return Prefab("FootObject", [s](GameObject& root) {
    root.tag = "Foot";
    FootScript* foot = root.AddComponent<FootScript>();
    foot->NumberOfFrames = s.footFrames;
    foot->instantVelocityFactor = s.footVelocityFactor;
    auto* c = root.AddComponent<SphereCollider>();
    c->SetRadius(0.09f);  // the two feet (and knees) stand 0.19 apart: no overlap at rest
    c->SetIsTrigger(s.legsAreTriggers);
    SweptKinematic(root);
  });
}

// The shin: its first child is the segment, a unit-long capsule along local y.
Prefab ShinTemplate(const PlayerRigSettings& s) {
  return Prefab("ShinObject", [s](GameObject& root) {
    root.tag = "FootEdge";
    root.AddComponent<ShinScript>();
    SweptKinematic(root);
    GameObject* segment = GameObject::Create("Segment", root.transform());
    segment->tag = "FootEdge";
    auto* c = segment->AddComponent<CapsuleCollider>();
    c->SetDirection(1);
    c->SetHeight(1.f);
    c->SetRadius(0.06f);
    c->SetIsTrigger(s.legsAreTriggers);
  });
}

// --- the avatar ----------------------------------------------------------------------------

struct Limb {
  GameObject *collar, *shoulder, *elbow, *hand;
};
struct Leg {
  GameObject *hip, *knee, *anklePivot, *kneePivot;
};

Limb BuildArm(const RestJoints& rest, Transform* torso, bool left) {
  const JointType collar = left ? JointType::LeftCollar : JointType::RightCollar;
  const JointType shoulder = left ? JointType::LeftShoulder : JointType::RightShoulder;
  const JointType elbow = left ? JointType::LeftElbow : JointType::RightElbow;
  const JointType hand = left ? JointType::LeftHand : JointType::RightHand;
  Limb l;
  l.collar = Bone(left ? "collarLeft" : "collarRight", torso, At(rest, collar));
  l.shoulder =
      Bone(left ? "shoulderLeft" : "shoulderRight", l.collar->transform(), At(rest, shoulder));
  l.elbow = Bone(left ? "elbowLeft" : "elbowRight", l.shoulder->transform(), At(rest, elbow));
  l.hand =
      Bone(left ? "LeftHandCollider" : "RightHandCollider", l.elbow->transform(), At(rest, hand));
  l.hand->tag = "Hand";
  auto* c = l.hand->AddComponent<SphereCollider>();
  c->SetRadius(0.07f);
  c->SetIsTrigger(true);
  Kinematic(*l.hand);
  return l;
}

Leg BuildLeg(const RestJoints& rest, Transform* pivot, bool left) {
  const JointType hip = left ? JointType::LeftHip : JointType::RightHip;
  const JointType knee = left ? JointType::LeftKnee : JointType::RightKnee;
  const JointType ankle = left ? JointType::LeftAnkle : JointType::RightAnkle;
  // The foot objects hang 0.1 below their pivots: the knee objects' pivot sits 0.1 up the
  // thigh so that they land on the knee; the feet land below the ankle, at the instep.
  Leg l;
  l.hip = Bone(left ? "hipLeft" : "hipRight", pivot, At(rest, hip));
  l.knee = Bone(left ? "kneeLeft" : "kneeRight", l.hip->transform(), At(rest, knee));
  l.kneePivot = Bone(left ? "LeftKneePivot" : "RightKneePivot", l.hip->transform(),
                     At(rest, knee) + Vector3{0, 0.1f, 0});
  l.anklePivot =
      Bone(left ? "LeftFootPivot" : "RightFootPivot", l.knee->transform(), At(rest, ankle));
  return l;
}

// The avatar's bones as the humanoid model's: the base pivot carries the pelvis, the hand
// colliders the hands, the foot pivots the shoes.
HumanoidBones ModelBones(const RiggedAvatar& a, const Limb& la, const Limb& ra, const Leg& ll,
                         const Leg& rl, Transform* headPivot) {
  using B = HumanBone;
  HumanoidBones m;
  auto set = [&](B b, GameObject* go) { m.bone[Index(b)] = go->transform(); };
  set(B::Waist, a.basePivot.get());
  set(B::Torso, a.torso.get());
  set(B::Neck, a.neck.get());
  m.bone[Index(B::Head)] = headPivot;
  set(B::LeftCollar, la.collar);
  set(B::LeftShoulder, la.shoulder);
  set(B::LeftElbow, la.elbow);
  set(B::LeftHand, la.hand);
  set(B::RightCollar, ra.collar);
  set(B::RightShoulder, ra.shoulder);
  set(B::RightElbow, ra.elbow);
  set(B::RightHand, ra.hand);
  set(B::LeftHip, ll.hip);
  set(B::LeftKnee, ll.knee);
  set(B::LeftAnkle, ll.anklePivot);
  set(B::RightHip, rl.hip);
  set(B::RightKnee, rl.knee);
  set(B::RightAnkle, rl.anklePivot);
  return m;
}

// Moves the parts the head pivot carries onto a model of their own, "AvatarHead", on the
// head's layer.
void SplitOffTheHead(SkinnedMeshRenderer& model, Transform* headPivot, Transform* parent) {
  GameObject* headObject = GameObject::Create("AvatarHead", parent);
  headObject->layer = kAvatarHeadLayer;
  auto* head = headObject->AddComponent<SkinnedMeshRenderer>();
  head->SetSharedMaterial(model.sharedMaterial());
  auto onHead = [headPivot](const SkinnedMeshRenderer::Part& p) {
    return p.bone.get() == headPivot;
  };
  for (const auto& p : model.parts)
    if (onHead(p)) head->parts.push_back(p);
  std::erase_if(model.parts, onHead);
}

}  // namespace

PlayerRig PlacePlayerRig(const PlayerRigSettings& settings) {
  PlayerRig rig;
  // The scene is the sensor's room frame (LAYOUT.md): the virtual player's look-at and touch
  // points and the headset's pose map one to one.
  SceneMapping::Current() = SceneMapping{Quat::identity, Vec3::zero};
  const RestJoints rest = RestPose();

  // --- the avatar: "Player" > "BodyRotationElement" (Y180) > "basePivot" > bones -----------
  rig.root = GameObject::Create("Player");
  GameObject* body = GameObject::Create("BodyRotationElement", rig.root->transform());
  body->transform()->SetLocalRotation(Quat::Euler(0, 180, 0));
  rig.bodyRotationElement = body->transform();
  RiggedAvatar* a = rig.root->AddComponent<RiggedAvatar>();
  rig.avatar = a;
  a->BodyRotationElement = body->transform();
  a->basePivot = Bone("basePivot", body->transform(), At(rest, JointType::Torso));
  a->torso = Bone("torso", a->basePivot->transform(), At(rest, JointType::Torso));
  a->neck = Bone("neck", a->torso->transform(), At(rest, JointType::Neck));
  // The neck's rest turns it by Y180 against the headset's rotation (which looks along -z
  // when the player faces the sensor), so that looking ahead leaves the head unturned.
  a->neck->transform()->SetRotation(Quat::Euler(0, 180, 0));
  GameObject* headPivot = Bone("headPivot", a->neck->transform(), At(rest, JointType::Head));
  a->headPivot = headPivot->transform();
  const Limb la = BuildArm(rest, a->torso->transform(), true);
  const Limb ra = BuildArm(rest, a->torso->transform(), false);
  const Leg ll = BuildLeg(rest, a->basePivot->transform(), true);
  const Leg rl = BuildLeg(rest, a->basePivot->transform(), false);
  a->collarLeft = la.collar;
  a->collarRight = ra.collar;
  a->shoulderLeft = la.shoulder;
  a->shoulderRight = ra.shoulder;
  a->elbowLeft = la.elbow;
  a->elbowRight = ra.elbow;
  a->hipLeft = ll.hip;
  a->hipRight = rl.hip;
  a->kneeLeft = ll.knee;
  a->kneeRight = rl.knee;
  rig.leftHand = la.hand;
  rig.rightHand = ra.hand;
  GameObject* modelObject = GameObject::Create("AvatarModel", body->transform());
  modelObject->layer = kAvatarBodyLayer;
  auto* model = modelObject->AddComponent<SkinnedMeshRenderer>();
  // Dressed facing the sensor (-z) and looking ahead, which the neck does turned back from its
  // rest; the head sits behind the headset camera, out of its view.
  Transform* neckBone = a->neck->transform();
  const Quaternion neckRest = neckBone->rotation();
  neckBone->SetRotation(Quat::identity);
  DressHumanoid(*model, ModelBones(*a, la, ra, ll, rl, a->headPivot.get()), Vec3::back,
                LookOf(FigureKit::Player), 0.1f);
  neckBone->SetRotation(neckRest);
  SplitOffTheHead(*model, a->headPivot.get(), body->transform());

  // --- the head rig: "Head" > "YAxisCorrection" > "VRCamera" ----------------------------------
  rig.headRig = GameObject::Create("Head");
  rig.headRig->transform()->SetPosition(At(rest, JointType::Neck) + Vector3{0, 0.15f, 0});
  GameObject* correction = GameObject::Create("YAxisCorrection", rig.headRig->transform());
  rig.yAxisCorrection = correction->transform();
  GameObject* cameraObject = GameObject::Create("VRCamera", correction->transform());
  cameraObject->transform()->SetLocalRotation(
      Quat::Euler(0, 180, 0));  // until the headset turns it
  cameraObject->AddComponent<HeadPoseDriver>();
  rig.headset = cameraObject;
  // The camera itself on a child, so that the TV build can switch it off and keep the head
  // turning (and the gaze on "VRCamera" looking).
  GameObject* lens = GameObject::Create("camera2x", cameraObject->transform());
  lens->tag = "MainCamera";
  rig.camera = lens->AddComponent<Camera>();
  rig.camera->nearClipPlane = 0.05f;
  rig.camera->cullingMask &= ~(1 << kAvatarHeadLayer);
  if (GameModeParams::NoSensor) rig.camera->cullingMask &= ~(1 << kAvatarBodyLayer);
  // The view without the VR display turns the headset (and so the gaze with the lens).
  cameraObject->AddComponent<SensorRotation>()->rigCamera = rig.camera;
  UiParts::RecentreNotice(lens->transform());
  a->headDirectionTransform = cameraObject->transform();

  HeadSkeletonMover* mover = rig.headRig->AddComponent<HeadSkeletonMover>();
  rig.skeletonMover = mover;
  mover->lerpFactor = settings.lerpFactor;
  mover->camTr = cameraObject->transform();
  mover->jointPrefab = JointTemplate();
  mover->headJointPrefab = HeadJointTemplate();
  mover->connectionPrefab = ConnectionTemplate();
  mover->footPrefab = FootTemplate(settings);
  mover->shinPrefab = ShinTemplate(settings);
  mover->leftFootPivot = ll.anklePivot->transform();
  mover->rightFootPivot = rl.anklePivot->transform();
  mover->leftKneePivot = ll.kneePivot->transform();
  mover->rightKneePivot = rl.kneePivot->transform();

  HeadRotationSetter* setter = rig.headRig->AddComponent<HeadRotationSetter>();
  setter->headBasisTransform = rig.headRig->transform();
  setter->yAxisCorrectionTransform = correction->transform();
  setter->gazeDirectionTransform = cameraObject->transform();
  rig.headRig->AddComponent<CameraJointRotation>();

  // --- the head of head-only play ----------------------------------------------------------
  rig.headNoSensor = GameObject::Create("HeadNoSensor");
  rig.headNoSensor->tag = "Head";
  rig.headNoSensor->transform()->SetPosition(rig.headRig->transform()->position());
  rig.headNoSensor->AddComponent<SphereCollider>()->SetRadius(0.12f);
  Kinematic(*rig.headNoSensor);
  auto* noSensorHead = rig.headNoSensor->AddComponent<HeadForVicoVRLessMode>();
  noSensorHead->Camera = cameraObject->transform();
  noSensorHead->offset = 0.05f;
  rig.headNoSensor->SetActive(GameModeParams::NoSensor);

  // --- the stepping joystick (never armed) and the sensor frame ------------------------------
  GameObject* joystick = GameObject::Create("JoyStick");
  joystick->transform()->SetPosition({0, kGrassY, kPlayerZ});
  joystick->transform()->SetLocalScale({1.2f, 1.f, 1.2f});
  joystick->AddComponent<JoyStick>()->speed = 0.01f;
  GameObject::Create("SensorFrame")->AddComponent<GearVrCalibration>();

  if (settings.withCalibration) {
    GameObject* calibration = GameObject::Create("TPoseCalibration");
    rig.calibration = calibration->AddComponent<TPoseCalibration>();
    rig.calibration->calibrationTime = settings.calibrationTime;
    GameObject::Create("CalibrationInfo")->AddComponent<CalibrationInfo>();
  }
  return rig;
}
