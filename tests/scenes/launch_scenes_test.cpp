// The launch's scenes as registered for the game: build order, the consent window with the
// mouse and the press verb's mechanism, the player/viewer choice with --role, the start-up's
// settings from the command line, the menu's objects, and --start-scene's flags.
#include "scenes/launch_scenes.h"

#include <gtest/gtest.h>

#include "platform/android/android_bridge.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/physics/physics_world.h"
#include "platform/sensor/nuitrack.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_input.h"
#include "platform/vr/vr_runtime.h"
#include "scenes/scene_registry.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/log_capture.h"

namespace {
class LaunchScenesTest : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  void SetUp() override {
    PreferencesStore::UseMemory();
    PlayerPrefs::DeleteAll();
    AndroidSettings a;
    // The library load is answered inside the call itself, so the frame in which a scene sees the
    // answer does not depend on thread timing.
    a.answerDuringCall = true;
    AndroidStandIn::Configure(a);
    VrRuntime::Reset();
    ResetFlags();
  }
  void TearDown() override {
    // The engine was given only a raw pointer to the world, so the world is taken out before it is
    // freed. The engine goes next, while the static state its objects may use is still in place;
    // the resets follow. The engine is null here when a test has already dropped it.
    if (engine) engine->RemoveSystem(world.get());
    world.reset();
    engine.reset();
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    NuitrackManager::ResetClassState();
    nuitrack::Nuitrack::SetRuntime(nullptr);
    PlayerPrefs::DeleteAll();
    ResetFlags();
  }
  static void ResetFlags() {
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    GameMode::Reset();
    CurrentUserTracker::ResetState();
  }
  void Start(const LaunchSettings& settings, const std::string& scene) {
    engine = std::make_unique<Engine>();
    world = std::make_unique<PhysicsWorld>();  // the menu's gaze casts rays
    engine->AddSystem(world.get());
    RegisterScenes(*engine, settings);
    // Runs before the load and before any frame, so flags that depend on the settings are in place
    // when the scene's objects are built.
    PrepareFirstScene(settings);
    engine->LoadSceneNow(scene);
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame: 0.6 s gives 36 frames and 0.05 s gives 3. Plain
    // truncation could lose a frame when the product falls just under a whole number.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->Frame(1.0 / 60);
  }
  // The picture pixel at the centre of a UI object (a 1280 x 720 picture).
  Vector2 CentreOf(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    Rect r = go->GetComponent<RectTransform>()->WorldRect({1280, 720});
    // The rectangle's y counts up from the bottom and the picture's counts down from the top, so a
    // centre 216 above the bottom becomes 504. The named object must exist, be active and have a
    // RectTransform, as neither lookup is checked.
    return {r.center().x, 720 - r.center().y};
  }
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> world;
};

TEST_F(LaunchScenesTest, TheLaunchScenesComeFirstInBuildOrder) {
  Start({}, FirstSceneName());
  const auto& scenes = engine->scenes();
  // An ASSERT, because the lines below index the first four entries. Further scenes may follow
  // them.
  ASSERT_GE(scenes.size(), 4u);
  EXPECT_EQ(scenes[0].name, "consentScene");
  EXPECT_EQ(scenes[1].name, "roleScene");
  EXPECT_EQ(scenes[2].name, "startupScene");
  EXPECT_EQ(scenes[3].name, "changeModeScene");
  EXPECT_EQ(FirstSceneName(), "consentScene");
}

