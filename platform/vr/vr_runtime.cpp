/*
 * Answers for the headset from one static state that Configure rebuilds. After a launch without
 * VR, InitializeLoader has to finish before StartSubsystems can turn the display on.
 */
#include "platform/vr/vr_runtime.h"

namespace {
struct VrState {
  VrSettings settings;
  bool loader = true, initializing = false, display = true;
  Vector3 headPosition{0, 1.6f, 0};
  Quaternion headRotation{1, 0, 0, 0};
};

VrState& S() {
  static VrState s;
  return s;
}
}  // namespace

void VrRuntime::Configure(const VrSettings& settings) {
  VrState& s = S();
  // Replaces the whole state, so the head pose and the initializing flag also return to their
  // defaults.
  s = VrState{};
  s.settings = settings;
  s.loader = settings.runningAtLaunch;
  s.display = settings.runningAtLaunch && settings.displayAvailable;
}

void VrRuntime::Reset() { Configure(VrSettings{}); }
const VrSettings& VrRuntime::Settings() { return S().settings; }
bool VrRuntime::DisplayEnabled() { return S().display; }
bool VrRuntime::LoaderInitialized() { return S().loader; }
bool VrRuntime::LoaderInitializing() { return S().initializing; }

Routine VrRuntime::InitializeLoader() {
  VrState& s = S();
  if (s.loader) co_return;
  s.initializing = true;
  // With the default 2 the flag stays true across two frame waits; with 0 the routine ends without
  // waiting.
  for (int i = 0; i < s.settings.loaderInitFrames; ++i) co_await NextFrame();
  S().initializing = false;
  // Only the loader changes here; the display stays off until StartSubsystems.
  S().loader = !S().settings.loaderFails;
}

void VrRuntime::DeinitializeLoader() {
  // The display goes off too, since it must not outlive the loader.
  S().display = false;
  S().loader = false;
}

void VrRuntime::StartSubsystems() {
  if (S().loader && S().settings.displayAvailable) S().display = true;
}

void VrRuntime::StopSubsystems() { S().display = false; }

void VrRuntime::SetHeadPose(const Vector3& position, const Quaternion& rotation) {
  S().headPosition = position;
  S().headRotation = rotation;
}

Vector3 VrRuntime::HeadPosition() { return S().headPosition; }
Quaternion VrRuntime::HeadRotation() { return S().headRotation; }
