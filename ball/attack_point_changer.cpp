/*
 * Each call of ChangePosition first settles the counters in PositionIncr, then hands one index to
 * PlaceBall, TurnPlayer and SwitchDropper, so ball, player and dropper agree on the point.
 * PositionNumber counts points in both phases, while the index stays 0 in the second. Awake and
 * Start must have run first, because they size and fill the tables that the index reads.
 */
#include "ball/attack_point_changer.h"

#include <algorithm>

#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/round_finale.h"
#include "ball/score_manager.h"
#include "bodies/rigged_avatar.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"

void AttackPointChanger::Awake() {
  rot = {0, 30, -30, -57, 57};
  ballDropper.assign(kPoints, nullptr);
}

void AttackPointChanger::Start() {
  score = FindObjectOfType<ScoreManager>();
  if (wallGuys) wallGuys->SetActive(false);
  for (auto& point : SpawnPoints)
    if (point)
      if (auto* marker = point->gameObject()->GetComponentInChildren<MeshRenderer>(true))
        marker->SetEnabled(false);
  for (int i = 0; i < kPoints && i < static_cast<int>(SpawnPoints.size()); ++i) {
    Transform* point = SpawnPoints[i];
    // A point without a second child keeps its null entry, which is why every use of ballDropper
    // tests it.
    if (!point || point->childCount() < 2) continue;
    ballDropper[i] = point->GetChild(1)->gameObject();
    ballDropper[i]->SetActive(false);
  }
  if (ballDropper[0]) ballDropper[0]->SetActive(true);
}

void AttackPointChanger::PositionIncr(bool goal) {
  if (!goal) {
    ballCount += 1;
    // A goal skips this count and moves on at once. With ballsInRound 3, two misses return here
    // and the third falls through.
    if (ballCount != ballsInRound) return;
  }
  ballCount = 0;
  PositionNumber += 1;
  if (score) score->Point(goal);
}

void AttackPointChanger::ChangePosition(bool goal) {
  PositionIncr(goal);
  // Taken before the bounds check, so it can be one past the end. With five points, a goal at
  // PositionNumber 4 gives 5, and the phase change below must set index back to 0.
  int index = num();
  if (PositionNumber >= static_cast<int>(SpawnPoints.size())) {
    if (EnableRotationOfPlaces) {
      Debug::Log("GUYS!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!1");
      if (wallGuys) wallGuys->SetActive(true);
      EnableRotationOfPlaces = false;
      PositionNumber = 0;
      index = 0;
    } else {
      EndRound();
      return;
    }
  }
  PlaceBall(index);
  TurnPlayer(index);
  if (NOVICOVR) SwitchDropper(index);
}

void AttackPointChanger::EndRound() {
  EnableRotationOfPlaces = true;
  if (wallGuys) wallGuys->SetActive(false);
  if (auto* finale = FindObjectOfType<RoundFinale>()) finale->Final();
  PositionNumber = 0;
}

void AttackPointChanger::PlaceBall(int index) {
  Vector3 p = SpawnPoints[index]->position();
  Vector3 u = Vec3::Normalized(p - GatePoint->position());
  // Steps back from the point towards the gate: with the point at z 10 and the gate at z 0, the
  // ball goes to z 9.6.
  Vector3 n = p - u * 0.4f;
  if (!Ball) return;
  Ball->initPosition = {n.x, Ball->initPosition.y, n.z};
  if (NOVICOVR) {
    Vector3 b = Ball->transform()->position();
    Ball->transform()->SetPosition({n.x, b.y, n.z});
  } else {
    StartCoroutine(LateTransform(n));
  }
}

void AttackPointChanger::TurnPlayer(int index) {
  Vector3 p = SpawnPoints[index]->position();
  float yaw = rot[index];
  if (BodyRotationElement) {
    // The body is turned half round relative to the head: point 1 gives 210 degrees here and 30
    // for the head. This must precede the torso correction, which reads the new rotation.
    BodyRotationElement->SetLocalRotation(Quat::Euler(0, yaw + 180, 0));
    if (Player)
      Player->TorsoCorrection = p - BodyRotationElement->localRotation() * Player->torsoPositon;
  }
  if (!NOVICOVR && HeadRotation) HeadRotation->SetRotation(Quat::Euler(0, yaw, 0));
  if (AnimationGoalKeeper) AnimationGoalKeeper->SetRotation(Quat::Euler(0, yaw, 0));
}

void AttackPointChanger::SwitchDropper(int index) {
  // Wraps round, so index 0 switches off dropper 4.
  int previous = index == 0 ? kPoints - 1 : index - 1;
  if (ballDropper[previous]) ballDropper[previous]->SetActive(false);
  if (ballDropper[index]) ballDropper[index]->SetActive(true);
  StartCoroutine(PrepareToDrop(false));
}

Quaternion AttackPointChanger::Angle() {
  return Quat::AngleAxis(rot[static_cast<size_t>(std::max(0, num()))], Vec3::up);
}

Routine AttackPointChanger::PrepareToDrop(bool goal) {
  (void)goal;
  if (BallDropScript* drop = FindObjectOfType<BallDropScript>()) drop->DropBall();
  co_await WaitForSeconds(2.f);
}

Routine AttackPointChanger::LateTransform(Vector3 newball) {
  co_await WaitForSeconds(0.2f);
  // The ball may have been destroyed during the wait.
  if (!Ball) co_return;
  Vector3 b = Ball->transform()->position();
  Ball->transform()->SetPosition({newball.x, b.y, newball.z});
}
