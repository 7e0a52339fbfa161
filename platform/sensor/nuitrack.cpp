#include "platform/sensor/nuitrack.h"

#include "platform/sensor/runtime.h"
#include "platform/sensor/sim_runtime.h"

namespace nuitrack {

namespace {

// The modules made since the runtime's last Init, weakly held: a module whose handle the
// caller dropped receives nothing.
struct Registry {
  std::shared_ptr<Runtime> runtime;
  std::vector<std::weak_ptr<DepthSensor>> depth;
  std::vector<std::weak_ptr<ColorSensor>> color;
  std::vector<std::weak_ptr<UserTracker>> user;
  std::vector<std::weak_ptr<SkeletonTracker>> skeleton;
  std::vector<std::weak_ptr<GestureRecognizer>> gesture;
  std::vector<std::weak_ptr<HandTracker>> hand;

  void ClearModules() {
    depth.clear();
    color.clear();
    user.clear();
    skeleton.clear();
    gesture.clear();
    hand.clear();
  }
};

Registry& Reg() {
  static Registry r;
  return r;
}

Runtime& Rt() {
  Registry& r = Reg();
  if (!r.runtime) r.runtime = std::make_shared<SimulatedRuntime>();
  return *r.runtime;
}

template <class M>
std::shared_ptr<M> Make(ModuleKind kind, std::vector<std::weak_ptr<M>>& list) {
  Rt().CreateModule(kind);
  auto m = std::make_shared<M>();
  list.push_back(m);
  return m;
}

// The live modules of one kind (expired ones are dropped from the list).
template <class M>
std::vector<std::shared_ptr<M>> Live(std::vector<std::weak_ptr<M>>& list) {
  std::vector<std::shared_ptr<M>> out;
  std::erase_if(list, [&](const std::weak_ptr<M>& w) {
    auto s = w.lock();
    if (!s) return true;
    out.push_back(std::move(s));
    return false;
  });
  return out;
}

template <class M, class F, class E>
void Deliver(const std::vector<std::shared_ptr<M>>& modules, const std::unique_ptr<F>& frame,
             E M::*event) {
  if (!frame) return;
  for (auto& m : modules) ((*m).*event).Raise(*frame);
}

}  // namespace

const Joint& Skeleton::GetJoint(JointType type) const {
  static const Joint none{};
  int i = static_cast<int>(type);
  if (i < 0 || i >= kJointCount) return none;
  return Joints[i];
}

const Skeleton* SkeletonData::GetSkeletonByID(int id) const {
  for (const Skeleton& s : Skeletons)
    if (s.ID == id) return &s;
  return nullptr;
}

void SkeletonData::Dispose() {
  Skeletons = {};
  disposed_ = true;
}

const UserHands* HandTrackerData::GetUserHandsByID(int id) const {
  for (const UserHands& h : UsersHands)
    if (h.UserId == id) return &h;
  return nullptr;
}

void HandTrackerData::Dispose() {
  UsersHands = {};
  disposed_ = true;
}

std::shared_ptr<DepthSensor> DepthSensor::Create() { return Make(ModuleKind::Depth, Reg().depth); }
std::shared_ptr<ColorSensor> ColorSensor::Create() { return Make(ModuleKind::Color, Reg().color); }
std::shared_ptr<UserTracker> UserTracker::Create() { return Make(ModuleKind::User, Reg().user); }
std::shared_ptr<SkeletonTracker> SkeletonTracker::Create() {
  return Make(ModuleKind::Skeleton, Reg().skeleton);
}
std::shared_ptr<GestureRecognizer> GestureRecognizer::Create() {
  return Make(ModuleKind::Gesture, Reg().gesture);
}
std::shared_ptr<HandTracker> HandTracker::Create() { return Make(ModuleKind::Hand, Reg().hand); }

void Nuitrack::Init(const std::string& config, NuitrackMode mode) {
  Reg().ClearModules();
  Rt().Init(config, mode);
}

void Nuitrack::SetConfigValue(const std::string& key, const std::string& value) {
  Rt().SetConfigValue(key, value);
}

std::string Nuitrack::GetConfigValue(const std::string& key) { return Rt().GetConfigValue(key); }

void Nuitrack::Run() { Rt().Run(); }

void Nuitrack::Update() {
  Registry& r = Reg();
  Runtime& rt = Rt();
  auto depth = Live(r.depth);
  auto color = Live(r.color);
  auto user = Live(r.user);
  auto skeleton = Live(r.skeleton);
  auto gesture = Live(r.gesture);
  auto hand = Live(r.hand);
  FrameRequest want;
  want.depth = !depth.empty();
  want.color = !color.empty();
  want.user = !user.empty();
  want.skeleton = !skeleton.empty();
  want.gestures = !gesture.empty();
  want.hands = !hand.empty();
  want.issues = want.skeleton || onIssueUpdateEvent.Count() > 0;
  FrameBatch batch;
  rt.Update(want, batch);
  Deliver(depth, batch.depth, &DepthSensor::OnUpdateEvent);
  Deliver(color, batch.color, &ColorSensor::OnUpdateEvent);
  Deliver(user, batch.user, &UserTracker::OnUpdateEvent);
  Deliver(skeleton, batch.skeleton, &SkeletonTracker::OnSkeletonUpdateEvent);
  Deliver(hand, batch.hands, &HandTracker::OnUpdateEvent);
  Deliver(gesture, batch.gestures, &GestureRecognizer::OnNewGesturesEvent);
  if (batch.issues) onIssueUpdateEvent.Raise(*batch.issues);
}

void Nuitrack::Release() {
  Rt().Release();
  Reg().ClearModules();
}

void Nuitrack::SetRuntime(std::shared_ptr<Runtime> runtime) {
  Registry& r = Reg();
  r.ClearModules();
  r.runtime = std::move(runtime);
}

std::shared_ptr<Runtime> Nuitrack::GetRuntime() {
  Rt();
  return Reg().runtime;
}

void PublicNativeImporter::nuitrack_Recenter(int userId, float sensorRotationAngle, float yAngle) {
  Rt().Recenter(userId, sensorRotationAngle, yAngle);
}

}  // namespace nuitrack
