// Opens, ends and restarts the arcade round of a play scene. The round starts at a successful
// T-pose calibration (sensor play) or the gaze push of "Button" (head-only play); Final shows
// the final table once the attack-point changer has played the last point; the next start,
// from the final table, goes back to "changeModeScene". In head-only arcade play it swaps in
// the head-only final table, start screen and banner and slows the keeper. Outside the arcade
// it only makes the head-only adjustments and deactivates its own object.
//
// Two free-play continuations run from the final table (ToUnlimSensor, ToUnlimHead): the
// table slides or fades away, the restart control appears and balls keep coming while
// `AvailableSpawn` is set. With `continueAfterFinal` Final starts the one of its mode. Their
// balls take the round ball's goal and player; in the sensor continuation each ball gone
// brings the next.
//
// Scene references are borrowed; `RestartNoSensor`, the hand bones, `spawnPlace` and
// `ballTemplate` are optional, everything else must be placed in an arcade scene.
#pragma once

#include "ball/round_finale.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/math/vecmath.h"

class TPoseCalibration;

class GameModeChanger : public Behaviour, public RoundFinale {
 public:
  // --- scene values --------------------------------------------------------------------
  Ref<GameObject> banner;
  Ref<GameObject> FinalTable;  // needs a RectTransform and an Image; a "RestartButton" child
  Ref<GameObject> NoVrTable;
  Ref<GameObject> calibration1, calibration2;
  Ref<GameObject> StartScreen;
  Ref<GameObject> RestartNoSensor;
  Ref<Transform> ModelRHand, ModelLHand;
  Ref<Transform> spawnPlace;
  Prefab ballTemplate;
  bool startDEBUG = false;
  bool finalDEBUG = false;
  float cooldown = 1.f;
  // Final starts the free-play continuation of the mode (sensor or head-only) when set.
  bool continueAfterFinal = false;

  // --- state -----------------------------------------------------------------------------
  Vector2 initFinalPosition{0.f, 0.f};
  bool finalAvailable = true;  // a start push may (re)start the round
  bool restart = false;        // the final table has been shown
  bool firstStart = false;     // the round has been started in this scene
  bool AvailableSpawn = true;  // free-play balls may be spawned
  Ref<TPoseCalibration> calibration;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void StartGame();
  void OnCalibrationSuccess(Quaternion rotation);
  void Final() override;
  // One more free-play ball, unless one is pending.
  void SpawnAnotherBall();
  void UnlimitedMode();

  Routine Res();
  Routine DebugFinal();
  Routine ToUnlimHead();
  Routine UnlimSpawn(float time);
  Routine ToUnlimSensor();
  Routine cooldownSpawn();

 private:
  void StartArcadeWithSensor();
  void StartArcadeHeadOnly();
  void HeadOnlyAdjustments();
  void ClearBalls();
  GameObject* RestartButton() const;
  void MoveFinalTable(float dy);
  GameObject* FreeBall(const Vector3& at);
  void NextFreeBall();
  RoutineHandle toUnlimHead_;
  bool sensorContinues_ = false;  // the sensor continuation has begun
};
