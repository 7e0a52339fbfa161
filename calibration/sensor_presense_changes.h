// Switches two sets of scene objects once at start by whether the game runs with the sensor:
// head-only play deactivates the sensor-only objects and shows the head-only ones; with a
// sensor the sensor-only objects keep the activity the scene gave them and the head-only ones
// are deactivated.
//
// Start, main thread. Both lists are borrowed from the scene; objects gone by then are skipped.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class SensorPresenseChanges : public Behaviour {
 public:
  std::vector<Ref<GameObject>> OnlySensorObjects;
  std::vector<Ref<GameObject>> OnlyNoSensorObjects;

  void Start() override;
};
