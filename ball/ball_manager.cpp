#include "ball/ball_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ball/attack_point_changer.h"
#include "ball/goal_celebration.h"
#include "ball/hunting_figure.h"
#include "ball/kick_sound_rotation.h"
#include "ball/new_ball_kick_control.h"
#include "ball/score_manager.h"
#include "ball/zombie_hit_part.h"
#include "bodies/foot_script.h"
#include "bodies/shin_script.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "sensorlink/game_mode_params.h"

namespace {
constexpr float kCountdownStep = 0.01f;  // per physics step, whatever the step length
constexpr float kMinKickSpeed = 0.45f;
constexpr float kMaxKickSpeed = 0.75f;
constexpr float kSolidKickSpeed = 9.f;  // the least a solid kick sends the ball at
// A foot or shin slower than this is not kicking: the ball put back under a resting foot
// stays on its spot. Over whole arcade rounds the strikes showed 0.40-1.15 (0.40-0.55 along
// the shin, the blend with the slower knee; 0.69-1.15 at the foot) and feet at rest below
// 0.07, nothing between.
constexpr float kStillFootSpeed = 0.2f;

// 0 for the weakest foot kick, 1 for the strongest.
float FootStrength(float clamped) {
  // A clamped speed of 0.6 gives 0.15 / 0.3 = 0.5.
  return (clamped - kMinKickSpeed) / (kMaxKickSpeed - kMinKickSpeed);
}

bool Tagged(const GameObject* o, const char* tag) { return o && o->CompareTag(tag); }

// The figure beside a keeper zone or body: the first one under the touched object's parent.
HuntingFigure* FigureBeside(const GameObject* touched) {
  const Transform* parent = touched->transform()->parent();
  const GameObject* root = parent ? parent->gameObject() : touched;
  return root->GetComponentInChildren<HuntingFigure>();
}
}  // namespace

void BallManager::Start() {
  Debug::Log("START !!!!!!!!! ballmanager");
  score = FindObjectOfType<ScoreManager>();
  initPosition = transform()->position();
  rb = GetComponent<Rigidbody>();
  // At 0.01 per step this is 400,000 steps, so a ball nobody has touched is not restarted for
  // being idle.
  freeTime = 4000;
  timeToRevive = ReviveTime;
}

void BallManager::FixedUpdate() {
  Vector3 away = transform()->position() - initPosition;
  away.y = 0;
  // Only horizontal distance counts, so a high ball is not out of play. A kinematic ball, such as
  // one held by a dropper, is left alone.
  if (!rb->isKinematic() && Vec3::Magnitude(away) > 30 && restart) {
    restart = false;
    StartCoroutine(CorRestart());
  }
  freeTime -= kCountdownStep;
  // While isKicked is false, timeToRevive is refilled each step and only freeTime can run out.
  if (isKicked)
    timeToRevive -= kCountdownStep;
  else
    timeToRevive = ReviveTime;
  if (restart && !rb->isKinematic() && (timeToRevive <= 0 || freeTime <= 0)) {
    restart = false;
    StartCoroutine(CorRestart());
    freeTime = 2;
  }
  if (debug) {
    Vector3 v = rb->velocity();
    Debug::Log(Fmt::Float(v.x) + "\n" + Fmt::Float(v.y) + "\n" + Fmt::Float(v.z));
    debug = false;
  }
}

// --- trigger contacts ---------------------------------------------------------------------

void BallManager::OnTriggerEnter(Collider* other) {
  GameObject* o = other->gameObject();
  if (Tagged(o, "ZombiePart")) {
    if (ZombieHitPart* part = o->GetComponent<ZombieHitPart>()) part->DealDamage(40);
    StartCoroutine(CorRestart(5.5f));
  }
  if (Tagged(o, "Respawn") && restart) {
    restart = false;
    ResetInertia();
    freeTime = 8;
    timeToRevive = 0.6f;
    EndKeeperHunts();
    StartCoroutine(CorRestart());
  }
  if (Tagged(o, "TeamMate")) ReturnImpulse(2, 4, 0.8f);
  if (Tagged(o, "GoalKeeperTrigger")) StartKeeperHunt(o);
  if (Tagged(o, "GoalKeeper")) {
    KeeperTouchEvent.Raise(false);
    canTriggerRotate = false;
    ReturnImpulse(3, 4.5f, 1.5f);
    if (HuntingFigure* figure = FigureBeside(o)) figure->EndHunting();
    if (score) score->ActionPointsUp(20);
  }
  if (Tagged(o, "Foot") && !isKicked) {
    if (!FootKick(o)) return;
  } else if (Tagged(o, "FootEdge") && !isKicked) {
    if (!ShinKick(o)) return;
  }
  timeToRevive = 5;
  if (Tagged(o, "Gate") && restart) Goal();
}

