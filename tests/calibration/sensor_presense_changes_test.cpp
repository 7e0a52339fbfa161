// The two object sets switched at start by sensor or head-only play.
#include "calibration/sensor_presense_changes.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "sensorlink/game_mode_params.h"

namespace {

TEST(SensorPresenseChanges, SwitchesTheTwoSetsByTheSensorFlag) {
  const struct {
    bool noSensor;
    bool sensorOnlyOn, sensorOnlyOff;  // the two sensor-only objects (placed active, inactive)
    bool noSensorOn, noSensorOff;      // the two head-only objects (placed active, inactive)
  } cases[] = {
      // With a sensor the sensor-only objects keep their activity, the head-only ones go.
      {false, true, false, false, false},
      // Head-only: every sensor-only object goes, every head-only one shows.
      {true, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noSensor);
    GameModeParams::NoSensor = c.noSensor;
    Engine engine;
    GameObject* sensorOn = GameObject::Create("SensorOn");
    GameObject* sensorOff = GameObject::Create("SensorOff");
    sensorOff->SetActive(false);
    GameObject* headOn = GameObject::Create("HeadOn");
    GameObject* headOff = GameObject::Create("HeadOff");
    headOff->SetActive(false);
    auto* changes = GameObject::Create("Changes")->AddComponent<SensorPresenseChanges>();
    changes->OnlySensorObjects = {sensorOn, sensorOff, nullptr};
    changes->OnlyNoSensorObjects = {headOn, headOff};
    engine.Frame(1.0 / 60);
    EXPECT_EQ(sensorOn->activeSelf(), c.sensorOnlyOn);
    EXPECT_EQ(sensorOff->activeSelf(), c.sensorOnlyOff);
    EXPECT_EQ(headOn->activeSelf(), c.noSensorOn);
    EXPECT_EQ(headOff->activeSelf(), c.noSensorOff);
  }
  GameModeParams::ResetFlags();
}

}  // namespace
