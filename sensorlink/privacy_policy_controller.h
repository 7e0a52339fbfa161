// The consent scene: asks once for consent to the privacy policy. Without stored consent it
// shows the portrait consent window with the VR display off; accepting stores the consent,
// switches VR on and loads the scene at `levelId`.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Button;
class GameObject;
class Toggle;

class PrivacyPolicyController : public Behaviour {
 public:
  // Placed by the scene. The window, the toggle and the button are borrowed and required.
  Ref<GameObject> privacyWindow;
  int levelId = 1;
  Ref<Toggle> toggleAccept;
  Ref<Button> acceptBtn;
  std::string privacyPolicyURL;
  std::string privacyPrefString = "acceptedprivacy";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Bound to the accept button: stores the consent, hides the window, starts VR, then loads
  // the scene at `levelId`.
  void Apply();
  // Flips the toggle; the accept button follows it (usable exactly while it is on). A press
  // on the toggle flips it the same way. The argument is not used.
  void SwitchToogleAccept(bool accepted);
  void ShowPrivacyPolicy();
  // Stores 0 under `privacyPrefString` and shows the window again; VR stays on.
  void WithdrawConsent();

 private:
  void AcceptButtonFollowsToggle(bool on);
  Routine StartVr();
};
