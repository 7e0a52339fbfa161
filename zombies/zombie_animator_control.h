// The zombie's brain: drives its animation controller and moves it. A zombie climbs out of the
// ground, then walks (or crawls, when the scene has no player's avatar) towards `target`,
// attacks when close and takes damage from the ball. The controller decides the states from
// the parameters written here: "Walking", "DeathChoose", "HitPoints", "TakeDamage" and
// "Distance"; this behaviour reads back "walk", "crawl" and "damage" on layer 0.
//
// A hit takes `damage` from `HitPoints`; one that leaves some makes the zombie stagger back
// (the "damage" state) and walk on, one that leaves none kills it: it turns into a ragdoll
// (its ZombieRagdoll), sinks and is destroyed 5.5 s later. A zombie dies once: hits on a
// falling or lying one, and hits within 0.3 s of the last accepted one, are ignored. The clips'
// events arrive through OnAnimationEvent ("StartCrawling" lets the zombie move).
//
// Borrows the Animator and the ZombieRagdoll on its own object and the player's avatar's body
// (its base pivot, which follows the tracked torso).
#pragma once

#include "platform/animation/animation_event.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/math/vecmath.h"

class Animator;
class Rigidbody;
class ZombieRagdoll;

class ZombieAnimatorControl : public Behaviour, public AnimationEventReceiver {
 public:
  using NoArgFun = Event<>;
  // Raised once per zombie, when a hit kills it.
  static inline NoArgFun zombieDie;
  // Raised when an attack reaches its hit.
  static inline NoArgFun zombieAttack;

  // --- settings and state ------------------------------------------------------------------
  Ref<Transform> target;
  int HitPoints = 100;
  float moveSpeed = 0.003f;  // per physics step
  bool movingAvailable = false;
  bool invulnerability = false;

  void TakeDamage(int damage);
  void TakeDamage(int damage, const Vector3& position, const Vector3& velocity, Rigidbody* part);

  void Start() override;
  void FixedUpdate() override;
  void OnAnimationEvent(const AnimationEvent& e) override;

  // The clips' callbacks.
  void StartCrawling(int unused);
  void MiddleCrawling(int unused);
  void ZombieAttack(int unused);
  void ZombieAttack();
  void EndClimbing(int) {}
  void EndCrawling(int) {}
  void InvokeDeath(int) {}

  std::string ClassName() const override { return "ZombieAnimatorControl"; }

 private:
  Routine Invulnerability();
  Quaternion Heading() const;
  Ref<Animator> anim_;
};