TEST_F(LaunchScenesTest, ConsentWithTheMouseThenTheNextSceneInPortraitFirst) {
  Start({}, "consentScene");
  Seconds(0.1);
  ASSERT_NE(GameObject::Find("PrivacyWindow"), nullptr);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Vector2 picture{1280, 720};
  EXPECT_FALSE(UiInput::ClickAt(CentreOf("AcceptButton"), picture));  // unusable yet
  EXPECT_TRUE(UiInput::ClickAt(CentreOf("AcceptToggle"), picture));
  EXPECT_TRUE(GameObject::Find("AcceptToggle")->GetComponent<Toggle>()->isOn());
  EXPECT_TRUE(UiInput::ClickAt(CentreOf("PrivacyPolicyLink"), picture));
  EXPECT_EQ(
      GameLog::Get().CountCaptured("engine: open URL https://vrfootball.example/privacy-policy"),
      1);
  EXPECT_TRUE(UiInput::ClickAt(CentreOf("AcceptButton"), picture));
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 1);
  // 36 frames, a little more than the half second that starting VR and then loading the next scene
  // takes after consent.
  Seconds(0.6);
  EXPECT_EQ(engine->activeSceneName(), "roleScene");
  EXPECT_TRUE(VrRuntime::DisplayEnabled());
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(LaunchScenesTest, StoredConsentSkipsTheWindow) {
  PlayerPrefs::SetInt("acceptedprivacy", 1);
  Start({}, "consentScene");
  Seconds(0.05);
  EXPECT_EQ(engine->activeSceneName(), "roleScene");
  // The consent scene is still loaded once, so the skip happens inside it and not in the choice of
  // the first scene.
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: scene loaded consentScene"), 1);
}

TEST_F(LaunchScenesTest, RoleFromTheCommandLineOrTheButtons) {
  struct Case {
    const char* role;
    const char* press;
    Mode mode;
  };
  const Case cases[] = {
      {"player", nullptr, Mode::Player},
      {"viewer", nullptr, Mode::Viewer},
      {"", "ViewerButton", Mode::Viewer},
      {"", "PlayerButton", Mode::Player},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + (c.press ? c.press : ""));
    // Starts from the opposite mode, so a match at the end cannot be a leftover: the viewer cases
    // begin as Player and the player cases as Viewer.
    GameMode::SetMode(c.mode == Mode::Player ? Mode::Viewer : Mode::Player);
    LaunchSettings o;
    o.role = c.role;
    Start(o, "roleScene");
    // With a role given, these 30 frames must be enough to move on without a press. With an empty
    // role, the same time shows that the scene stays.
    Seconds(0.5);
    if (c.press) {
      EXPECT_EQ(engine->activeSceneName(), "roleScene");  // waits for a choice
      EXPECT_TRUE(UiInput::Press(c.press));
      Seconds(0.05);
    }
    EXPECT_EQ(GameMode::GetMode(), c.mode);
    EXPECT_EQ(engine->activeSceneName(), "startupScene");
    // Only the engine is dropped here. The world it points to lives on until the next Start or
    // TearDown replaces it, so the engine's raw pointer stays valid to the end.
    engine.reset();
    AndroidStandIn::JoinAnswerThreads();
  }
}

TEST_F(LaunchScenesTest, TheStartUpTakesItsSettingsFromTheCommandLine) {
  LaunchSettings o;
  o.wifi = WifiConnect::TVico;
  o.tv = true;
  o.debugNoVr = true;
  Start(o, "startupScene");
  auto* manager = FindObjectOfType<NuitrackManager>();
  auto* timer = FindObjectOfType<LoadNextSceneTimed>();
  ASSERT_TRUE(manager && timer);
  EXPECT_EQ(manager->wifiConnect, WifiConnect::TVico);
  EXPECT_TRUE(timer->TVVERSION);
  EXPECT_TRUE(timer->DEBUGNOVR);
  EXPECT_EQ(timer->waitTime, 3.f);
  EXPECT_EQ(manager->initEvent.Count(), 1);  // InitCallback is attached
  EXPECT_NE(FindObjectOfType<CurrentUserTracker>(), nullptr);
  EXPECT_NE(FindObjectOfType<GameModeParams>(), nullptr);
  // 210 frames, half a second past the 3 s waitTime, so the menu has loaded by then.
  Seconds(3.5);  // DEBUGNOVR: head-only play, the menu
  EXPECT_TRUE(GameModeParams::NoSensor);
  // The timer's own TVVERSION is true, yet the static flag stays false: on the head-only path the
  // TV request is not passed on to the menu.
  EXPECT_FALSE(LoadNextSceneTimed::TVversion);
  EXPECT_EQ(engine->activeSceneName(), "changeModeScene");
  EXPECT_EQ(FindObjectOfType<NuitrackManager>(), manager);  // kept across the load
  EXPECT_TRUE(manager->nuitrackInitialized);  // a TVico sensor is started whatever the load says
}

