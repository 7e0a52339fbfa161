/*
 * Each tick turns the controller by the sensor tilt and marks which figures have a skeleton to
 * show.
 */
#include "sensorlink/skeleton_creator_controller.h"

#include <exception>

#include "calibration/t_pose_calibration.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/skeleton_creator.h"

void SkeletonCreatorController::Awake() {
  try {
    NuitrackManager::Instance();
  } catch (const std::exception&) {
    // the figures then show nothing
  }
}

void SkeletonCreatorController::Update() {
  turn_.Set(transform(), TPoseCalibration::SensorOrientation());
  const nuitrack::SkeletonData* frame = NuitrackManager::SkeletonData();
  const int n = frame ? frame->NumUsers() : 0;
  // With two users figures 0 and 1 are on and the rest off; no frame counts as zero users. Empty
  // entries are skipped.
  for (size_t i = 0; i < skel.size(); ++i)
    if (SkeletonCreator* figure = skel[i]) figure->isActive = static_cast<int>(i) < n;
}
