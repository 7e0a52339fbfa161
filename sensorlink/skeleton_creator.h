// One debug stick figure: a marker per joint of availableJoints and a bar per bone of
// jointConnections, showing skeleton SkeletonNumber of the newest frame, turned by the
// calibrated sensor tilt and offset by skeletonsPlace (its parent's position at start). The
// followed user's bars are black, the others' grey; joints the runtime is unsure of (confidence
// 0.5 or less) are hidden; the second child of every bar is an occlusion marker, shown on the
// followed user's figure while SkeletonCreatorController::mainOclus is set.
//
// Frame tick, main thread. The three templates are placed by the scene before start; a bar's
// template has at least two children. The markers and bars are children of the figure's object
// but placed in world space.
#pragma once

#include <array>
#include <map>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/math/vecmath.h"
#include "platform/render/color.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/kept_pose.h"

class SkeletonCreatorController;

class SkeletonCreator : public Behaviour {
 public:
  using JointType = nuitrack::JointType;
  static constexpr int kBones = 14;
  static constexpr Color kMainColor{0, 0, 0, 1};
  static constexpr Color kOtherColor{0.65f, 0.65f, 0.65f, 1};
  static constexpr Color kWristColor{0.75f, 0, 0, 1};

  // --- scene settings ----------------------------------------------------------------------
  int SkeletonNumber = 0;  // index into the frame's Skeletons
  Prefab jointTemplate, headJointTemplate, connectionTemplate;
  float maxJointSpeed = 1e10f;  // metres per second
  float lerpFactor = 1.f;       // share of the way to the target per frame

  // --- state -------------------------------------------------------------------------------
  bool isActive = false;  // a skeleton to show (set by the controller)
  bool isMainUser = false;
  bool isOclus = false;
  Vector3 skeletonsPlace{0, 0, 0};
  static constexpr std::array<JointType, 14> availableJoints{
      JointType::Head,          JointType::Torso,      JointType::LeftShoulder,
      JointType::RightShoulder, JointType::LeftElbow,  JointType::RightElbow,
      JointType::LeftWrist,     JointType::RightWrist, JointType::LeftHip,
      JointType::RightHip,      JointType::LeftKnee,   JointType::RightKnee,
      JointType::LeftAnkle,     JointType::RightAnkle};
  static constexpr std::array<std::pair<JointType, JointType>, kBones> jointConnections{{
      {JointType::LeftWrist, JointType::LeftElbow},
      {JointType::RightWrist, JointType::RightElbow},
      {JointType::LeftShoulder, JointType::LeftElbow},
      {JointType::RightShoulder, JointType::RightElbow},
      {JointType::LeftShoulder, JointType::Torso},
      {JointType::RightShoulder, JointType::Torso},
      {JointType::LeftShoulder, JointType::RightShoulder},
      {JointType::Torso, JointType::LeftHip},
      {JointType::Torso, JointType::RightHip},
      {JointType::LeftHip, JointType::RightHip},
      {JointType::LeftKnee, JointType::LeftHip},
      {JointType::RightKnee, JointType::RightHip},
      {JointType::LeftKnee, JointType::LeftAnkle},
      {JointType::RightKnee, JointType::RightAnkle},
  }};
  std::map<JointType, Ref<GameObject>> joints;
  std::array<Ref<GameObject>, kBones> connections;
  const nuitrack::Skeleton* localScel = nullptr;  // borrowed from this frame's skeleton data

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void HideAll();
  void Colour(const Color& c);
  void ShowOcclusion(bool on);
  Vector3 Target(JointType t, const nuitrack::Skeleton& s) const;
  void MoveJoints(const nuitrack::Skeleton& s, float dt);
  void PlaceBones();
  // What a pass of MoveJoints and PlaceBones reads besides the markers and bars themselves.
  struct PassInputs {
    std::array<nuitrack::Joint, nuitrack::kJointCount> joints;
    Quaternion tilt;
    Vector3 place;
    float dt, lerp, maxSpeed;
  };
  // How a pass left the markers and bars.
  struct PassLeft {
    GameObject* object = nullptr;
    unsigned long long version = 0;
    bool active = false;
  };

  bool PassWouldChangeNothing(const PassInputs& in);
  void RememberPass(const PassInputs& in);

  Ref<SkeletonCreatorController> controller_;
  std::array<Ref<GameObject>, nuitrack::kJointCount> markers_;  // the joints, by joint type
  std::array<Vector3, nuitrack::kJointCount> placed_{};         // the shown markers this frame
  std::array<KeptPosition, nuitrack::kJointCount> markerPlaces_;
  std::array<KeptBar, kBones> barPlaces_;
  bool hidden_ = false;  // every marker and bar hidden by HideAll
  // A pass that changed nothing, given the same inputs with the figure as it left it, would
  // again change nothing: it is skipped.
  int changes_ = 0;  // made by this pass
  bool lastPassIdle_ = false;
  PassInputs lastInputs_{};
  std::array<PassLeft, nuitrack::kJointCount + kBones> left_{};
};
