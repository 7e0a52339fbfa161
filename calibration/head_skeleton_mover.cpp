#include "calibration/head_skeleton_mover.h"

#include "bodies/foot_script.h"
#include "bodies/joy_stick.h"
#include "bodies/shin_script.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/nuitrack_utils.h"

using nuitrack::JointType;
using J = nuitrack::JointType;

namespace {

constexpr float kMinConfidence = 0.5f;
const Color kHandColor{0.75f, 0, 0, 1};

void SetActiveIfChanged(GameObject* go, bool on) {
  if (go->activeSelf() != on) go->SetActive(on);
}

int Index(JointType t) { return static_cast<int>(t); }

}  // namespace

// Takes the body's position where there is one, since MoveMarkers moves such markers through the
// body and not the transform.
Vector3 HeadSkeletonMover::BodyPosition(const Marker& m) const {
  if (Rigidbody* rb = m.body) return rb->position();
  return m.object->transform()->position();
}

void HeadSkeletonMover::Awake() { NuitrackManager::Instance(); }

void HeadSkeletonMover::Start() {
  correct = Vec3::zero;
  availableJoints = {J::Head,       J::Torso,     J::LeftShoulder, J::RightShoulder, J::LeftElbow,
                     J::RightElbow, J::LeftWrist, J::RightWrist,   J::LeftHip,       J::RightHip,
                     J::LeftKnee,   J::RightKnee, J::LeftAnkle,    J::RightAnkle};
  // Bar i of connections belongs to pair i here, and each joint named is also in availableJoints;
  // otherwise its bars would find no marker and stay hidden.
  jointConnections = {{J::LeftWrist, J::LeftElbow},
                      {J::RightWrist, J::RightElbow},
                      {J::LeftShoulder, J::LeftElbow},
                      {J::RightShoulder, J::RightElbow},
                      {J::LeftShoulder, J::Torso},
                      {J::RightShoulder, J::Torso},
                      {J::LeftShoulder, J::RightShoulder},
                      {J::Torso, J::LeftHip},
                      {J::Torso, J::RightHip},
                      {J::LeftHip, J::RightHip},
                      {J::LeftKnee, J::LeftHip},
                      {J::RightKnee, J::RightHip},
                      {J::LeftKnee, J::LeftAnkle},
                      {J::RightKnee, J::RightAnkle}};
  for (auto& bar : connections) {
    bar = connectionPrefab.Instantiate(Vec3::zero, Quat::identity);
    bar->SetActive(false);
  }
  CreateLegs();
  CreateMarkers();
}

void HeadSkeletonMover::CreateLegs() {
  struct Leg {
    const char* name;
    bool right, knee;
    Transform* pivot;
  };
  // The order matters: feet first, then knees, left before right. The shin loop relies on it, so
  // side 1 joins made[1], the right foot, to made[3], the right knee.
  const Leg legs[] = {{"leftFoot", false, false, leftFootPivot},
                      {"rightFoot", true, false, rightFootPivot},
                      {"leftKnee", false, true, leftKneePivot},
                      {"rightKnee", true, true, rightKneePivot}};
  GameObject* made[4] = {};
  for (int i = 0; i < 4; ++i) {
    GameObject* go = footPrefab.Instantiate(Vec3::zero, Quat::identity);
    go->name = legs[i].name;
    if (FootScript* foot = go->GetComponent<FootScript>()) {
      foot->isRightLeg = legs[i].right;
      foot->isKnee = legs[i].knee;
      // A pivot that is not set leaves the prefab's own footPivot in place.
      if (legs[i].pivot) foot->footPivot = legs[i].pivot;
    }
    made[i] = go;
  }
  JoyStick::leftFoot = made[0]->transform();
  JoyStick::rightFoot = made[1]->transform();
  for (int side = 0; side < 2; ++side) {
    GameObject* shin = shinPrefab.Instantiate(Vec3::zero, Quat::identity);
    if (ShinScript* s = shin->GetComponent<ShinScript>()) {
      // ShinScript does nothing until both ends are set.
      s->Foot = made[side];
      s->Knee = made[2 + side];
    }
  }
}

void HeadSkeletonMover::CreateMarkers() {
  for (JointType t : availableJoints) {
    // Only the head has its own prefab; the other joints share one.
    const Prefab& prefab = t == J::Head ? headJointPrefab : jointPrefab;
    GameObject* marker = prefab.Instantiate(Vec3::zero, Quat::identity);
    marker->SetActive(false);
    if (t == J::LeftWrist || t == J::RightWrist) {
      if (auto* r = marker->GetComponentInChildren<MeshRenderer>(true))
        r->material()->SetColor(kHandColor);
      marker->tag = HandTag;
    }
    joints[t] = marker;
    // The body is looked up once here, so the physics step needs no component search; it is null
    // for a prefab without one.
    markers_[Index(t)] = {marker, marker->GetComponent<Rigidbody>()};
  }
}

