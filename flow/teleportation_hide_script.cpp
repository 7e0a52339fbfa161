/*
 * Runs the fades as coroutines that step the overlay's alpha. Hide starts one at once; HideGoal
 * starts one that waits first and then awaits the same Fade.
 */
#include "flow/teleportation_hide_script.h"

#include "platform/engine/game_object.h"
#include "platform/ui/image.h"

void TeleportationHideScript::Start() { im = GetComponent<Image>(); }

void TeleportationHideScript::Update() {
  if (!testShadow) return;
  HideGoal();
  testShadow = false;
}

void TeleportationHideScript::Hide(float hidingTime) { StartCoroutine(Fade(hidingTime)); }

void TeleportationHideScript::HideGoal() { StartCoroutine(FadeAfterGoal()); }

Routine TeleportationHideScript::FadeAfterGoal() {
  co_await WaitForSeconds(kGoalDelay);
  co_await Fade(kGoalFadeTime);
}

Routine TeleportationHideScript::Fade(float hidingTime) {
  // The length of one ramp; the hold is half of it. A fade of 2 s is 0.8 + 0.4 + 0.8 s.
  const float t = 0.4f * hidingTime;
  for (int i = 0; i <= kSteps; ++i) {
    SetAlpha(i);
    co_await WaitForSeconds(t / kSteps);
  }
  co_await WaitForSeconds(0.5f * t);
  for (int i = kSteps; i >= 0; --i) {
    SetAlpha(i);
    co_await WaitForSeconds(t / kSteps);
  }
}

void TeleportationHideScript::SetAlpha(int step) {
  // The cast comes before the division: in integers the result would be 0 for every step below 50.
  if (im) im->color = {0, 0, 0, static_cast<float>(step) / kSteps};
}
