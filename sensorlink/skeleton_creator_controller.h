// Owns the row of debug figures (SkeletonCreator) and switches them on for as many users as the
// newest skeleton frame holds: figure i shows while i < NumUsers. Its own rotation follows the
// calibrated sensor tilt, so whatever hangs below it turns with the figures.
//
// Frame tick, main thread. mainOclus and mainFreezed are written by NuitrackIssuesProcessor.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "sensorlink/kept_pose.h"

class SkeletonCreator;

class SkeletonCreatorController : public Behaviour {
 public:
  std::vector<Ref<SkeletonCreator>> skel;  // scene: entry i shows skeleton i of the frame
  bool mainFreezed = false;  // the followed user's figure stops moving (set only by the scene)
  bool mainOclus = false;    // the followed user is occluded

  void Awake() override;
  void Update() override;

 private:
  KeptRotation turn_;
};
