/*
 * Each throw is a coroutine that pins a ball at the dropper as a kinematic body, waits, then frees
 * it with LaunchVelocity. The velocity is worked out at release, so it aims at where the head is
 * then. Drop throws whatever `ball` refers to, while DropFake keeps its own reference.
 */
#include "ball/ball_drop_script.h"

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

Vector3 BallDropScript::HeaderVelocity(const Vector3& D, const Vector3& H, float T, float g) {
  // Solves dy = v * T + g * T * T / 2 for v, so T must not be 0. A rise of 0.7 in 1 s at g = -9.81
  // needs 0.8 + 4.905 = 5.705 upwards.
  return {(H.x - D.x) / T, (H.y + 0.1f + T * (T * g) * -0.5f - D.y) / T, (H.z - 0.15f - D.z) / T};
}

void BallDropScript::Start() { ball = GameObject::Find("Ball"); }

void BallDropScript::OnDestroy() { EyePushButton.Clear(); }

Vector3 BallDropScript::LaunchVelocity() const {
  Vector3 h = Head ? Head->position() : transform()->position();
  return HeaderVelocity(transform()->position(), h, flyingTime, Physics::gravity().y);
}

void BallDropScript::DropBall() { StartCoroutine(Drop()); }

void BallDropScript::DropBall(float xLocation) {
  Engine::Current().FindObjectsOfType(balls_);
  for (BallManager* old : balls_) Destroy(old->gameObject());
  Vector3 p = transform()->position();
  transform()->SetPosition({xLocation, p.y, p.z});
  if (!ballTemplate) return;
  GameObject* b = ballTemplate.Instantiate(transform()->position(), Quat::identity);
  // Set before Drop starts, since Drop reads this field after its first wait.
  ball = b;
  if (BallManager* bm = b->GetComponent<BallManager>()) {
    bm->SetEnabled(true);
    bm->canBeTriggeredByGoalkeeper = false;
    bm->canTriggerRotate = false;
    bm->player = player;
    bm->grass = grass;
    bm->CenterOfGate = gate;
  }
  // Counted from creation; the throw comes about 1.23 s later.
  Destroy(b, 12.f);
  StartCoroutine(Drop());
  EyePushButton.Raise();
}

void BallDropScript::DropBall(GameObject* fakeBall) { StartCoroutine(DropFake(fakeBall)); }

Routine BallDropScript::Drop() {
  co_await WaitForSeconds(0.03f);
  if (!ball) co_return;
  ball->transform()->SetPositionAndRotation(transform()->position(), Quat::identity);
  if (auto* body = ball->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  co_await WaitForSeconds(1.2f);
  if (!ball) co_return;
  if (auto* body = ball->GetComponent<Rigidbody>()) {
    body->SetIsKinematic(false);
    body->ResetInertiaTensor();
    body->SetVelocity(LaunchVelocity());
  }
}

Routine BallDropScript::DropFake(Ref<GameObject> fakeBall) {
  co_await WaitForSeconds(0.03f);
  if (!fakeBall) co_return;
  Rigidbody* body = fakeBall->GetComponent<Rigidbody>();
  if (body) body->SetIsKinematic(true);
  fakeBall->transform()->SetPositionAndRotation(transform()->position(), Quat::identity);
  co_await WaitForSeconds(2.2f);
  if (!fakeBall) co_return;
  // Fetched again because the body may have gone during the wait.
  body = fakeBall->GetComponent<Rigidbody>();
  if (body) {
    body->SetIsKinematic(false);
    body->SetVelocity(LaunchVelocity());
  }
  // This timer starts at the launch, not when the ball was handed over.
  Destroy(fakeBall.get(), 10.f);
}
