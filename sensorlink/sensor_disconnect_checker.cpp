/*
 * A stopwatch that each skeleton frame restarts: Update adds frame time to it and ClearTimer sets
 * it back to zero. Both share the connection flag, which limits each event to a change of state.
 */
#include "sensorlink/sensor_disconnect_checker.h"

#include "platform/engine/time.h"
#include "sensorlink/nuitrack_manager.h"

void SensorDisconnectChecker::Start() {
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, &SensorDisconnectChecker::ClearTimer);
  subscribed_ = true;
}

void SensorDisconnectChecker::Update() {
  currentTime += Time::deltaTime();
  if (connection && currentTime > timeOut) {
    // Cleared before the event goes out, so later ticks stay silent although currentTime keeps
    // growing.
    connection = false;
    SensorConnectionTimeOut.Raise();
  }
}

void SensorDisconnectChecker::ClearTimer(const nuitrack::SkeletonData&) {
  currentTime = 0;
  if (connection) return;
  connection = true;
  SensorReconnected.Raise();
}

void SensorDisconnectChecker::OnDestroy() {
  if (subscribed_)
    NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this,
                                                         &SensorDisconnectChecker::ClearTimer);
  subscribed_ = false;
}