void BallManager::OnTriggerStay(Collider* other) {
  if (!Tagged(other->gameObject(), "RotationBallTrigger") || !canTriggerRotate || !CenterOfGate)
    return;
  // A small pull added for as long as the ball stays in the zone, mostly sideways and upwards. Ten
  // units off in x give an impulse of 10 * 0.0045 * 0.7 = 0.0315.
  Vector3 d = (CenterOfGate->position() - transform()->position()) * 0.0045f;
  rb->AddForce(Vec3::Scale(d, {0.7f, 0.6f, 0.12f}), ForceMode::Impulse);
}

float BallManager::TakeFirstTouch(GameObject* touched, float s) {
  if (!topObject) {
    topObject = touched;
    rb->SetVelocity(Vec3::zero);
  }
  return std::clamp(s, kMinKickSpeed, kMaxKickSpeed);
}

bool BallManager::KickApplies(GameObject* touched, float s) const {
  // The same object must beat the fastest speed so far, while a different one always applies.
  // After a foot kick at 0.6, that foot at 0.5 is ignored but a shin at 0.5 counts.
  return topspeed < s || topObject.get() != touched;
}

Vector3 BallManager::KickDirection(Vector3 k, float s) const {
  k.y *= Ymultiply;
  k = Vec3::Normalized(k);
  // Slower kicks get more lift: the least y is 0.2 at speed 0.75 and about 0.33 at 0.45. The
  // vector is not normalised again, so a lifted kick is slightly longer than 1.
  if (k.y < 0.15f / s) k.y = 0.15f / s;
  return k;
}

bool BallManager::PointsAtGoal(const Vector3& k) const {
  // Accepts directions less than 90 degrees from the line to the gate; a missing gate refuses them
  // all.
  return CenterOfGate && Vec3::Dot(k, CenterOfGate->position() - transform()->position()) > 0;
}

// The feet move in the sensor's frame jumps, so one strike often reaches the ball through the
// foot and the shin in the same physics step. Their forces would add up; the step keeps one
// force, that of its fastest kick.
void BallManager::PushKick(const Vector3& k, float s) {
  const long long step = Engine::Current().time().physicsStepCount;
  if (step == push_.step) {
    if (s <= push_.speed) return;
    rb->AddForceAtPosition(-push_.force, push_.point, ForceMode::Force);
  }
  push_ = {step, s, k * (s * SpeedMult), Vec3::Normalized(k + transform()->position())};
  // Every shot is contested: the keeper's zone wakes him again (a hunt disarms it, so that a
  // save's rebound does not wake him twice).
  canBeTriggeredByGoalkeeper = true;
  rb->SetIsKinematic(false);
  rb->SetVelocity(Vec3::zero);
  rb->ResetInertiaTensor();
  rb->AddForceAtPosition(push_.force, push_.point, ForceMode::Force);
}

bool BallManager::FootKick(GameObject* foot) {
  if (GameModeParams::NoSensor) return false;
  ActivateKeeperIk();
  FootScript* fs = foot->GetComponent<FootScript>();
  float s = fs->FootSpeed();
  Debug::Log(Fmt::Float(s) + " speed");
  if (s < kStillFootSpeed) return true;
  s = TakeFirstTouch(foot, s);
  if (KickApplies(foot, s)) {
    topspeed = s;
    topObject = foot;
    rb->SetVelocity(Vec3::zero);
    Vector3 k = KickDirection(-fs->MoveVector(), s);
    if (!PointsAtGoal(k)) return false;
    PushKick(k, s);
    Kicked(FootStrength(s));
    freeTime = 4;
    StartCoroutine(KickSpd());
  } else {
    ReportSpeed(score, false);
  }
  rb->SetFreezeRotation(false);
  return true;
}

bool BallManager::ShinKick(GameObject* shin) {
  if (GameModeParams::NoSensor) return false;
  ActivateKeeperIk();
  ShinScript* sh = shin->GetComponentInParent<ShinScript>();
  if (!sh || !sh->Knee || !sh->Foot) return true;
  Vector3 K = sh->Knee->transform()->position();
  Vector3 F = sh->Foot->transform()->position();
  Vector3 B = transform()->position();
  float kf = Vec3::SqrMagnitude(K - F);
  float alpha = kf * (Vec3::SqrMagnitude(B - F) - Vec3::SqrMagnitude(B - K) + kf) * 0.5f;
  FootScript* knee = sh->Knee->GetComponent<FootScript>();
  FootScript* foot = sh->Foot->GetComponent<FootScript>();
  float s = (1 - alpha) * knee->FootSpeed() + alpha * foot->FootSpeed();
  Debug::Log(Fmt::Float(s) + " speed");
  if (s < kStillFootSpeed) return true;
  s = TakeFirstTouch(shin, s);
  if (!KickApplies(shin, s)) return true;
  topspeed = s;
  topObject = shin;
  rb->SetVelocity(Vec3::zero);
  if (debug) Debug::Log("alpha = :   " + Fmt::Float(alpha));
  Vector3 k = KickDirection(-knee->MoveVector() * (1 - alpha) - foot->MoveVector() * alpha, s);
  if (!PointsAtGoal(k)) return false;
  Kicked(FootStrength(s));
  PushKick(k, s);
  freeTime = 4;
  StartCoroutine(KickSpd());
  rb->SetFreezeRotation(false);
  return true;
}

