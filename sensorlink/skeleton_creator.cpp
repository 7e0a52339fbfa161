/*
 * Start clones hidden markers and bars from the templates, and each Update then poses them from
 * one skeleton of the newest frame. MoveJoints must run before PlaceBones, because the bars are
 * stretched between the markers' final positions, not between the raw joints. Both count their
 * modifications in changes_, and RememberPass keeps that result with the inputs, so that
 * PassWouldChangeNothing can skip a pass that would repeat an idle one.
 */
#include "sensorlink/skeleton_creator.h"

#include <cstring>
#include <exception>
#include <string>

#include "calibration/head_skeleton_mover.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/render/renderer.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/nuitrack_utils.h"
#include "sensorlink/skeleton_creator_controller.h"

using nuitrack::JointType;

namespace {

// Scales the runtime's millimetres to scene metres: a joint 1500 mm away lies at 1.5.
Vector3 Metres(const nuitrack::Skeleton& s, JointType t) {
  return NuitrackUtils::ToVector3(s.GetJoint(t)) * 0.001f;
}

GameObject* Clone(const Prefab& p, const std::string& name, Transform* parent) {
  GameObject* go = p.Instantiate(Vec3::zero, Quat::identity, parent);
  go->name = name;
  go->SetActive(false);
  return go;
}

// Both say whether they changed anything.
bool Hide(GameObject* go) {
  if (!go || !go->activeSelf()) return false;
  go->SetActive(false);
  return true;
}

bool Show(GameObject* go) {
  if (!go || go->activeSelf()) return false;
  go->SetActive(true);
  return true;
}

int Index(JointType t) { return static_cast<int>(t); }

// Gives null for a missing object or an index past the last child, so callers can skip a bar that
// lacks the part.
GameObject* Child(GameObject* go, int i) {
  if (!go) return nullptr;
  const auto& children = go->transform()->children();
  return i < static_cast<int>(children.size()) ? children[i]->gameObject() : nullptr;
}

}  // namespace

void SkeletonCreator::Awake() {
  try {
    NuitrackManager::Instance();
  } catch (const std::exception&) {
    Debug::Log("Nuitrack not found");
    // Without the sensor manager the head mover on this object is disabled; the exception goes no
    // further.
    if (auto* mover = GetComponent<HeadSkeletonMover>()) mover->SetEnabled(false);
  }
}

void SkeletonCreator::Start() {
  Transform* parent = transform()->parent();
  // Read once: a parent that moves later does not shift the offset used for the figure.
  skeletonsPlace = parent ? parent->position() : Vec3::zero;
  controller_ = FindObjectOfType<SkeletonCreatorController>();
  for (int i = 0; i < kBones; ++i)
    connections[i] = Clone(connectionTemplate, "bone" + std::to_string(i), transform());
  for (JointType t : availableJoints) {
    const Prefab& p = t == JointType::Head ? headJointTemplate : jointTemplate;
    GameObject* marker = Clone(p, "joint" + std::to_string(static_cast<int>(t)), transform());
    if (t == JointType::LeftWrist || t == JointType::RightWrist)
      if (auto* r = marker->GetComponentInChildren<Renderer>(true))
        r->material()->SetColor(kWristColor);
    joints[t] = marker;
    markers_[Index(t)] = marker;
  }
}

