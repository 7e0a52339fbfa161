// The kick-speed limit of solid kicks and the player's solid leg colliders. At start the leg
// colliders become solid, so the ball meets them as solid contacts; every solid kick after
// the first blocks them for 0.5 s.
//
// `spd` is class-wide: a control's start sets it to 15 unless the menu's "mass+" and "mass-"
// buttons have chosen a speed, which then lasts for the rest of the run.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Collider;
class Rigidbody;

class NewBallKickControl : public Behaviour {
 public:
  static inline float spd = 14.f;
  static inline bool chosenInMenu = false;  // set by plusSpeed and minusSpeed

  std::vector<Collider*> legs;  // scene: the player's leg colliders (borrowed)
  std::vector<Rigidbody*> rb;   // the legs' bodies, taken at start
  float Mass = 20.f;

  void Start() override;

  // The current speed limit. The first call after a scene start only finds the scene's
  // control; every later call blocks its legs for 0.5 s.
  static float MassBlock();
  static void plusSpeed() { Choose(spd * 1.2f); }
  static void minusSpeed() { Choose(spd * 0.85f); }
  static void MassPlus() { plusSpeed(); }
  static void MassMinus() { minusSpeed(); }
  // Sets the mass of every leg body to `Mass`.
  void MassConfirm();
  Routine Block();

  // Forgets the control found by MassBlock (tests; a new scene finds its own anyway).
  static void ForgetInstance() { instance = nullptr; }
  // The class state of a fresh run (tests).
  static void ResetClassState() {
    instance = nullptr;
    spd = 14.f;
    chosenInMenu = false;
  }

 private:
  static void Choose(float speed) {
    spd = speed;
    chosenInMenu = true;
  }
  static inline Ref<NewBallKickControl> instance;
};