void BallManager::Goal() {
  // Cleared first, so that neither the countdowns nor the respawn zone can start a second restart
  // during the 6.5 s before this one.
  restart = false;
  GoalEvent.Raise();
  if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->ActionPointsUp(100);
  // Keeps a tenth of the speed, so a ball entering at 20 rolls on at 2.
  rb->SetVelocity(rb->velocity() * 0.1f);
  ResetInertia();
  freeTime = 9;
  timeToRevive = 9;
  if (GoalCelebration* display = FindObjectOfType<GoalCelebration>()) display->StartAnimation();
  StartCoroutine(CorRestart(5.5f));
}

// --- solid contacts -----------------------------------------------------------------------

void BallManager::OnCollisionEnter(const Collision& c) {
  GameObject* o = c.gameObject;
  if (Tagged(o, "ZombiePart")) {
    if (ZombieHitPart* part = o->GetComponent<ZombieHitPart>())
      part->DealDamage(40, transform()->position(), c.impulse);
    StartCoroutine(CorRestart(5.5f));
  }
  if (Tagged(o, "Shtanga")) {
    canTriggerRotate = false;
    rb->SetVelocity(rb->velocity() * 0.7f);
  }
  if (Tagged(o, "Net")) rb->SetVelocity(rb->velocity() * 0.05f);
  if (Tagged(o, "Head")) {
    canBeTriggeredByGoalkeeper = true;
    StartCoroutine(BallSpd());
    Vector3 v = rb->velocity();
    rb->SetVelocity({v.x * 2.5f, v.y * 1.4f, v.z * 2.5f});
    timeToRevive = 5;
    freeTime = 4;
  }
  if (Tagged(o, "GoalKeeper")) {
    KeeperTouchEvent.Raise(false);
    if (score) score->ActionPointsUp(5);
    canTriggerRotate = false;
    ReturnImpulse(3, 4.5f, 1.5f);
    EndKeeperHunts();
  }
  if (Tagged(o, "WallKeeper")) {
    KeeperTouchEvent.Raise(true);
    if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->ActionPointsUp(5);
    if (GameModeParams::arcadeMode) {
      canTriggerRotate = false;
      ReturnImpulse(3, 4.5f, 1.5f);
    }
  }
  if (!Tagged(o, "Finish")) freeTime = 4;
  if ((Tagged(o, "Foot") || Tagged(o, "FootEdge")) && !GameModeParams::NoSensor) SolidKick();
}

void BallManager::SolidKick() {
  rb->SetIsKinematic(false);
  rb->SetFreezeRotation(false);
  canBeTriggeredByGoalkeeper = true;
  ActivateKeeperIk();
  freeTime = 4;
  float m = NewBallKickControl::MassBlock();
  Vector3 v = rb->velocity();
  Vector3 n = Vec3::Normalized(v);
  // True when the ball flies almost straight up or down, within about 18 degrees. It is redirected
  // forwards along z, because its own horizontal part is too small to give a direction.
  if (n.y * n.y > 0.9f) {
    v = Vec3::Magnitude(v) * Vector3{0, 0.9f, 0.3f};
    Debug::Log("wtf this kick");
  }
  n = Vec3::Normalized(v);
  // Flattens steep flights. A vertical 10 becomes (0, 9, 3) above, then about (0, 1.23, 3) here,
  // and the minimum speed below stretches that to length 9.
  if (std::fabs(n.y * n.y) > 0.4f) v = {v.x, Vec3::Magnitude(v) * 0.13f, v.z};
  if (Vec3::Magnitude(v) > m + 5) v = Vec3::Normalized(v) * (m + 5);
  // Applied after the upper limit, so the minimum wins if the two conflict.
  if (Vec3::Magnitude(v) < kSolidKickSpeed) v = Vec3::Normalized(v) * kSolidKickSpeed;
  rb->SetVelocity(v);
  // Speed 9 gives strength 0, 14 gives 0.5, and 19 or more gives 1.
  Kicked(std::clamp((Vec3::Magnitude(v) - kSolidKickSpeed) / 10.f, 0.f, 1.f));
  StartCoroutine(BallSpd());
}

