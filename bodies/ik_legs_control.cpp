/*
 * Runs the gait as a chain of coroutines: each Step raises its foot, starts the other foot's Step
 * at the top, then lowers its own. The chain goes on by itself after Start launches the left foot,
 * and it breaks when a step finds its target or the body gone.
 */
#include "bodies/ik_legs_control.h"

#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

void IKLegsControl::Start() {
  // Written as a negation so that NaN is refused too; Step divides by this value.
  if (!(LegUpTime > 0)) {
    Debug::LogError("IKLegsControl on " + name() + ": LegUpTime must be positive, not " +
                    Fmt::Float(LegUpTime) + "; the feet stay still");
    return;
  }
  initLeft = left->position();
  initRight = right->position();
  deltaRight = body->position() - initRight;
  deltaLeft = body->position() - initLeft;
  StartCoroutine(LeftStep(LegUpTime));
}

Routine IKLegsControl::LeftStep(float halftime) {
  return Step(left, deltaLeft, initLeft, halftime, true);
}

Routine IKLegsControl::RightStep(float halftime) {
  return Step(right, deltaRight, initRight, halftime, false);
}

Routine IKLegsControl::Step(Transform* foot, Vector3 delta, Vector3 init, float halftime,
                            bool leftFoot) {
  Ref<Transform> target = foot;
  for (float elapsed = 0; elapsed < halftime; elapsed += Time::deltaTime()) {
    if (!target || !body) co_return;
    // With 0.02 s frames and a 0.2 s half step each frame adds 0.06, about 0.6 over ten frames.
    Follow(target, delta, Time::deltaTime() * kLift / halftime);
    co_await WaitForSeconds(Time::deltaTime());
  }
  StartCoroutine(leftFoot ? RightStep(halftime) : LeftStep(halftime));
  for (float elapsed = 0; elapsed < halftime; elapsed += Time::deltaTime()) {
    if (!target || !body) co_return;
    Follow(target, delta, -Time::deltaTime() * kLift / halftime);
    co_await WaitForSeconds(Time::deltaTime());
  }
  if (!target || !body) co_return;
  Vector3 p = target->position();
  // Uneven frame times make the rise and the fall differ slightly, so the height is set outright
  // and no error builds up over the steps.
  target->SetPosition({body->position().x - delta.x, init.y, p.z});
}

void IKLegsControl::Follow(Transform* foot, const Vector3& delta, float rise) {
  Vector3 p = foot->position();
  foot->SetPosition({body->position().x - delta.x, p.y + rise, p.z});
}
