// Builds the player's physical body and keeps it on the tracked skeleton: a marker per tracked
// joint and a bar per bone (markers moved through their rigid bodies with smoothing and a speed
// limit), the foot, knee and shin objects of the legs, and its own object (the head rig) kept
// above the tracked neck by a head offset turned with the headset camera.
//
// Physics tick, main thread. The templates, camTr and the four leg pivots are set by the scene
// before start. The head marker tracks the head joint (S · J(Head) + correct).
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/kept_pose.h"

class Rigidbody;

class HeadSkeletonMover : public Behaviour {
 public:
  inline static const std::string HandTag = "Hands";

  // --- scene settings ----------------------------------------------------------------------
  float lerpFactor = 1.f;
  float maxJointSpeed = 5.f;  // metres per second
  Prefab jointPrefab;         // every marker except the head
  Prefab headJointPrefab;     // the head marker
  Prefab connectionPrefab;    // every bar (a shape along local +z from 0 to 1)
  float neckHeadDistance = 0.15f;
  Ref<Transform> camTr;  // the headset camera
  Prefab footPrefab;     // carries FootScript (feet and knees)
  Prefab shinPrefab;     // carries ShinScript
  // What the foot objects follow (the avatar's ankles and knees); set on the clones.
  Ref<Transform> leftFootPivot, rightFootPivot, leftKneePivot, rightKneePivot;

  // --- state -------------------------------------------------------------------------------
  Vector3 correct{0, 0, 0};
  std::vector<nuitrack::JointType> availableJoints;
  std::map<nuitrack::JointType, Ref<GameObject>> joints;
  std::vector<std::pair<nuitrack::JointType, nuitrack::JointType>> jointConnections;
  std::array<Ref<GameObject>, 14> connections;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  // A marker and its body, found once when the markers are made.
  struct Marker {
    Ref<GameObject> object;
    Ref<Rigidbody> body;
  };
  Vector3 BodyPosition(const Marker& m) const;
  void CreateLegs();
  void CreateMarkers();
  void MoveMarkers(const nuitrack::Skeleton& skeleton, float dt);
  void UpdateBars();
  void PlaceHead(const nuitrack::Skeleton& skeleton);
  void HideAll();
  Vector3 Target(nuitrack::JointType t, const nuitrack::Skeleton& skeleton) const;

  std::array<Marker, nuitrack::kJointCount> markers_;    // by joint type
  std::array<Vector3, nuitrack::kJointCount> placed_{};  // where the bars' ends are this tick
  std::array<KeptBar, 14> barPlaces_;
  KeptPosition headPlace_;
};
