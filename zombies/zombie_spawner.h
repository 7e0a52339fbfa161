// Runs a game of zombie mode: waits for the start signal (a successful T-pose calibration or
// the gaze press of "Button"; at once without a sensor), then sends zombies from random points
// on the line from `SpawnStart` to `SpawnFinish`, one every `respawnCooldown` seconds. The game
// gets harder with its time: after `rampAfter` seconds the interval halves every
// `cooldownHalfTime` seconds down to `respawnCooldownMin` and each zombie walks faster than
// the one before; those sent after `toughAfter` seconds take two hits. The ZombieModeScore on the
// same object ends the game (EndApocalypse) and the current play's restart prompt comes back.
//
// Logs "apocalipseStarted" and "endApocal". The scene must hold a TPoseCalibration, also in
// head-only play. Scene objects are borrowed; clones of `zombieTemplate` belong to the scene.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/routine.h"
#include "platform/math/vecmath.h"

class TPoseCalibration;

class ZombieSpawner : public Behaviour {
 public:
  using NoArgFun = Event<>;
  static inline NoArgFun zombieSpawn;  // before each zombie is made
  static inline NoArgFun zombieDie;    // never raised: ZombieAnimatorControl's announces deaths

  // --- scene settings ----------------------------------------------------------------------
  Ref<Transform> SpawnStart, SpawnFinish;
  Prefab zombieTemplate;
  float respawnCooldownMax = 9.f;
  Ref<GameObject> nosensRestart, sensRestart;
  Ref<GameObject> body;
  Vector3 noSensMovingVector{0.f};
  // The ramp, by seconds of play t, with r = max(0, t - rampAfter): interval
  // max(min, max * 0.5^(r / half time)); walking speed the template's times
  // min(maxSpeedFactor, 1 + speedGrowth * r); `toughHitPoints` (two hits of a ball) for the
  // zombies sent from `toughAfter` on. The wave's fixed waits make 3.5 s the shortest interval.
  float rampAfter = 45.f;
  float respawnCooldownMin = 3.5f;
  float cooldownHalfTime = 150.f;
  float speedGrowth = 1.f / 180.f;
  float maxSpeedFactor = 3.f;
  float toughAfter = 145.f;
  int toughHitPoints = 200;

  // --- state -------------------------------------------------------------------------------
  float respawnCooldown = 9.f;
  bool gameRun = true;
  RoutineHandle lastcor;
  Ref<TPoseCalibration> calibration;
  double startedAt = 0;  // game time of the current game's start

  // Seconds since the current game started.
  float PlaySeconds() const;
  // The ramp's seconds at that time of play.
  float RampSeconds(float playSeconds) const;

  void StartApocalypse();
  void StartApocalypse(Quaternion rotation);
  void EndApocalypse();
  void SpawnZombie();

  void Start() override;
  void OnDestroy() override;
  std::string ClassName() const override { return "ZombieSpawner"; }

 private:
  void ListenForStart();
  void IgnoreStart();
  GameObject* CurrentRestart() const;
  void Ramp(GameObject& zombie, float t) const;
  Routine apocal();
};
