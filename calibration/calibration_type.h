// The calibration poses the T-pose calibration can recognise.
#pragma once

enum class CalibrationType : int {
  TPose = 0,
  RightHand90DegreesUTurn = 1,
};