void HeadSkeletonMover::FixedUpdate() {
  const Vector3 centre = JoyStick::JoyStickCenter();
  // The offset follows the joystick centre horizontally, while its height carries over from the
  // step before.
  correct = {centre.x, correct.y, centre.z};
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  // User 0 means nobody is tracked. Feet, knees and shins are not covered by HideAll.
  if (CurrentUserTracker::CurrentUser() == 0 || !skeleton) {
    HideAll();
    return;
  }
  MoveMarkers(*skeleton, Time::fixedDeltaTime());
  UpdateBars();
  PlaceHead(*skeleton);
}

void HeadSkeletonMover::HideAll() {
  for (auto& [type, marker] : joints)
    if (marker) SetActiveIfChanged(marker, false);
  for (auto& bar : connections)
    if (bar) SetActiveIfChanged(bar, false);
}

// Scales millimetres to metres, levels the sensor tilt, then adds the offset. With no tilt and an
// offset of (1, 0, 0), a joint at (0, 1000, 2000) lands at (1, 1, 2).
Vector3 HeadSkeletonMover::Target(JointType t, const nuitrack::Skeleton& skeleton) const {
  return TPoseCalibration::SensorOrientation() *
             (0.001f * NuitrackUtils::ToVector3(skeleton.GetJoint(t))) +
         correct;
}

void HeadSkeletonMover::MoveMarkers(const nuitrack::Skeleton& skeleton, float dt) {
  const float maxStep = maxJointSpeed * dt;
  for (JointType t : availableJoints) {
    const Marker& m = markers_[Index(t)];
    GameObject* marker = m.object;
    if (!marker) continue;
    if (skeleton.GetJoint(t).Confidence > kMinConfidence) {
      const Vector3 p = Target(t, skeleton);
      const Vector3 c = BodyPosition(m);
      const Vector3 l = c + (p - c) * lerpFactor;
      // Smoothing applies up to a speed limit. With a gap of 1, lerpFactor 0.5 and maxStep 0.1,
      // the smoothed step of 0.5 is too long, so the marker moves 0.1 straight towards the target.
      const Vector3 next = Vec3::Distance(l, c) > maxStep ? Vec3::MoveTowards(c, p, maxStep) : l;
      // Shown before the test below, because activeInHierarchy would be false for a marker that is
      // still hidden. A marker under an inactive parent is moved through its transform.
      SetActiveIfChanged(marker, true);
      if (Rigidbody* rb = m.body; rb && marker->activeInHierarchy())
        rb->MovePosition(next);
      else
        marker->transform()->SetPosition(next);
    } else if (t != J::Head) {
      SetActiveIfChanged(marker, false);
    }
  }
}

// Each shown marker's position is read once; the bars only move themselves.
void HeadSkeletonMover::UpdateBars() {
  for (JointType t : availableJoints) {
    const Marker& m = markers_[Index(t)];
    // Hidden markers keep an old entry in placed_, which is harmless because a bar reads it only
    // when both of its ends are shown.
    if (GameObject* marker = m.object; marker && marker->activeSelf())
      placed_[Index(t)] = BodyPosition(m);
  }
  for (size_t i = 0; i < jointConnections.size(); ++i) {
    GameObject* bar = connections[i];
    if (!bar) continue;
    const auto [ja, jb] = jointConnections[i];
    GameObject* a = markers_[Index(ja)].object;
    GameObject* b = markers_[Index(jb)].object;
    if (!a || !b || !a->activeSelf() || !b->activeSelf()) {
      SetActiveIfChanged(bar, false);
      continue;
    }
    const Vector3 from = placed_[Index(ja)];
    const Vector3 d = placed_[Index(jb)] - from;
    const float length = Vec3::Magnitude(d);
    // Ends this close give no reliable direction for LookRotation.
    if (length <= 0.01f) {
      SetActiveIfChanged(bar, false);
      continue;
    }
    Transform* t = bar->transform();
    // Skips the transform writes when the bar already holds this pose. Remember must get the same
    // pair that was written, or later comparisons would be wrong.
    if (!barPlaces_[i].Holds(t, {from, d})) {
      t->SetPosition(from);
      t->SetRotation(Quat::LookRotation(d, Vec3::up));
      const Vector3 s = t->localScale();
      // Only z carries the length; x and y keep the thickness of the prefab.
      t->SetLocalScale({s.x, s.y, length});
      barPlaces_[i].Remember(t, {from, d});
    }
    SetActiveIfChanged(bar, true);
  }
}

void HeadSkeletonMover::PlaceHead(const nuitrack::Skeleton& skeleton) {
  const Quaternion r = camTr ? camTr->rotation() : Quat::identity;
  // The neck has no marker, so its target is used directly, without smoothing, speed limit or
  // confidence test.
  const Vector3 n = Target(J::Neck, skeleton);
  // The offset turns with the camera: looking level it points up, and pitched down by 90 degrees
  // it points forward.
  headPlace_.Set(transform(), n + r * Vector3{0, neckHeadDistance, 0});
  const Marker& m = markers_[Index(J::Head)];
  GameObject* head = m.object;
  if (!head) return;
  // Only the rotation is set here; the head marker's position was already handled by MoveMarkers.
  if (Rigidbody* rb = m.body; rb && head->activeInHierarchy())
    rb->MoveRotation(r);
  else
    head->transform()->SetRotation(r);
}
