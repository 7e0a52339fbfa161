// Runs a game of zombie mode: waits for the start signal (a successful T-pose calibration or
// the gaze press of "Button"; at once without a sensor), then sends zombies from random points
// on the line from `SpawnStart` to `SpawnFinish`, one every `respawnCooldown` seconds, the
// interval shrinking by 2 % a zombie while it is above 4 s. The ZombieModeScore on the same
// object ends the game (EndApocalypse) and the current play's restart prompt comes back.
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

  // --- state -------------------------------------------------------------------------------
  float respawnCooldown = 9.f;
  bool gameRun = true;
  RoutineHandle lastcor;
  Ref<TPoseCalibration> calibration;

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
  Routine apocal();
};
