// What a play scene shows of tracking: the calibration view in front of the player while he
// holds the T-pose (the sensor's colour picture, his silhouette, the progress, and a warning
// while the sensor is lost), the border markers at the edges of the headset view, the
// tracking-area warning grids along the edges of the sensor's field of view, and the debug
// stick figures of every tracked user beside the player (for the developer cameras); and, in
// the headset view, the word and the chime that the calibration succeeded.
#pragma once

class CalibrationFeedback;
class GameObject;
class NuitrackIssuesProcessor;
class RGBCalibrationVisualizer;
class SensorPointReplacer;
class SkeletonCreatorController;
struct PlayerRig;

namespace TrackingViews {

struct Placed {
  RGBCalibrationVisualizer* calibrationView = nullptr;  // on "CalibrationView"
  NuitrackIssuesProcessor* issues = nullptr;            // on "TrackingIssues"
  SensorPointReplacer* warningGrid = nullptr;           // on "WarningGrid"
  SkeletonCreatorController* figures = nullptr;         // on "DebugSkeletons"
  CalibrationFeedback* calibrated = nullptr;            // on "CalibrationFeedback"
};

// Places them all in the scene being built, after the player's rig.
Placed Place(const PlayerRig& rig);

}  // namespace TrackingViews
