// The phone VR runtime, as the game calls it: the loader (initialise, a routine to wait for;
// shut down), the display subsystems (start, stop) and whether the display is enabled, and the
// headset's head pose. On this machine a stand-in answers; the virtual player drives the head.
//
// Main thread only. The state is class-wide (one headset); Reset restores the launch state.
#pragma once

#include <string>

#include "platform/engine/routine.h"
#include "platform/math/vecmath.h"

struct VrSettings {
  // False: a phone whose VR display cannot be enabled (held in the hand, a viewer without
  // lenses): the loader initialises, but the display subsystems never start.
  bool displayAvailable = true;
  bool runningAtLaunch = true;  // loader initialised and display started at launch
  int loaderInitFrames = 2;     // frames the loader's initialisation takes
  bool loaderFails = false;     // the initialisation ends without a loader
};

class VrRuntime {
 public:
  static void Configure(const VrSettings& settings);  // also resets to the launch state
  static void Reset();
  static const VrSettings& Settings();

  // Whether the display subsystems run (the headset shows the stereo view and turns the camera).
  static bool DisplayEnabled();
  // Initialises the loader; co_await it. Ends after loaderInitFrames frames with the loader
  // initialised (or not, with loaderFails). Does nothing when the loader is already there.
  static Routine InitializeLoader();
  static bool LoaderInitialized();
  static bool LoaderInitializing();
  // Stops the display subsystems and drops the loader.
  static void DeinitializeLoader();
  // Starts the display subsystems; without an initialised loader nothing starts.
  static void StartSubsystems();
  static void StopSubsystems();

  // The head pose in the scene frame (Y up, Z forward, metres), as the headset tracks it.
  static void SetHeadPose(const Vector3& position, const Quaternion& rotation);
  static Vector3 HeadPosition();
  static Quaternion HeadRotation();
};
