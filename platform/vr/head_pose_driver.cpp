#include "platform/vr/head_pose_driver.h"

#include <algorithm>
#include <vector>

#include "platform/vr/vr_runtime.h"

namespace {
std::vector<HeadPoseDriver*>& Drivers() {
  static std::vector<HeadPoseDriver*> drivers;
  return drivers;
}
}  // namespace

void HeadPoseDriver::Apply() {
  if (VrRuntime::DisplayEnabled()) transform()->SetLocalRotation(VrRuntime::HeadRotation());
}

void HeadPoseDriver::OnEnable() { Drivers().push_back(this); }

void HeadPoseDriver::OnDisable() {
  auto& d = Drivers();
  d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

void HeadTracking::OnInput() {
  // Applying a pose calls no game code, so the set cannot change meanwhile.
  for (HeadPoseDriver* d : Drivers()) d->Apply();
}
