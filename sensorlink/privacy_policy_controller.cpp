/*
 * Stored consent leads straight to the scene at `levelId`; without it VR is torn down and a
 * portrait window waits for an answer. Apply records the consent and hands over to the StartVr
 * coroutine, which brings VR back before the load. The accept button takes its state from the
 * toggle's change event, subscribed in Awake and dropped in OnDestroy.
 */
#include "sensorlink/privacy_policy_controller.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/vr/vr_runtime.h"

// The accept button follows the toggle however the toggle is flipped (a press, or
// SwitchToogleAccept).
void PrivacyPolicyController::Awake() {
  toggleAccept->onValueChanged.Subscribe(this, &PrivacyPolicyController::AcceptButtonFollowsToggle);
  // Subscribing does not set the button, so it is matched once to the toggle's starting state.
  AcceptButtonFollowsToggle(toggleAccept->isOn());
}

void PrivacyPolicyController::Start() {
  // A key that was never stored reads as 0, which counts as no consent.
  if (PlayerPrefs::GetInt(privacyPrefString, 0) == 1) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    SceneManager::LoadScene(levelId);
    return;
  }
  privacyWindow->SetActive(true);
  VrRuntime::StopSubsystems();
  VrRuntime::DeinitializeLoader();
  Screen::SetOrientation(ScreenOrientation::Portrait);
}

void PrivacyPolicyController::OnDestroy() {
  if (Toggle* t = toggleAccept.get())
    t->onValueChanged.Unsubscribe(this, &PrivacyPolicyController::AcceptButtonFollowsToggle);
}

void PrivacyPolicyController::SwitchToogleAccept(bool accepted) {
  (void)accepted;
  toggleAccept->SetIsOn(!toggleAccept->isOn());
}

void PrivacyPolicyController::AcceptButtonFollowsToggle(bool on) { acceptBtn->SetInteractable(on); }

void PrivacyPolicyController::ShowPrivacyPolicy() { Application::OpenURL(privacyPolicyURL); }

void PrivacyPolicyController::Apply() {
  PlayerPrefs::SetInt(privacyPrefString, 1);
  privacyWindow->SetActive(false);
  StartCoroutine(StartVr());
}

void PrivacyPolicyController::WithdrawConsent() {
  PlayerPrefs::SetInt(privacyPrefString, 0);
  privacyWindow->SetActive(true);
}

Routine PrivacyPolicyController::StartVr() {
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  co_await WaitForSeconds(0.2f);
  // The reverse of the teardown in Start: the loader must be ready before the subsystems can
  // start.
  co_await VrRuntime::InitializeLoader();
  VrRuntime::StartSubsystems();
  co_await WaitForSeconds(0.2f);
  SceneManager::LoadScene(levelId);
}
