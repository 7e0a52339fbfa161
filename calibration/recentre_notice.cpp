/*
 * Shows a panel on recentring and hides it once an unscaled-time deadline passes, which later
 * recentrings push back.
 */
#include "calibration/recentre_notice.h"

#include <stdexcept>

#include "calibration/sensor_rotation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

void RecentreNotice::Start() {
  if (!panel) throw std::logic_error("RecentreNotice needs a panel");
  panel->SetActive(false);
  SensorRotation::Recentred.Subscribe(this, &RecentreNotice::Recentred);
}

void RecentreNotice::OnDestroy() {
  SensorRotation::Recentred.Unsubscribe(this, &RecentreNotice::Recentred);
}

void RecentreNotice::Recentred() {
  if (panel) panel->SetActive(true);
  hideAt_ = Time::unscaledTime() + kShowTime;
}

void RecentreNotice::Update() {
  if (hideAt_ < 0 || Time::unscaledTime() < hideAt_) return;
  // Marks the panel as hidden, so later frames return early until Recentred sets a new deadline.
  hideAt_ = -1;
  if (panel) panel->SetActive(false);
}
