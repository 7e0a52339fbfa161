// For the device-orientation estimators' tests: an engine, the motion sensors fed with a head
// rotation before each frame (as the runner's player module feeds them), the VR display off and
// a simulated sensor runtime that counts its configuration writes and can be made to fail.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/sensor/sim_runtime.h"
#include "platform/vr/motion_sensors.h"
#include "platform/vr/vr_runtime.h"
#include "tests/support/log_capture.h"

class ConfigRuntime : public nuitrack::SimulatedRuntime {
 public:
  int sets = 0;
  std::string fail;  // non-empty: every configuration call throws it
  void SetConfigValue(const std::string& key, const std::string& value) override {
    if (!fail.empty()) throw nuitrack::NuitrackException(fail);
    ++sets;
    SimulatedRuntime::SetConfigValue(key, value);
  }
  std::string GetConfigValue(const std::string& key) override {
    if (!fail.empty()) throw nuitrack::NuitrackException(fail);
    return SimulatedRuntime::GetConfigValue(key);
  }
};

inline const Quaternion kY180 = Quat::Euler(0, 180, 0);
// The head facing the sensor, as a player stands (north lies behind the sensor, so the phone's
// own estimate reads the identity there).
inline const Quaternion kFacingSensor = kY180;

inline float Yaw(const Quaternion& q) {
  const Vector3 f = q * Vec3::forward;
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

inline bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class PhoneMotion : public testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  void SetUp() override {
    VrSettings vr;
    vr.runningAtLaunch = false;
    VrRuntime::Configure(vr);
    Sensors(false);
    runtime = std::make_shared<ConfigRuntime>();
    nuitrack::Nuitrack::SetRuntime(runtime);
  }
  void TearDown() override {
    nuitrack::Nuitrack::SetRuntime(nullptr);
    VrRuntime::Reset();
    MotionSensors::Configure({});
    Input::Reset();
  }
  // Exact readings, or the phone's noise and drift (seeded).
  void Sensors(bool flawed, uint64_t seed = 7) {
    MotionSettings m;
    m.noise = flawed;
    m.seed = seed;
    MotionSensors::Configure(m);
  }
  void Frame(const Quaternion& head) {
    MotionSensors::Advance(head, kDt);
    engine.Frame(kDt);
  }
  void Hold(const Quaternion& head, double seconds) {
    for (int i = 0; i < int(seconds / kDt + 0.5); ++i) Frame(head);
  }
  std::string Stored(const std::string& key) const {
    auto it = runtime->config().find(key);
    return it == runtime->config().end() ? std::string() : it->second;
  }

  ScopedLogCapture log;
  Engine engine;
  std::shared_ptr<ConfigRuntime> runtime;
};
