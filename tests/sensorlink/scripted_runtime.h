// A sensor runtime for tests: every Update hands over the frames queued for it, and each call
// can be made to fail. Records what the manager asked for.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sensor/runtime.h"

// Stands in for the sensor by replaying queued frames and throwing on demand. Tests fill the queue
// and the failure fields, let the manager drive the runtime, then read back calls, config, mode
// and lastWant. Calls are logged before a failure is thrown, so failed ones are counted too. A
// failure text stays in force until the test clears it. The helpers after the class build small
// frames to queue.
class ScriptedRuntime : public nuitrack::Runtime {
 public:
  struct Frames {
    std::optional<nuitrack::DepthFrame> depth;
    std::optional<nuitrack::ColorFrame> color;
    std::optional<nuitrack::UserFrame> user;
    std::optional<nuitrack::SkeletonData> skeleton;
    std::optional<nuitrack::GestureData> gestures;
    std::optional<nuitrack::HandTrackerData> hands;
  };
  std::deque<Frames> queue;  // one entry per Update; an empty queue gives no frames

  std::string failInit, failRun, failUpdate, failRelease;  // non-empty: that call throws it
  std::string failCreate;  // the failCreateAt-th CreateModule (1-based) throws it
  // Zero never matches, because creates is raised before the comparison and so starts at 1. The
  // count isn't reset by Release or Init, so it runs on across restarts.
  int failCreateAt = 0;
  int creates = 0;

  std::vector<std::string> calls;  // "Init", "Run", "Update", "Release", "Create"
  std::map<std::string, std::string> config;
  nuitrack::NuitrackMode mode = nuitrack::NuitrackMode::RELEASE;

  int Count(const std::string& call) const {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }

  void Init(const std::string&, nuitrack::NuitrackMode m) override {
    calls.push_back("Init");
    if (!failInit.empty()) throw nuitrack::NuitrackException(failInit);
    // Reached only when Init succeeds; after a failed one mode keeps its earlier value.
    mode = m;
  }
  void SetConfigValue(const std::string& key, const std::string& value) override {
    config[key] = value;
  }
  std::string GetConfigValue(const std::string& key) override {
    auto it = config.find(key);
    // A key that was never set reads the same as one set to an empty string.
    return it == config.end() ? "" : it->second;
  }
  void CreateModule(nuitrack::ModuleKind) override {
    calls.push_back("Create");
    if (++creates == failCreateAt) throw nuitrack::NuitrackException(failCreate);
  }
  void Run() override {
    calls.push_back("Run");
    if (!failRun.empty()) throw nuitrack::NuitrackException(failRun);
  }
  nuitrack::FrameRequest lastWant;  // what the last Update asked for
  void Update(const nuitrack::FrameRequest& want, nuitrack::FrameBatch& out) override {
    calls.push_back("Update");
    lastWant = want;
    // Thrown before the queue is touched, so the waiting entry is still there for the next Update
    // that succeeds.
    if (!failUpdate.empty()) throw nuitrack::NuitrackException(failUpdate);
    if (queue.empty()) return;
    Frames f = std::move(queue.front());
    queue.pop_front();
    // The entry has already been popped, so a kind that is not wanted is lost rather than kept for
    // later. With want.color false, a queued colour picture never arrives.
    if (want.depth && f.depth) out.depth = f.depth->Clone();
    if (want.color && f.color) out.color = f.color->Clone();
    if (want.user && f.user) out.user = f.user->Clone();
    if (want.skeleton && f.skeleton) out.skeleton = f.skeleton->Clone();
    if (want.gestures && f.gestures) out.gestures = f.gestures->Clone();
    if (want.hands && f.hands) out.hands = f.hands->Clone();
  }
  void Release() override {
    calls.push_back("Release");
    if (!failRelease.empty()) throw nuitrack::NuitrackException(failRelease);
  }
  void Recenter(int, float, float) override {}
};

// Frames of every kind with a recognisable content.
inline nuitrack::SkeletonData SkeletonFrame(std::initializer_list<int> ids) {
  // An empty list gives a frame with no skeletons, which is different from queuing no skeleton
  // frame at all.
  nuitrack::SkeletonData d;
  for (int id : ids) {
    nuitrack::Skeleton s;
    s.ID = id;
    d.Skeletons.push_back(s);
  }
  return d;
}

inline nuitrack::HandTrackerData HandFrame(std::initializer_list<int> ids) {
  nuitrack::HandTrackerData d;
  for (int id : ids) {
    nuitrack::UserHands h;
    h.UserId = id;
    h.RightHand = nuitrack::HandContent{};
    // The hand's position repeats the user id, so a test can tell whose hand it received: id 3
    // gives XReal 3.
    h.RightHand->XReal = float(id);
    d.UsersHands.push_back(h);
  }
  return d;
}

inline ScriptedRuntime::Frames AllKinds(int tag) {
  ScriptedRuntime::Frames f;
  f.depth = nuitrack::DepthFrame(2, 2);
  // The same tag stamps each frame set here, so a test can tell which queue entry a frame came
  // from. Gestures stay unset.
  f.depth->Timestamp = tag;
  f.color = nuitrack::ColorFrame(2, 2);
  f.color->Timestamp = tag;
  f.user = nuitrack::UserFrame(2, 2);
  f.user->Timestamp = tag;
  f.skeleton = SkeletonFrame({1});
  f.skeleton->Timestamp = tag;
  f.hands = HandFrame({1});
  f.hands->Timestamp = tag;
  return f;
}
