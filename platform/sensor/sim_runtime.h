// The simulated sensor runtime: frames at 30 per simulated second from the bodies a UserSource
// places in front of the sensor (the virtual player, a recording), rasterised into user, depth
// and colour pictures (only those asked for), with hand data, issue reports and fault injection
// for tests. Frames are drawn into pooled frames that nobody holds any more, so a steady stream
// allocates nothing.
//
//   auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
//   sim->SetUserSource(player);                 // borrowed through a shared handle
//   sim->faults().update = {1, "sensor unplugged"};  // the next Update throws once
//   nuitrack::Nuitrack::SetRuntime(sim);
//
// Time: the clock is the engine's unscaled simulated time (0 while no engine is current) unless
// SetClock gives another; frame n belongs to time n / fps. Update delivers the newest frame
// whose time has come and that was not delivered yet (one per Update at most; frames that fell
// between two Updates are skipped, as a real sensor's are).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vecmath.h"
#include "platform/sensor/runtime.h"
#include "platform/sensor/sim_config_file.h"

namespace nuitrack {

struct SensorGeometry;  // sim_raster.h

// One joint of a body in the room frame: the sensor's axes before its tilt (y up, z away from
// the sensor, origin at the sensor), metres. The orientation follows the convention of
// nuitrack.h.
// (Inside this namespace Vector3 is nuitrack::Vector3; the engine's vectors are ::Vector3.)
struct SimBodyJoint {
  ::Vector3 position{0, 0, 0};
  ::Quaternion orientation{1, 0, 0, 0};
  float confidence = 0;
};

// A person in view.
struct SimUser {
  int id = 1;
  std::array<SimBodyJoint, kJointCount> joints{};  // indexed by JointType
  // Scripted occlusion, reported as an OcclusionIssue; someone standing in front (0.3 m nearer,
  // overlapping him across the picture) is reported so too.
  bool occluded = false;
};

// Who stands in front of the sensor at a time. Called on the thread that calls Update.
class UserSource {
 public:
  virtual ~UserSource() = default;
  // Fills `out` with the people in view at simulated time t (seconds); out arrives empty.
  virtual void UsersAt(double t, std::vector<SimUser>& out) = 0;
  // Whether the sensor is plugged in at simulated time t; unplugged it delivers no frames at
  // all (UsersAt is not asked).
  virtual bool PluggedAt(double t) {
    (void)t;
    return true;
  }
};

struct SimSettings {
  double fps = 30;
  int depthCols = 320, depthRows = 240;  // depth and user frames
  int colorCols = 320, colorRows = 240;
  float horizontalFovDeg = 57.f;  // both pictures
  float verticalFovDeg = 45.f;
  float sensorHeight = 0.85f;  // metres above the floor
  float sensorPitchDeg = 0;    // sensor tilt about x, positive looking down
  bool cameraJoint = true;     // report joint None (the headset's pose)
};

// A call that throws: `times` more calls throw (0 none, < 0 every call), with `message`.
struct Fault {
  int times = 0;
  std::string message = "simulated runtime failure";
};

struct SimFaults {
  Fault init, run, update, release, create;
  bool sensorLost = false;  // no frames of any kind while set (Update itself succeeds)
};

// A recorded Recenter call (tests read the last one).
struct RecenterCall {
  int userId = 0;
  float sensorRotationAngle = 0, yAngle = 0;
  int count = 0;
};

class SimulatedRuntime : public Runtime {
 public:
  explicit SimulatedRuntime(SimSettings settings = {});
  ~SimulatedRuntime() override { FlushConfig(); }  // a change still waiting is written

  // --- set-up (any time; takes effect at the next Update) -----------------------------------
  void SetUserSource(std::shared_ptr<UserSource> source);  // null: nobody in view
  void SetClock(std::function<double()> clock);            // null: the engine's clock
  SimFaults& faults() { return faults_; }
  // A gesture delivered with the next gesture frame.
  void QueueGesture(const Gesture& gesture);
  // Keeps the configuration values across runs in that file (see SimConfigFile): its values
  // are taken now, over those set before; changes are written at most once a second (the
  // runtime's clock), the last one by FlushConfig or when the runtime goes.
  void KeepConfigIn(SimConfigFile file);
  void FlushConfig();
  const SimConfigFile& configFile() const { return configFile_; }
  const SimSettings& settings() const { return settings_; }

  // --- observation (tests) ------------------------------------------------------------------
  bool initialized() const { return initialized_; }
  bool running() const { return running_; }
  NuitrackMode mode() const { return mode_; }
  const std::map<std::string, std::string>& config() const { return config_; }
  int initCount() const { return initCount_; }
  int releaseCount() const { return releaseCount_; }
  long framesDelivered() const { return framesDelivered_; }
  const RecenterCall& lastRecenter() const { return recenter_; }

  // Sensor-frame conversions used by the frames (room metres <-> sensor millimetres, the
  // projective position), public for tests and for the player's scene mapping.
  Vector3 ToSensor(const ::Vector3& roomMetres) const;
  Vector3 Project(const Vector3& sensorMm) const;
  const SensorGeometry& geometry() const;

  // --- Runtime ------------------------------------------------------------------------------
  void Init(const std::string& config, NuitrackMode mode) override;
  void SetConfigValue(const std::string& key, const std::string& value) override;
  std::string GetConfigValue(const std::string& key) override;
  void CreateModule(ModuleKind kind) override;
  void Run() override;
  void Update(const FrameRequest& wanted, FrameBatch& out) override;
  void Release() override;
  void Recenter(int userId, float sensorRotationAngle, float yAngle) override;

 private:
  struct Impl;
  double Now() const;
  void MakeFrames(const FrameRequest& wanted, uint64_t timestamp, FrameBatch& out);
  void DrawPictures(FrameBatch& out);

  SimSettings settings_;
  SimFaults faults_;
  std::shared_ptr<UserSource> source_;
  std::function<double()> clock_;
  std::map<std::string, std::string> config_;
  SimConfigFile configFile_;
  bool initialized_ = false, running_ = false;
  NuitrackMode mode_ = NuitrackMode::RELEASE;
  int initCount_ = 0, releaseCount_ = 0;
  long lastFrame_ = -1;
  long framesDelivered_ = 0;
  RecenterCall recenter_;
  std::vector<SimUser> users_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace nuitrack
