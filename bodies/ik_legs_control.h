// An endless stepping gait for two foot targets that follow a body sideways: the left target
// rises 0.6 over `LegUpTime` seconds, and as it starts down the right one starts up, and so on.
// Each target keeps its starting x offset from `body`, its own z, and lands at its starting
// height. The figure's foot IK goals follow the targets.
//
// `LegUpTime` must be positive: a non-positive value is refused at start with an error in the
// log, and the feet then stay where they are. `left`, `right` and `body` are borrowed and
// required.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class IKLegsControl : public Behaviour {
 public:
  static constexpr float kLift = 0.6f;

  // --- scene values --------------------------------------------------------------------
  Ref<Transform> left, right, body;
  float LegUpTime = 0.2f;  // seconds to lift a foot, and again to lower it

  // --- state -----------------------------------------------------------------------------
  Vector3 initLeft{0.f}, initRight{0.f};
  Vector3 deltaLeft{0.f}, deltaRight{0.f};  // body minus target, at start

  void Start() override;
  Routine LeftStep(float halftime);
  Routine RightStep(float halftime);

 private:
  // Lifts and lowers one target; `other` starts at the top of the step.
  Routine Step(Transform* foot, Vector3 delta, Vector3 init, float halftime, bool leftFoot);
  void Follow(Transform* foot, const Vector3& delta, float rise);
};