void SkeletonCreator::Update() {
  const nuitrack::SkeletonData* frame = NuitrackManager::SkeletonData();
  if (!frame) return;
  if (!isActive) {
    HideAll();
    return;
  }
  // An index past the frame's users would read beyond Skeletons; number 2, for instance, needs at
  // least three users.
  if (SkeletonNumber >= frame->NumUsers()) return;
  localScel = &frame->Skeletons[SkeletonNumber];
  const int current = CurrentUserTracker::CurrentUser();
  // The bars are recoloured only when the figure becomes or stops being the followed user's, not
  // on each tick.
  if (!isMainUser && localScel->ID == current) {
    isMainUser = true;
    Colour(kMainColor);
  } else if (isMainUser && localScel->ID != current) {
    isMainUser = false;
    Colour(kOtherColor);
  }
  ShowOcclusion(controller_ && controller_->mainOclus && isMainUser);
  // The freeze comes after the colour and occlusion steps, so a frozen figure still updates those
  // and only its pose stands still.
  if (controller_ && controller_->mainFreezed && isMainUser) return;
  PassInputs in;
  in.joints = localScel->Joints;
  in.tilt = TPoseCalibration::SensorOrientation();
  in.place = skeletonsPlace;
  in.dt = Time::deltaTime();
  in.lerp = lerpFactor;
  in.maxSpeed = maxJointSpeed;
  if (PassWouldChangeNothing(in)) return;
  changes_ = 0;
  MoveJoints(*localScel, in.dt);
  PlaceBones();
  RememberPass(in);
}

bool SkeletonCreator::PassWouldChangeNothing(const PassInputs& in) {
  // Compared bytewise: no padding in between.
  static_assert(sizeof(PassInputs) ==
                sizeof(in.joints) + sizeof(Quaternion) + sizeof(Vector3) + 3 * sizeof(float));
  static_assert(sizeof(nuitrack::Joint) == sizeof(int) + 16 * sizeof(float));
  // Equal inputs alone are not enough. With a lerpFactor of 0.5 a marker covers half the remaining
  // way per pass, so the same joints still move it; only a pass that made no change proves that
  // the figure has settled.
  if (!lastPassIdle_ || std::memcmp(&in, &lastInputs_, sizeof in) != 0) return false;
  size_t k = 0;
  auto same = [&](GameObject* go) {
    // Entries are matched by order alone: markers in availableJoints order, then bars, exactly as
    // RememberPass writes them. Changing one loop means changing the other. A differing version or
    // active flag shows that something else touched the object, and forces a full pass.
    const PassLeft& was = left_[k++];
    return go == was.object && (!go || (go->transform()->worldVersion() == was.version &&
                                        go->activeSelf() == was.active));
  };
  for (JointType t : availableJoints)
    if (!same(markers_[Index(t)])) return false;
  for (auto& bar : connections)
    if (!same(bar)) return false;
  return true;
}

// Must run after both steps of the pass, so that the recorded versions and active flags include
// the pass's own changes.
void SkeletonCreator::RememberPass(const PassInputs& in) {
  lastPassIdle_ = changes_ == 0;
  lastInputs_ = in;
  size_t k = 0;
  auto keep = [&](GameObject* go) {
    left_[k++] = go ? PassLeft{go, go->transform()->worldVersion(), go->activeSelf()} : PassLeft{};
  };
  for (JointType t : availableJoints) keep(markers_[Index(t)]);
  for (auto& bar : connections) keep(bar);
}

// Only this figure shows its markers and bars, so once hidden they stay so until it moves them.
void SkeletonCreator::HideAll() {
  // The remembered pass is left as it is: anything hidden here no longer matches its recorded
  // active flag, so the next active tick runs in full and shows it again.
  if (hidden_) return;
  for (JointType t : availableJoints) Hide(markers_[Index(t)]);
  for (auto& bar : connections) Hide(bar);
  hidden_ = true;
}

// The bar's own shape: the first renderer below it (the occlusion marker keeps its colour).
void SkeletonCreator::Colour(const Color& c) {
  for (auto& bar : connections)
    if (GameObject* shape = Child(bar, 0))
      if (auto* r = shape->GetComponentInChildren<Renderer>(true)) r->material()->SetColor(c);
}

void SkeletonCreator::ShowOcclusion(bool on) {
  if (on == isOclus) return;
  isOclus = on;
  for (auto& bar : connections)
    if (GameObject* marker = Child(bar, 1)) marker->SetActive(on);
}

