/*
 * Polls the pointer and rewrites the world rotation on each frame, so a new sensor tilt takes
 * effect without subscribing to the calibration.
 */
#include "calibration/gear_vr_calibration.h"

#include "calibration/ball_spawner.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

void GearVrCalibration::Update() {
  if (Input::GetMouseButtonDown(0))
    if (BallSpawner* spawner = FindObjectOfType<BallSpawner>()) spawner->SpawnBall();
  transform()->SetRotation(Quat::Inverse(TPoseCalibration::SensorOrientation()) *
                           Quat::Euler(0, 180, 0));
}
