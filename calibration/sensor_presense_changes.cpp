/*
 * Applies the sensor mode once: head-only objects are set either way, while sensor-only objects
 * are only ever switched off.
 */
#include "calibration/sensor_presense_changes.h"

#include "platform/engine/game_object.h"
#include "sensorlink/game_mode_params.h"

void SensorPresenseChanges::Start() {
  const bool noSensor = GameModeParams::NoSensor;
  if (noSensor)
    for (GameObject* go : OnlySensorObjects)
      if (go) go->SetActive(false);
  for (GameObject* go : OnlyNoSensorObjects)
    if (go) go->SetActive(noSensor);
}