void BallManager::Kicked(float strength) {
  if (KickSound) KickSound->Play(strength);
  KickEvent.Raise(strength);
}

// --- restarts -------------------------------------------------------------------------------

void BallManager::BallRestart(bool goal) {
  rb->SetPosition(initPosition);
  rb->SetVelocity(Vec3::zero);
  rb->SetAngularVelocity(Vec3::zero);
  isKicked = false;
  // The arcade reuses the ball: the next shot starts as a fresh ball's would (a save's
  // rebound cleared the curl; the last shot's speed and foot would hold back this one's).
  canBeTriggeredByGoalkeeper = true;
  canTriggerRotate = true;
  topspeed = 0;
  topObject = nullptr;
  Debug::Log(GameModeParams::arcadeMode ? "!!!!!!!!!!!!True" : "!!!!!!!!!!!!False");
  AttackPointChanger* apc = FindObjectOfType<AttackPointChanger>();
  // Only the round's own ball moves the round on; the free-play balls after the final table
  // go as in free play.
  const bool roundBall = !apc || apc->Ball.get() == this;
  if (GameModeParams::arcadeMode && roundBall) {
    if (wristle) wristle->Play();
    Debug::Log("wristle");
    if (apc) apc->ChangePosition(goal);
  } else {
    Destroy(gameObject());
  }
  timeToRevive = ReviveTime;
  rb->SetFreezeRotation(true);
  freeTime = 1000;
}

Routine BallManager::CorRestart() {
  co_await WaitForSeconds(1.f);
  restart = true;
  BallRestart(false);
}

Routine BallManager::CorRestart(float time) {
  co_await WaitForSeconds(time + 1.f);
  // Set before BallRestart, so the ball that is put back can be restarted again.
  restart = true;
  BallRestart(true);
}

void BallManager::Res() { StartCoroutine(CorRestart()); }

Routine BallManager::BallSpd() {
  co_await WaitForFixedUpdate();
  if (rb) ReportSpeed(score);
}

Routine BallManager::KickSpd() {
  co_await WaitForFixedUpdate();  // the end of the step whose contact kicked
  co_await WaitForFixedUpdate();  // the step that applied the kick's force
  ReportSpeed(score);
}

void BallManager::OnDestroy() {
  // Counted before the event, so listeners see the new total.
  ++destroyed;
  OnBallDestroy.Raise();
}

// --- helpers --------------------------------------------------------------------------------

void BallManager::ReturnImpulse(float lo, float hi, float back) {
  Vector3 ball = rb->position();
  Vector3 d = (player ? player->position() : ball) - ball;
  float r = Random::Range(lo, hi);
  float ground = grass ? grass->position().y : 0.f;
  // Clears the incoming speed, so the rebound depends only on the impulse below.
  rb->SetVelocity(Vec3::zero);
  rb->ResetInertiaTensor();
  rb->ResetCenterOfMass();
  // Aims at the player, with `back` carrying it further towards negative z. With r 4, the ball at
  // height 1, ground 0, d.z -10 and back 1.5, the vector is (d.x, 3, -11.5) before backPower.
  // Without a player, d is zero and only the lift and `back` act.
  rb->AddForce(backPower * Vector3{d.x, r - ball.y + ground, d.z - back}, ForceMode::Impulse);
}

void BallManager::ResetInertia() { rb->ResetInertiaTensor(); }

void BallManager::ReportSpeed(ScoreManager* target, bool kicked) {
  const float v = Vec3::Magnitude(rb->velocity());
  const float shown = target ? target->SpeedUp(v) : ScoreManager::ShownSpeed(v);
  if (kicked) SpeedShown.Raise(this, shown);
}

// A wall's zone throws the wall at every ball that crosses it (a wall player is thrown once per
// restart anyway); the keeper's wakes him only while the ball is armed (see PushKick).
void BallManager::StartKeeperHunt(GameObject* zone) {
  HuntingFigure* figure = FigureBeside(zone);
  if (!figure) return;
  if (figure->isWall()) {
    for (HuntingFigure* f : FindObjectsOfType<HuntingFigure>()) {
      if (!f->isWall()) continue;
      f->StartHunting(transform());
      f->IkModelActive(true);
    }
    return;
  }
  if (!canBeTriggeredByGoalkeeper) return;
  figure->StartHunting(transform());
  figure->IkModelActive(true);
  canBeTriggeredByGoalkeeper = false;
}

void BallManager::ActivateKeeperIk() {
  for (HuntingFigure* f : FindObjectsOfType<HuntingFigure>())
    if (!f->isWall()) f->IkModelActive(true);
}

void BallManager::EndKeeperHunts() {
  // Wall figures are skipped and keep hunting.
  for (HuntingFigure* f : FindObjectsOfType<HuntingFigure>())
    if (!f->isWall()) f->EndHunting();
}
