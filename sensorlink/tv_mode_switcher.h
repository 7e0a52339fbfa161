// In the TV build, swaps the VR camera rig for the TV camera at start; in any other build it
// removes its own object and touches nothing else.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class TVModeSwitcher : public Behaviour {
 public:
  // Borrowed scene objects; placed by the scene.
  Ref<GameObject> camera2x;
  std::vector<Ref<GameObject>> otherDisableObjects;
  Ref<GameObject> cameraTV;

  void Start() override;
};
