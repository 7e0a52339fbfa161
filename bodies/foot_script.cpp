/*
 * Samples one leg joint per physics step into a ring buffer and blends the ring's span into a
 * running movement vector, which the speed and direction getters read. Start must size the ring
 * before the first step, because the step takes its indices modulo the ring length. Following the
 * pivot is separate from the sampling and goes on without a tracked user.
 */
#include "bodies/foot_script.h"

#include <algorithm>

#include "bodies/attack_angle_source.h"
#include "bodies/joy_stick.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_utils.h"

using nuitrack::JointType;

namespace {
constexpr float kMinConfidence = 0.5f;
const Vector3 kBelowPivot{0, 0.1f, 0};
}  // namespace

float FootScript::FootSpeed() {
  const float speed = Vec3::Magnitude(instantVelocityVector);
  logLine_.assign("speed foot ").append(Fmt::Float(speed));  // kept: a kick allocates nothing
  Debug::Log(logLine_);
  return speed;
}

Vector3 FootScript::MoveVector() const {
  if (AttackAngleSource* attack = FindObjectOfType<AttackAngleSource>())
    return attack->Angle() * instantVelocityVector;
  return instantVelocityVector;
}

void FootScript::Start() {
  // Knee objects stay out of these references, so JoyStick measures its circle against the feet
  // alone.
  if (!isKnee) (isRightLeg ? JoyStick::rightFoot : JoyStick::leftFoot) = transform();
  col = GetComponent<Collider>();
  FootPosition.assign(static_cast<size_t>(std::max(1, NumberOfFrames)), Vec3::zero);
  NumberOfFrames = static_cast<int>(FootPosition.size());
  index = 0;
  correct = Vec3::zero;
}

void FootScript::FixedUpdate() {
  const Vector3 centre = JoyStick::JoyStickCenter();
  correct = {centre.x, correct.y, centre.z};
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  if (CurrentUserTracker::CurrentUser() != 0 && skeleton) {
    if (col) col->SetEnabled(true);
    const JointType knee = isRightLeg ? JointType::RightKnee : JointType::LeftKnee;
    const JointType ankle = isRightLeg ? JointType::RightAnkle : JointType::LeftAnkle;
    const nuitrack::Joint& a = skeleton->GetJoint(isKnee ? knee : ankle);
    const nuitrack::Joint& b = skeleton->GetJoint(isKnee ? ankle : knee);
    const Vector3 p =
        TPoseCalibration::SensorOrientation() * (NuitrackUtils::ToVector3(a) * 0.001f) + correct;
    // A doubtful joint leaves the ring and the vector as they were, so the last movement stays
    // readable.
    if (a.Confidence >= kMinConfidence && b.Confidence >= kMinConfidence) {
      // `index` is the slot about to be overwritten, the oldest sample; with 5 slots and `index` 0
      // the newest is slot 4. Both are read before `p` is stored, so `p` first counts in the next
      // step. A steady difference d builds up to 2d at the default factor of 0.5.
      const int newest = (index + NumberOfFrames - 1) % NumberOfFrames;
      instantVelocityVector = instantVelocityFactor * instantVelocityVector +
                              (FootPosition[index] - FootPosition[newest]);
      FootPosition[index] = p;
      index = (index + 1) % NumberOfFrames;
    }
  }
  if (!footPivot) return;
  // A 0.02 s step gives 40, capped at 1, so the object lands on its target at once; only steps
  // under 0.5 ms would ease towards it.
  const float t = std::min(1.f, Time::fixedDeltaTime() * 2000.f);
  place_.Set(transform(),
             Vec3::LerpUnclamped(transform()->position(), footPivot->position() - kBelowPivot, t));
}

void FootScript::OnTriggerEnter(Collider* other) {
  if (other) Debug::Log(other->gameObject()->name);
}

void FootScript::OnCollisionEnter(const Collision& c) {
  if (c.gameObject) Debug::Log(c.gameObject->name);
}
