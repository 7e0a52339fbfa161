// Notices that skeleton frames have stopped: after more than timeOut seconds of frame time
// without one the sensor counts as lost (SensorConnectionTimeOut, once); the next skeleton
// frame counts it as connected again (SensorReconnected, once). It starts connected, so a scene
// started without a running sensor reports the loss timeOut seconds after its start.
//
// Frame tick and the sensor manager's skeleton event, both on the main thread.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/sensor/nuitrack.h"

class SensorDisconnectChecker : public Behaviour {
 public:
  float timeOut = 1.5f;    // seconds (scene setting)
  float currentTime = 0;   // seconds since the last skeleton frame
  bool connection = true;  // the sensor counts as connected

  static inline Event<> SensorConnectionTimeOut;
  static inline Event<> SensorReconnected;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A skeleton frame arrived.
  void ClearTimer(const nuitrack::SkeletonData& frame);

 private:
  bool subscribed_ = false;
};
