/*
 * Routes the static calls to one selected Runtime and hands its frames to the modules. A single
 * Registry holds the runtime and, per kind, the modules made. Update first collects the modules
 * that have listeners, then asks the runtime for just those kinds of frame, and last raises the
 * events. Init empties the module lists, so modules have to be created after it.
 */
#include "platform/sensor/nuitrack.h"

#include "platform/sensor/runtime.h"
#include "platform/sensor/sim_runtime.h"

namespace nuitrack {

namespace {

// The modules of one kind made since the runtime's last Init, weakly held: a module whose
// handle the caller dropped receives nothing. `live` is the scratch list of one Update.
template <class M>
struct Modules {
  std::vector<std::weak_ptr<M>> made;
  // These handles stay after Update returns, so a collected module lives at least until the next
  // Collect or Clear.
  std::vector<std::shared_ptr<M>> live;
  // Fills `live` with the modules still alive whose event has listeners (dead ones are dropped
  // from `made`).
  template <class E>
  void Collect(E M::*event) {
    // Must come before the locks below: handles left from the last Update would make a module its
    // caller has dropped look alive.
    live.clear();
    std::erase_if(made, [&](const std::weak_ptr<M>& w) {
      auto s = w.lock();
      if (!s) return true;
      if (((*s).*event).Count() > 0) live.push_back(std::move(s));
      return false;
    });
  }
  // Whether a listened module of this kind wants pixels.
  bool AnyDraws() const {
    // Reads `live`, so it is meaningful only after Collect.
    for (const auto& m : live)
      if (m->drawPictures) return true;
    return false;
  }
  void Clear() {
    made.clear();
    live.clear();
  }
};

struct Registry {
  std::shared_ptr<Runtime> runtime;
  Modules<DepthSensor> depth;
  Modules<ColorSensor> color;
  Modules<UserTracker> user;
  Modules<SkeletonTracker> skeleton;
  Modules<GestureRecognizer> gesture;
  Modules<HandTracker> hand;

  // Forgets the modules but keeps the runtime.
  void ClearModules() {
    depth.Clear();
    color.Clear();
    user.Clear();
    skeleton.Clear();
    gesture.Clear();
    hand.Clear();
  }
};

Registry& Reg() {
  static Registry r;
  return r;
}

Runtime& Rt() {
  Registry& r = Reg();
  // Made on demand, so after SetRuntime(nullptr) the next call that needs a runtime gets a new
  // simulated one.
  if (!r.runtime) r.runtime = std::make_shared<SimulatedRuntime>();
  return *r.runtime;
}

template <class M>
std::shared_ptr<M> Make(ModuleKind kind, Modules<M>& list) {
  // Comes first so that a throw leaves no module in the list.
  Rt().CreateModule(kind);
  auto m = std::make_shared<M>();
  list.made.push_back(m);
  return m;
}

// A listener may release the runtime or pump it again meanwhile, which empties or refills the
// list: it is read by index, each module held through its raise.
template <class M, class F, class E>
void Deliver(const Modules<M>& modules, const std::shared_ptr<F>& frame, E M::*event) {
  // A null frame means the runtime had nothing of this kind to deliver.
  if (!frame) return;
  for (size_t i = 0; i < modules.live.size(); ++i) {
    std::shared_ptr<M> m = modules.live[i];
    ((*m).*event).Raise(*frame);
  }
}

}  // namespace

const Joint& Skeleton::GetJoint(JointType type) const {
  // Static, so the returned reference stays valid after the call; 25 or -1 cast to a JointType
  // ends up here.
  static const Joint none{};
  int i = static_cast<int>(type);
  if (i < 0 || i >= kJointCount) return none;
  return Joints[i];
}

const Skeleton* SkeletonData::GetSkeletonByID(int id) const {
  // The first match wins. The pointer is good only until Skeletons changes or the frame goes.
  for (const Skeleton& s : Skeletons)
    if (s.ID == id) return &s;
  return nullptr;
}

void SkeletonData::Dispose() {
  Skeletons = {};
  disposed_ = true;
}

// An entry that is found may still have neither hand, as both are optional.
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
  // Cleared before the runtime starts, so earlier modules are gone even if Init throws.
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
  // All kinds are collected before the runtime is asked, because the request is built from the
  // `live` lists.
  r.depth.Collect(&DepthSensor::OnUpdateEvent);
  r.color.Collect(&ColorSensor::OnUpdateEvent);
  r.user.Collect(&UserTracker::OnUpdateEvent);
  r.skeleton.Collect(&SkeletonTracker::OnSkeletonUpdateEvent);
  r.gesture.Collect(&GestureRecognizer::OnNewGesturesEvent);
  r.hand.Collect(&HandTracker::OnUpdateEvent);
  FrameRequest want;
  want.depth = !r.depth.live.empty();
  want.color = !r.color.live.empty();
  want.user = !r.user.live.empty();
  want.skeleton = !r.skeleton.live.empty();
  want.gestures = !r.gesture.live.empty();
  want.hands = !r.hand.live.empty();
  // A skeleton listener alone also requests the issue report, even with nobody subscribed to it.
  want.issues = want.skeleton || onIssueUpdateEvent.Count() > 0;
  // One module wanting pixels is enough to have the picture drawn for its whole kind.
  want.depthPicture = r.depth.AnyDraws();
  want.colorPicture = r.color.AnyDraws();
  want.userPicture = r.user.AnyDraws();
  FrameBatch batch;
  rt.Update(want, batch);
  // Listeners run in this fixed order, with issues last. The batch's shared handles keep the
  // frames alive throughout, even if a listener releases the runtime.
  Deliver(r.depth, batch.depth, &DepthSensor::OnUpdateEvent);
  Deliver(r.color, batch.color, &ColorSensor::OnUpdateEvent);
  Deliver(r.user, batch.user, &UserTracker::OnUpdateEvent);
  Deliver(r.skeleton, batch.skeleton, &SkeletonTracker::OnSkeletonUpdateEvent);
  Deliver(r.hand, batch.hands, &HandTracker::OnUpdateEvent);
  Deliver(r.gesture, batch.gestures, &GestureRecognizer::OnNewGesturesEvent);
  if (batch.issues) onIssueUpdateEvent.Raise(*batch.issues);
}

void Nuitrack::Release() {
  // The lists are cleared only after the runtime has stopped; if its Release throws, they stay as
  // they were.
  Rt().Release();
  Reg().ClearModules();
}

void Nuitrack::SetRuntime(std::shared_ptr<Runtime> runtime) {
  Registry& r = Reg();
  // The modules were created in the old runtime, so they are not carried over to the new one.
  r.ClearModules();
  r.runtime = std::move(runtime);
}

std::shared_ptr<Runtime> Nuitrack::GetRuntime() {
  // Called for its side effect: it creates the default runtime when none is set, so the result is
  // not null.
  Rt();
  return Reg().runtime;
}

void PublicNativeImporter::nuitrack_Recenter(int userId, float sensorRotationAngle, float yAngle) {
  Rt().Recenter(userId, sensorRotationAngle, yAngle);
}

}  // namespace nuitrack
