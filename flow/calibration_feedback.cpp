/*
 * Subscribes to the calibration at start and, at each success, shows the panel, plays the chime
 * and starts a timed routine that hides the panel again. shown_ numbers the successes, so that
 * overlapping routines can tell which is the latest.
 */
#include "flow/calibration_feedback.h"

#include <stdexcept>

#include "calibration/t_pose_calibration.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

void CalibrationFeedback::Start() {
  if (!panel || !chime) throw std::logic_error("CalibrationFeedback needs a panel and a chime");
  panel->SetActive(false);
  calibration_ = TPoseCalibration::Instance();
  if (calibration_) calibration_->onSuccess.Subscribe(this, &CalibrationFeedback::Succeeded);
}

void CalibrationFeedback::OnDestroy() {
  if (calibration_) calibration_->onSuccess.Unsubscribe(this, &CalibrationFeedback::Succeeded);
}

void CalibrationFeedback::Succeeded(Quaternion) {
  ++shown_;
  if (panel) panel->SetActive(true);
  if (chime) chime->Play();
  StartCoroutine(HideLater(shown_));
}

// A later success shows the panel anew; only the routine of the latest one hides it.
Routine CalibrationFeedback::HideLater(int showing) {
  co_await WaitForSeconds(kShowTime);
  // With successes at 0 s and 1 s, the routine that wakes at 2.5 s holds 1 while shown_ is 2 and
  // leaves the panel on; the second hides it at 3.5 s.
  if (showing == shown_ && panel) panel->SetActive(false);
}
