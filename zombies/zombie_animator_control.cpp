/*
 * Moves the zombie once per physics step according to the animation state it reads back, and turns
 * hits into controller parameters or death. FixedUpdate does nothing until there are both a target
 * and an Animator, and does not move the zombie until a clip event has set movingAvailable. Hits
 * come in through TakeDamage, where the invulnerability flag and the remaining hit points decide
 * whether they count.
 */
#include "zombies/zombie_animator_control.h"

#include "bodies/rigged_avatar.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "zombies/zombie_ragdoll.h"

namespace {
constexpr float kStopDistance = 2.f;  // a walking zombie goes no closer
constexpr float kTurnShare = 0.1f;    // of the way to the heading, per physics step
constexpr float kInvulnerableSeconds = 0.3f;
constexpr float kDestroyDelay = 5.5f;
}  // namespace

void ZombieAnimatorControl::Start() {
  anim_ = GetComponent<Animator>();
  // The avatar's body: its base pivot follows the tracked torso (the avatar's first child,
  // its rotation element, stays at the sensor); an avatar without one gives its first child.
  if (RiggedAvatar* avatar = FindObjectOfType<RiggedAvatar>()) {
    if (anim_) anim_->SetBool("Walking", true);
    Transform* t = avatar->transform();
    if (avatar->basePivot)
      target = avatar->basePivot->transform();
    else if (t->childCount() > 0)
      target = t->GetChild(0);
  }
  // The cast drops the fraction, so the two choices are about equally likely: 0.3 gives 0 and 0.7
  // gives 1.
  if (anim_) anim_->SetInteger("DeathChoose", static_cast<int>(Random::value() + 0.5f));
}

// Faces the target about the vertical axis.
Quaternion ZombieAnimatorControl::Heading() const {
  Vector3 away = transform()->position() - target->position();
  away.y = 0;
  // With the target straight above or below there is no horizontal direction to look along, so the
  // present rotation stays.
  if (Vec3::Magnitude(away) < 1e-5f) return transform()->rotation();
  // `away` points from the target to the zombie, hence the half turn: a target towards +z gives a
  // yaw of 180, and 360 faces +z.
  float yaw = Quat::EulerAngles(Quat::LookRotation(away)).y + 180.f;
  return Quat::Euler(0, yaw, 0);
}

void ZombieAnimatorControl::FixedUpdate() {
  if (!target || !anim_) return;
  float d = Vec3::Distance(transform()->position(), target->position());
  // Written before the movingAvailable test, so the controller knows the distance even while the
  // zombie may not move.
  anim_->SetFloat("Distance", d);
  if (!movingAvailable) return;
  AnimatorStateInfo state = anim_->GetCurrentAnimatorStateInfo(0);
  Transform* t = transform();
  // The stop distance holds back only a walking zombie; a crawling one keeps going.
  if ((d > kStopDistance && state.IsName("walk")) || state.IsName("crawl")) {
    // Each step turns a tenth of the angle still left, so from 90 degrees off it goes to 81, then
    // 72.9.
    t->SetRotation(Quat::Slerp(t->rotation(), Heading(), kTurnShare));
    t->SetPosition(t->position() + t->forward() * moveSpeed);
  }
  if (state.IsName("damage")) t->SetPosition(t->position() - t->forward() * moveSpeed);
}

void ZombieAnimatorControl::TakeDamage(int damage) { TakeDamage(damage, {}, {}, nullptr); }

void ZombieAnimatorControl::TakeDamage(int damage, const Vector3& position, const Vector3& velocity,
                                       Rigidbody* part) {
  // A falling or lying zombie takes nothing: it has died once.
  if (invulnerability || HitPoints <= 0) return;
  HitPoints -= damage;
  if (anim_) {
    anim_->SetInteger("HitPoints", HitPoints);
    anim_->SetTrigger("TakeDamage");
  }
  StartCoroutine(Invulnerability());
  if (HitPoints > 0) return;  // it staggers back and walks on
  ZombieRagdoll* ragdoll = GetComponent<ZombieRagdoll>();
  if (ragdoll) ragdoll->ZombieToEarth();
  Destroy(gameObject(), kDestroyDelay);
  // HitPoints is already zero or less here, so a handler that hits this zombie again changes
  // nothing.
  zombieDie.Raise();
  if (ragdoll) {
    ragdoll->ragdollStatus = true;
    // The plain overload passes no part, and then the ragdoll's ball values are left as they were.
    if (part) {
      ragdoll->ballPos = position;
      ragdoll->ballVel = velocity;
      ragdoll->dmgPart = part;
    }
  }
}

Routine ZombieAnimatorControl::Invulnerability() {
  invulnerability = true;
  co_await WaitForSeconds(kInvulnerableSeconds);
  invulnerability = false;
}

void ZombieAnimatorControl::OnAnimationEvent(const AnimationEvent& e) {
  const std::string& f = e.functionName;
  if (f == "StartCrawling")
    StartCrawling(e.intParameter);
  else if (f == "MiddleCrawling")
    MiddleCrawling(e.intParameter);
  else if (f == "ZombieAttack")
    ZombieAttack(e.intParameter);
}

// Nothing in this class clears the flag again.
void ZombieAnimatorControl::StartCrawling(int) { movingAvailable = true; }

void ZombieAnimatorControl::MiddleCrawling(int) {
  if (ZombieRagdoll* ragdoll = GetComponent<ZombieRagdoll>()) ragdoll->newRagdollActivate();
}

void ZombieAnimatorControl::ZombieAttack(int) { ZombieAttack(); }
void ZombieAnimatorControl::ZombieAttack() { zombieAttack.Raise(); }
