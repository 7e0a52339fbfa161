// The start-up flow and the mode flags: InitCallback's branches, the TV camera switch, the
// player/viewer choice, objects kept across loads and the sensor-not-found actions.
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/keep_on_scene_load.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/mode_select_menu.h"
#include "sensorlink/tv_mode_switcher.h"
#include "sensorlink/vico_vr_not_found_ui.h"

namespace {
// Runs the start-up components in a bare engine and checks the class-wide flags, captured log
// entries and active scene they leave behind. SetUp registers five empty scenes and loads "start";
// a test then creates a component, calls it or lets frames pass, and reads the result. The flags
// are static and outlive both scenes and fixtures, so they are reset before and after each test.
// Scene changes take effect as frames run, which is why most checks on the scene name come after a
// call to Frames or engine.Frame.
class StartFlow : public testing::Test {
 protected:
  void SetUp() override {
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    GameMode::Reset();
    for (const char* name : {"start", "select", "next", "changeModeScene", "freeScene"})
      engine.RegisterScene(name, [] {});
    engine.LoadSceneNow("start");
  }
  void TearDown() override {
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    GameMode::Reset();
    GameLog::Get().StopCapture();
    GameLog::Get().SetMuted(false);
  }
  void Frames(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number does
    // not lose one: 0.4 s gives 24 frames and 0.2 s gives 12.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Frame(1.0 / 60);
  }
  int Logged(const std::string& text) const { return GameLog::Get().CountCaptured(text); }
  Engine engine;
};

TEST_F(StartFlow, InitCallbackChoosesSensorOrHeadOnlyPlay) {
  struct Case {
    const char* what;
    NuitrackInitState state;
    bool tv, debugNoVr;
    bool noSensor, novicovr, tvVersion;
    const char* logged;
    const char* scene;
  };
  // The rows fix the order of precedence. A failed state or DEBUGNOVR wins over the TV flag, so
  // rows with tv set still expect tvVersion false and "changeModeScene"; only a good state on a TV
  // build leads to "freeScene", and it logs neither word.
  const Case cases[] = {
      {"ok", INIT_OK, false, false, false, false, false, "nowtf", "changeModeScene"},
      {"ok, TV build", INIT_OK, true, false, false, false, true, nullptr, "freeScene"},
      {"service error", INIT_NUITRACK_SERVICE_ERROR, false, false, true, true, false, "wtf",
       "changeModeScene"},
      {"unknown failure 7", static_cast<NuitrackInitState>(7), true, false, true, true, false,
       "wtf", "changeModeScene"},
      {"ok but DEBUGNOVR", INIT_OK, true, true, true, true, false, "wtf", "changeModeScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Capture starts anew for each row, because the counts below expect one entry from this row
    // alone.
    GameLog::Get().StartCapture();
    // NOVICOVR is not cleared by a later success, so without this reset a failing row would spoil
    // the rows after it.
    LoadNextSceneTimed::ResetFlags();
    GameModeParams::NoSensor = !c.noSensor;  // the callback sets it either way
    engine.LoadSceneNow("start");
    auto* timer = GameObject::Create("Timer")->AddComponent<LoadNextSceneTimed>();
    timer->waitTime = 0.5f;
    timer->TVVERSION = c.tv;
    timer->DEBUGNOVR = c.debugNoVr;
    timer->InitCallback(c.state);
    EXPECT_EQ(GameModeParams::NoSensor, c.noSensor);
    EXPECT_EQ(LoadNextSceneTimed::NOVICOVR, c.novicovr);
    EXPECT_EQ(LoadNextSceneTimed::TVversion, c.tvVersion);
    // This sum relies on whole-entry matching: if "nowtf" also counted as a hit for "wtf", the
    // first row would give 2.
    EXPECT_EQ(Logged("wtf") + Logged("nowtf"), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_EQ(Logged(c.logged), 1);
    }
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    // 24 frames make 0.4 s, short of the 0.5 s wait; the 12 frames that follow bring it to 0.6 s,
    // past it. Together the two checks show that the load waits for waitTime.
    Frames(0.4);
    EXPECT_EQ(engine.activeSceneName(), "start");
    Frames(0.2);
    EXPECT_EQ(engine.activeSceneName(), c.scene);
  }
}

TEST_F(StartFlow, NoSensorFlagsOnceSetStayForTheLaunch) {
  auto* timer = GameObject::Create("Timer")->AddComponent<LoadNextSceneTimed>();
  timer->InitCallback(INIT_NUITRACK_MANAGER_NOT_INSTALLED);
  EXPECT_TRUE(LoadNextSceneTimed::NOVICOVR);
  timer->InitCallback(INIT_OK);  // a later success clears NoSensor but not NOVICOVR
  EXPECT_FALSE(GameModeParams::NoSensor);
  EXPECT_TRUE(LoadNextSceneTimed::NOVICOVR);
}

TEST_F(StartFlow, TheStartUpSetsTheFrameRate) {
  GameObject::Create("Timer")->AddComponent<LoadNextSceneTimed>();
  // A frame runs before the check, so the test does not depend on whether the rate is set at
  // creation or when the component starts.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(StartFlow, TvModeSwitcherOutsideTheTvBuildRemovesOnlyItself) {
  GameObject* vr = GameObject::Create("camera2x");
  GameObject* tv = GameObject::Create("cameraTV");
  tv->SetActive(false);
  GameObject* other = GameObject::Create("other");
  GameObject* holder = GameObject::Create("TVModeSwitcher");
  auto* sw = holder->AddComponent<TVModeSwitcher>();
  sw->camera2x = vr;
  sw->cameraTV = tv;
  sw->otherDisableObjects = {other};
  // A Ref turns false once its object is destroyed, whereas the raw holder pointer would dangle
  // after the frame. The whole holder object goes, not just the switcher component.
  Ref<GameObject> watch = holder;
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(watch);
  EXPECT_TRUE(vr->activeSelf());
  EXPECT_FALSE(tv->activeSelf());
  EXPECT_TRUE(other->activeSelf());
}

TEST_F(StartFlow, TvModeSwitcherInTheTvBuildSwapsTheCameras) {
  // Must be set before the frame in which the switcher makes its choice; SetUp left it false.
  LoadNextSceneTimed::TVversion = true;
  GameObject* vr = GameObject::Create("camera2x");
  GameObject* tv = GameObject::Create("cameraTV");
  tv->SetActive(false);
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* holder = GameObject::Create("TVModeSwitcher");
  auto* sw = holder->AddComponent<TVModeSwitcher>();
  sw->camera2x = vr;
  sw->cameraTV = tv;
  sw->otherDisableObjects = {a, b};
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(vr->activeSelf());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(tv->activeSelf());
  // Here the holder stays in the scene, unlike outside the TV build.
  EXPECT_NE(GameObject::Find("TVModeSwitcher"), nullptr);
}

TEST_F(StartFlow, ModeSelectMenuChoosesTheRoleAndLoadsTheNextScene) {
  struct Case {
    const char* what;
    bool autoStart, asPlayer;
    int press;  // 0 none, 1 player button, 2 viewer button
    Mode mode;
    bool loads;
  };
  // The button rows give autoStartAsPlayer the opposite role to the button pressed, which shows
  // that the field has no say without autoStart.
  const Case cases[] = {
      {"autoStart as viewer", true, false, 0, Mode::Viewer, true},
      {"autoStart as player", true, true, 0, Mode::Player, true},
      {"no autoStart waits", false, false, 0, Mode::Player, false},
      {"viewer button", false, true, 2, Mode::Viewer, true},
      {"player button", false, false, 1, Mode::Player, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the role that is not expected, so a menu that sets nothing fails the row.
    GameMode::SetMode(c.mode == Mode::Player ? Mode::Viewer : Mode::Player);
    // The waiting row expects no choice at all, so it begins from the reset state, whose mode is
    // Player.
    if (!c.loads) GameMode::Reset();
    engine.LoadSceneNow("select");
    // The menu reads autoStart as it is created. Holding construction open lets both fields be
    // filled in first; otherwise it would decide on their defaults.
    engine.BeginConstruction();
    auto* menu = GameObject::Create("ModeSelect")->AddComponent<ModeSelectMenu>();
    menu->autoStart = c.autoStart;
    menu->autoStartAsPlayer = c.asPlayer;
    engine.EndConstruction();
    EXPECT_EQ(engine.loadPending(), c.autoStart);  // decided at creation, before any input
    if (c.press == 1) menu->StartAsPlayer();
    if (c.press == 2) menu->StartAsViewer();
    EXPECT_EQ(GameMode::GetMode(), c.mode);
    // A requested load is only pending until a frame runs, so the scene name is read after this
    // one.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), c.loads ? "next" : "select");
  }
}

TEST_F(StartFlow, KeepOnSceneLoadKeepsItsObject) {
  GameObject* kept = GameObject::Create("kept");
  kept->AddComponent<KeepOnSceneLoad>();
  // Carries no KeepOnSceneLoad of its own and survives through its parent.
  GameObject* child = GameObject::Create("child", kept->transform());
  Ref<GameObject> gone = GameObject::Create("gone");
  // Has no KeepOnSceneLoad either: GameModeParams keeps its own object across loads.
  Ref<GameObject> params = GameObject::Create("GameModeParams");
  params->AddComponent<GameModeParams>();
  engine.LoadSceneNow("next");
  // The "next" scene builds nothing, so whatever is found here came through the load; comparing
  // pointers confirms it is the same object.
  EXPECT_EQ(GameObject::Find("kept"), kept);
  EXPECT_EQ(GameObject::Find("child"), child);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(params);
}

TEST_F(StartFlow, SensorNotFoundScreenOpensTheHelpPageAndQuits) {
  auto* ui = GameObject::Create("VicoVRNotFound")->AddComponent<VicoVRNotFoundUI>();
  ui->url = "https://help.example.invalid/sensor";
  ui->OpenURL();
  EXPECT_EQ(Logged("engine: open URL https://help.example.invalid/sensor"), 1);
  // Opening the page must leave the game running; only CloseApp asks to quit.
  EXPECT_FALSE(engine.quitRequested());
  ui->CloseApp();
  EXPECT_TRUE(engine.quitRequested());
}
}  // namespace