TEST_F(LaunchScenesTest, TheMenuHasItsObjectsPlaced) {
  Start({}, "changeModeScene");
  for (const char* name : {"ArcadeMode", "FreeMode", "TutorialMode", "ZombieMode"}) {
    SCOPED_TRACE(name);
    GameObject* b = GameObject::Find(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->layer, 5);
    EXPECT_EQ(b->transform()->parent()->parent()->gameObject()->name, "MenuPanel");
    // In front of the player's eye, within a comfortable look.
    Transform* eye = GameObject::Find("Main Camera")->transform();
    Vector3 to = b->transform()->position() - eye->position();
    EXPECT_GT(Vec3::Magnitude(to), 1.5f);
    EXPECT_LT(Vec3::Angle(eye->forward(), to), 25.f);
  }
  for (const char* name : {"GetAroundButton", "mass+", "mass-"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(GameObject::Find(name), nullptr);
    EXPECT_EQ(GameObject::Find(name)->layer, 5);
  }
  GameObject* slider = GameObject::Find("Slider");
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->GetComponent<Slider>(), nullptr);
  EXPECT_NE(slider->GetComponent<Slider>()->marker(), nullptr);
  Seconds(0.05);  // not the TV build: the switcher has gone, the VR rig stays
  EXPECT_EQ(GameObject::Find("TVModeSwitcher"), nullptr);
  EXPECT_NE(GameObject::Find("camera2x"), nullptr);
  EXPECT_EQ(GameObject::Find("cameraTV"), nullptr);  // inactive
}

TEST_F(LaunchScenesTest, TheTvBuildSwapsTheMenuCamera) {
  // Set before Start because the menu chooses its camera from this flag. It has to come after
  // SetUp, which clears it.
  LoadNextSceneTimed::TVversion = true;
  Start({}, "changeModeScene");
  Seconds(0.05);
  // Find skips inactive objects, so nullptr does not tell whether camera2x was destroyed or only
  // switched off.
  EXPECT_EQ(GameObject::Find("camera2x"), nullptr);
  EXPECT_NE(GameObject::Find("cameraTV"), nullptr);
}

TEST_F(LaunchScenesTest, StartSceneGetsTheFlagsAndObjectsOfALaunch) {
  struct Case {
    const char* load;
    bool noSensor;
  };
  for (const Case& c : {Case{"fail:3", true}, Case{"ok", false}}) {
    SCOPED_TRACE(c.load);
    // The failing case leaves NoSensor and NOVICOVR true, and without this reset the "ok" case
    // would start with them.
    ResetFlags();
    LaunchSettings o;
    o.startScene = "changeModeScene";
    o.libraryLoads = std::string(c.load) == "ok";
    AndroidSettings a;
    a.answerDuringCall = true;
    a.initAnswer = InitAnswer::Parse(c.load);
    AndroidStandIn::Configure(a);
    Start(o, "changeModeScene");
    // No frame has run yet, so these flags come from Start alone and not from a start-up scene.
    EXPECT_EQ(GameModeParams::NoSensor, c.noSensor);
    EXPECT_EQ(LoadNextSceneTimed::NOVICOVR, c.noSensor);
    ASSERT_NE(FindObjectOfType<NuitrackManager>(), nullptr);
    ASSERT_NE(FindObjectOfType<CurrentUserTracker>(), nullptr);
    Seconds(0.5);
    EXPECT_EQ(FindObjectOfType<NuitrackManager>()->nuitrackInitialized, !c.noSensor);
    EXPECT_NE(FindObjectOfType<CurrentUserTracker>(), nullptr);
    // The engine and its manager go first, then the manager's class state, so the next case begins
    // without a manager from this one.
    engine.reset();
    NuitrackManager::ResetClassState();
  }
}
}  // namespace