// The head comes from the neck line: above the collar along the torso-to-collar direction by
// the head's height over the collar.
Vector3 SkeletonCreator::Target(JointType t, const nuitrack::Skeleton& s) const {
  const Quaternion tilt = TPoseCalibration::SensorOrientation();
  if (t != JointType::Head) return tilt * Metres(s, t);
  const Vector3 c = Metres(s, JointType::LeftCollar);
  const Vector3 d = Vec3::Normalized(c - Metres(s, JointType::Torso));
  const float h = Metres(s, JointType::Head).y;
  // The height difference is used as a length along the neck line. With the collar at height 1.4,
  // the head at 1.6 and a leaning direction of (0.6, 0.8, 0), the head lands 0.2 from the collar:
  // 0.12 sideways and 0.16 up. The tilt is applied last, since the heights are compared in the
  // sensor's own axes.
  return tilt * (c + (h - c.y) * d);
}

void SkeletonCreator::MoveJoints(const nuitrack::Skeleton& s, float dt) {
  hidden_ = false;
  for (JointType t : availableJoints) {
    GameObject* marker = markers_[Index(t)];
    if (!marker) continue;
    if (s.GetJoint(t).Confidence > 0.5f) {
      // Taken relative to skeletonsPlace because Target knows nothing of that offset; it is added
      // back when the marker is placed.
      const Vector3 p = marker->transform()->position() - skeletonsPlace;
      Vector3 q = Vec3::Lerp(p, Target(t, s), lerpFactor);
      // Caps the step by speed: at 2 m/s and a 0.02 s tick a marker moves at most 0.04 m, however
      // far the blended target lies. The default limit is too high to matter.
      if (Vec3::Distance(p, q) > maxJointSpeed * dt)
        q = Vec3::MoveTowards(p, q, maxJointSpeed * dt);
      changes_ += markerPlaces_[Index(t)].Set(marker->transform(), q + skeletonsPlace);
      changes_ += Show(marker);
    } else if (t != JointType::Head) {
      // An unsure head is the exception: it is neither moved nor hidden, and stays as it was last
      // placed.
      changes_ += Hide(marker);
    }
  }
}

// Each shown marker's position is read once; the bars only move themselves.
void SkeletonCreator::PlaceBones() {
  // Hidden markers keep outdated entries in placed_, so the active check below has to come before
  // those entries are read.
  for (JointType t : availableJoints)
    if (GameObject* marker = markers_[Index(t)]; marker && marker->activeSelf())
      placed_[Index(t)] = marker->transform()->position();
  for (int i = 0; i < kBones; ++i) {
    GameObject* bar = connections[i];
    if (!bar) continue;
    const auto [ja, jb] = jointConnections[i];
    GameObject* a = markers_[Index(ja)];
    GameObject* b = markers_[Index(jb)];
    if (!a || !b || !a->activeSelf() || !b->activeSelf()) {
      changes_ += Hide(bar);
      continue;
    }
    const Vector3 from = placed_[Index(ja)];
    const Vector3 v = placed_[Index(jb)] - from;
    const float length = Vec3::Magnitude(v);
    // Ends within a centimetre of each other give no usable direction for the look rotation, so
    // the bar is hidden instead.
    if (length <= 0.01f) {
      changes_ += Hide(bar);
      continue;
    }
    Transform* tr = bar->transform();
    if (!barPlaces_[i].Holds(tr, {from, v})) {
      tr->SetPosition(from);
      tr->SetRotation(Quat::LookRotation(v));
      const Vector3 scale = tr->localScale();
      // The look rotation points the bar's z axis at the second joint, so only z takes the length;
      // x and y keep the template's thickness.
      tr->SetLocalScale({scale.x, scale.y, length});
      barPlaces_[i].Remember(tr, {from, v});
      ++changes_;
    }
    changes_ += Show(bar);
  }
}
