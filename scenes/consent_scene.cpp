// "consentScene": the privacy-policy consent window, shown in portrait until it is accepted.
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "scenes/launch_scenes.h"
#include "scenes/ui_parts.h"
#include "sensorlink/privacy_policy_controller.h"

namespace {
// One label shows the whole text, with its line breaks written in: four lines at size 20 have to
// fit the Body label's box, 600 wide and 160 high.
const char* kPolicyText =
    "VR Football follows your body with the depth sensor.\n"
    "Your skeleton is used on this phone while you play\n"
    "and is not stored. Please read the privacy policy\n"
    "and accept it to play.";

// Builds from the outside in, as each part needs its parent: canvas, window, then the widgets on
// it. The controller comes last because it is handed pointers to the window, the toggle and the
// Accept button.
void BuildConsentScene() {
  UiParts::ScreenCamera("Main Camera", {0, 1.6f, 0});
  GameObject* canvas = UiParts::Canvas("Canvas");
  // The window starts hidden; the controller shows it when consent is missing.
  GameObject* window = UiParts::Panel("PrivacyWindow", canvas->transform(), {0.5f, 0.5f}, {0, 0},
                                      {640, 520}, Color{0.95f, 0.95f, 0.95f, 1.f});
  window->SetActive(false);
  Transform* w = window->transform();
  UiParts::Label("Title", w, "Privacy policy", {0.5f, 1.f}, {0, -50}, {600, 60}, 36);
  UiParts::Label("Body", w, kPolicyText, {0.5f, 1.f}, {0, -170}, {600, 160}, 20);
  // The title and body hang from the window's top edge; these three rows are anchored to its
  // bottom edge, at 230, 150 and 70 up, 80 apart. A change to the height of 520 therefore widens
  // or narrows only the gap between the two groups.
  Button* link = UiParts::MakeButton(LaunchScenes::kPolicyLink, w, "Read the privacy policy",
                                     {0.5f, 0.f}, {0, 230}, {360, 50});
  Toggle* toggle = UiParts::MakeToggle(LaunchScenes::kAcceptToggle, w,
                                       "I accept the privacy policy", {0.5f, 0.f}, {-170, 150});
  Button* accept = UiParts::MakeButton(LaunchScenes::kAcceptButton, w, "Accept", {0.5f, 0.f},
                                       {0, 70}, {240, 60});

  // The controller sits beside the window (hiding the window must not stop its routines).
  auto* c = GameObject::Create("PrivacyPolicy")->AddComponent<PrivacyPolicyController>();
  c->privacyWindow = window;
  c->levelId = 1;
  c->toggleAccept = toggle;
  c->acceptBtn = accept;
  c->privacyPolicyURL = LaunchScenes::kPrivacyPolicyURL;
  // The button knows nothing of the toggle: it just calls Apply, and the controller holds the
  // pointers to both.
  accept->onClick.Subscribe(c, &PrivacyPolicyController::Apply);
  link->onClick.Subscribe(c, &PrivacyPolicyController::ShowPrivacyPolicy);
}
}  // namespace

// Only hands the builder to the engine under the scene's name; no object is created here.
void RegisterConsentScene(Engine& engine, const LaunchSettings& settings) {
  (void)settings;
  engine.RegisterScene(LaunchScenes::kConsentScene, BuildConsentScene);
}
