// The consent scene's controller: asked once, the toggle drives the accept button, accepting
// stores the consent and switches VR on before the next scene loads.
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_input.h"
#include "platform/vr/vr_runtime.h"
#include "sensorlink/privacy_policy_controller.h"
#include "tests/support/log_capture.h"

namespace {
// Tests PrivacyPolicyController alone, in an engine with two empty scenes. Place builds the
// window, toggle, button and controller by hand, and because the scenes build nothing themselves
// it must be called again after each load of the consent scene. Stored consent has to be set
// before the first frame after Place, when the controller reads it. The tests then press the
// widgets or call the controller, step frames, and read the results from the preferences, screen
// orientation, VR state and active scene.
class Consent : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  void SetUp() override {
    PreferencesStore::UseMemory();
    PlayerPrefs::DeleteAll();
    VrRuntime::Reset();
    engine.RegisterScene("consent", [] {});
    // Registered second, so its index is 1, the levelId that Place gives the controller.
    engine.RegisterScene("after", [] {});
    engine.LoadSceneNow("consent");
  }
  void TearDown() override {
    PlayerPrefs::DeleteAll();
    VrRuntime::Reset();
  }
  PrivacyPolicyController* Place() {
    engine.BeginConstruction();
    window = GameObject::Create("PrivacyWindow");
    // Hidden at first, so a window seen later was shown by the controller, and one still hidden
    // was left alone.
    window->SetActive(false);
    GameObject* t = GameObject::Create("AcceptToggle", window->transform());
    t->AddComponent<RectTransform>();
    toggle = t->AddComponent<Toggle>();
    GameObject* b = GameObject::Create("AcceptButton", window->transform());
    b->AddComponent<RectTransform>();
    button = b->AddComponent<Button>();
    auto* c = GameObject::Create("PrivacyPolicy")->AddComponent<PrivacyPolicyController>();
    c->privacyWindow = window;
    c->toggleAccept = toggle;
    c->acceptBtn = button;
    c->levelId = 1;
    c->privacyPolicyURL = "https://privacy.example.invalid";
    // Only the button is wired here. A press on the toggle still enables the button, so the
    // controller makes that link itself.
    button->onClick.Subscribe(c, &PrivacyPolicyController::Apply);
    engine.EndConstruction();
    return c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  Engine engine;
  GameObject* window = nullptr;
  Toggle* toggle = nullptr;
  Button* button = nullptr;
};

TEST_F(Consent, StoredConsentGoesStraightOn) {
  PlayerPrefs::SetInt("acceptedprivacy", 1);
  Place();
  Frames(1);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(VrRuntime::DisplayEnabled());
  // The load asked for in the first frame takes effect in the next one.
  Frames(1);
  EXPECT_EQ(engine.activeSceneName(), "after");
}

TEST_F(Consent, WithoutConsentTheWindowShowsInPortraitWithVrOff) {
  for (int stored : {-1, 0}) {  // never asked; withdrawn earlier
    SCOPED_TRACE(stored);
    // With -1 nothing is written and the key stays missing. That round has to come first, while
    // the preferences are still empty.
    if (stored >= 0) PlayerPrefs::SetInt("acceptedprivacy", stored);
    engine.LoadSceneNow("consent");
    VrRuntime::Reset();
    Place();
    // Stored consent moves on within two frames, so still being in this scene after three shows
    // that it waits.
    Frames(3);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(VrRuntime::DisplayEnabled());
    EXPECT_FALSE(VrRuntime::LoaderInitialized());
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(engine.activeSceneName(), "consent");
  }
}

TEST_F(Consent, TheToggleDrivesTheAcceptButton) {
  PrivacyPolicyController* c = Place();
  Frames(1);
  // The toggle ends on after false and off after true, so the argument is not the state being
  // asked for.
  c->SwitchToogleAccept(false);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(button->interactable());
  c->SwitchToogleAccept(true);  // twice: back to the first state
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(button->interactable());
  EXPECT_FALSE(UiInput::Press("AcceptButton"));  // unusable: nothing happens
  // The default of -1 shows that the key was never written, which a stored 0 would not.
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy", -1), -1);
  EXPECT_TRUE(UiInput::Press("AcceptToggle"));  // a press flips it the same way
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(button->interactable());
}

TEST_F(Consent, AcceptingStoresTheConsentStartsVrAndLoadsTheNextScene) {
  Place();
  Frames(1);
  ASSERT_TRUE(UiInput::Press("AcceptToggle"));
  ASSERT_TRUE(UiInput::Press("AcceptButton"));
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 1);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  // The press stores the consent and hides the window at once, but VR starts only over the
  // following frames.
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  Frames(15);  // 0.25 s: the loader is initialised and the display started
  EXPECT_TRUE(VrRuntime::DisplayEnabled());
  EXPECT_EQ(engine.activeSceneName(), "consent");
  // 30 frames in all, 0.5 s after the press. The display is on before the scene changes, so the
  // next scene starts with VR running.
  Frames(15);
  EXPECT_EQ(engine.activeSceneName(), "after");
}

TEST_F(Consent, PolicyLinkAndWithdrawal) {
  PrivacyPolicyController* c = Place();
  Frames(1);
  c->ShowPrivacyPolicy();
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: open URL https://privacy.example.invalid"), 1);
  c->SwitchToogleAccept(false);
  c->Apply();
  // Two thirds of a second, enough for the half-second wait before the next scene.
  Frames(40);
  ASSERT_EQ(engine.activeSceneName(), "after");
  engine.LoadSceneNow("consent");
  // The load removed the first window and controller, so c and the fixture's pointers are renewed
  // before use.
  c = Place();
  c->WithdrawConsent();
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 0);
  EXPECT_TRUE(window->activeSelf());
  EXPECT_TRUE(VrRuntime::DisplayEnabled());  // VR stays on
}
}  // namespace
