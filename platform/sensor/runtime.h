// The runtime behind the static Nuitrack calls: the simulated runtime is one implementation, the
// vendor's runtime would be another. Nuitrack::Update asks the runtime for the frames the live
// modules want and raises the modules' events itself, so frames reach handlers only there.
#pragma once

#include <memory>
#include <string>

#include "platform/sensor/nuitrack.h"

namespace nuitrack {

enum class ModuleKind { Depth, Color, User, Skeleton, Gesture, Hand };

// Which frame kinds have a live module that someone listens to (issues: someone listens to
// onIssueUpdateEvent or a skeleton tracker lives), and which of the picture kinds need their
// pixels (without, the frame comes 0 x 0; the user frame keeps its floor plane).
struct FrameRequest {
  bool depth = false, color = false, user = false, skeleton = false, gestures = false,
       hands = false, issues = false;
  bool depthPicture = true, colorPicture = true, userPicture = true;
};

// The frames of one Update; a kind left null has no new frame. The runtime may keep its own
// handle on a frame and draw into it again once nobody else holds it.
struct FrameBatch {
  std::shared_ptr<DepthFrame> depth;
  std::shared_ptr<ColorFrame> color;
  std::shared_ptr<UserFrame> user;
  std::shared_ptr<SkeletonData> skeleton;
  std::shared_ptr<GestureData> gestures;
  std::shared_ptr<HandTrackerData> hands;
  std::shared_ptr<issues::IssuesData> issues;
};

// Every call may throw NuitrackException; the facade passes it on unchanged.
class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual void Init(const std::string& config, NuitrackMode mode) = 0;
  virtual void SetConfigValue(const std::string& key, const std::string& value) = 0;
  virtual std::string GetConfigValue(const std::string& key) = 0;
  // A module of that kind is being made (throws when the runtime cannot make it).
  virtual void CreateModule(ModuleKind kind) = 0;
  virtual void Run() = 0;
  virtual void Update(const FrameRequest& wanted, FrameBatch& out) = 0;
  virtual void Release() = 0;
  virtual void Recenter(int userId, float sensorRotationAngle, float yAngle) = 0;
};

}  // namespace nuitrack
