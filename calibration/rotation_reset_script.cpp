/*
 * After two frame ends, asks the SensorRotation beside it for a half turn, which replaces and
 * stores the base yaw.
 */
#include "calibration/rotation_reset_script.h"

#include "calibration/sensor_rotation.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"

Routine RotationResetScript::ResetRotation() {
  co_await WaitForEndOfFrame();
  co_await WaitForEndOfFrame();
  if (SensorRotation* s = GetComponent<SensorRotation>())
    s->SetBaseRotation(Quat::Euler(0, 180, 0));
  else
    Debug::LogWarning("Sensor rotation not found");
}
