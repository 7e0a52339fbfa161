// Gaze-dwell buttons on a real physics world: the ray, the dwell and the press table.
#include "flow/button_pusher_control.h"

#include <gtest/gtest.h>

#include <deque>

#include "ball/ball_drop_script.h"
#include "ball/new_ball_kick_control.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/slider.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/log_capture.h"
#include "tutorial/tutorial_script.h"

namespace {
// Simulates a player who presses buttons by looking at them, with real colliders hit by the gaze
// ray. Tests place a Button, aim the camera with LookAt and advance time with Run, and the gaze
// component counts down its dwell and acts according to the name of the button it hits. Results
// are read from static events, flags, the loaded scene and the component's remaining time. At
// eighth-second frames the usual dwell of 1.5 s takes 12 frames. The static events outlive each
// fixture, so its destructor clears them.
constexpr float kFrame = 0.125f;  // exact in binary: dwell sums come out exact

class Gaze : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  // Flags are static and may hold values from an earlier test, so each one is set here. The scenes
  // are registered with empty builders: loading one changes the active scene name and removes the
  // objects of the old scene.
  Gaze() {
    engine.time().fixedDeltaTime = 0.01f;
    engine.AddSystem(&world);
    GameModeParams::NoSensor = false;
    GameModeParams::arcadeMode = false;
    TutorialScript::TutorialActivation = false;
    for (const char* s : {"changeModeScene", "arcadeScene", "freeScene", "apocalypseScene"})
      engine.RegisterScene(s, [] {});
    GameObject* sliderObject = GameObject::Create("Slider");
    slider = sliderObject->AddComponent<Slider>();
    marker = GameObject::Create("Marker", sliderObject->transform());
    marker->SetActive(false);
    gaze = GameObject::Create("Camera")->AddComponent<ButtonPusherControl>();
    gaze->slider = slider;
    // Both layers have to be in the mask: the ray can be stopped by an "empty" object only if it
    // can hit it.
    gaze->mask = LayerMask::GetMask({"UI", "empty"});
  }
  // Subscribers hold pointers into counts, so a static event left uncleared would later write to
  // freed memory. The world is declared after the engine and is destroyed before it, so it is
  // taken out of the engine while both still exist.
  ~Gaze() override {
    ButtonPusherControl::startGameEvent.Clear();
    ButtonPusherControl::tutorialNextPressed.Clear();
    ButtonPusherControl::tutorialExitEvent.Clear();
    BallDropScript::EyePushButton.Clear();
    engine.RemoveSystem(&world);
  }

  // The default z of 5 leaves room for a later button at z 4 on the same line of sight. The nearer
  // one then takes the ray, so the earlier button need not be removed.
  GameObject* Button(const std::string& name, float x, Transform* parent = nullptr, int layer = 5,
                     float z = 5.f) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition({x, 0.f, z});
    go->AddComponent<BoxCollider>()->SetSize({1.f, 1.f, 0.1f});
    go->layer = layer;
    return go;
  }
  void LookAt(GameObject* go) { gaze->transform()->LookAt(go->transform()->position()); }
  void LookAway() { gaze->transform()->SetRotation(Quat::Euler(0, 180, 0)); }
  void Run(float seconds) {
    // The small margin keeps rounding from adding a frame: 1.375 s gives 11 frames and 1.5 s gives
    // 12.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Frame(kFrame);
  }
  // Returns an index into counts. The counter's address serves both as the subscriber key and as
  // the target of the lambda, so it must not move: a deque keeps its elements in place when it
  // grows at the end, where a vector could reallocate.
  int Count(Event<>& e) {
    int* n = &counts.emplace_back(0);
    e.Subscribe(n, [n] { ++*n; });
    return static_cast<int>(counts.size()) - 1;
  }

  Engine engine;
  PhysicsWorld world;
  ButtonPusherControl* gaze = nullptr;
  Slider* slider = nullptr;
  GameObject* marker = nullptr;
  std::deque<int> counts;
};

TEST_F(Gaze, LookingForTheDwellTimePressesAndLookingAwayRestarts) {
  int started = Count(ButtonPusherControl::startGameEvent);
  GameObject* button = Button("Button", 0);
  LookAt(button);
  Run(1.375f);  // 0.125 s short
  EXPECT_EQ(counts[started], 0);
  EXPECT_TRUE(marker->activeSelf());
  // The slider shows the time still to go: 1.5 - 11 * 0.125 = 0.125.
  EXPECT_FLOAT_EQ(slider->value(), 0.125f);
  LookAway();
  Run(kFrame);  // a single frame away
  EXPECT_FLOAT_EQ(gaze->time, 1.5f);
  LookAt(button);
  Run(1.375f);
  EXPECT_EQ(counts[started], 0);
  Run(kFrame);
  EXPECT_EQ(counts[started], 1);
  EXPECT_FLOAT_EQ(gaze->time, 1.5f);  // a press restarts the dwell
}

TEST_F(Gaze, MovingFromOneButtonToAnotherKeepsCounting) {
  int started = Count(ButtonPusherControl::startGameEvent);
  GameObject* plain = Button("Plain", -2);
  GameObject* button = Button("Button", 2);
  LookAt(plain);
  Run(1.f);
  LookAt(button);
  // Eight frames on the first button and four on the second make up the 12 of a full dwell, so
  // changing the target does not restart the count.
  Run(0.5f);
  EXPECT_EQ(counts[started], 1);
}

TEST_F(Gaze, EmptyLayerBlocksWhatLiesBehind) {
  int started = Count(ButtonPusherControl::startGameEvent);
  GameObject* button = Button("Button", 0);
  Button("Glass", 0, nullptr, LayerMask::NameToLayer("empty"), 3.f);
  LookAt(button);
  // Four seconds would be enough for two presses, yet the remaining time stays at its full 1.5
  // because the nearer object takes the ray.
  Run(4.f);
  EXPECT_EQ(counts[started], 0);
  EXPECT_FLOAT_EQ(gaze->time, 1.5f);
}

// These buttons act each time the remaining time falls from 1.5 to 1 and then restart it, so it
// never reaches the zero of a normal press. Four steps up give 10 * 1.2^4 = 20.736, and one step
// down gives 20.736 * 0.85 = 17.6256.
TEST_F(Gaze, MassButtonsRepeatEveryMaxtimeMinusOneAndNeverPress) {
  NewBallKickControl::spd = 10.f;
  LookAt(Button("mass+", 0));
  Run(2.f);  // four times 0.5 s
  EXPECT_NEAR(NewBallKickControl::spd, 10.f * 1.2f * 1.2f * 1.2f * 1.2f, 1e-3f);
  GameObject* minus = Button("mass-", 0, nullptr, 5, 4.f);
  LookAt(minus);
  Run(0.5f);
  EXPECT_NEAR(NewBallKickControl::spd, 10.f * 1.2f * 1.2f * 1.2f * 1.2f * 0.85f, 1e-3f);
  EXPECT_GE(gaze->time, 1.f);
}

TEST_F(Gaze, TutorialNextTwiceWithinTheCooldownRaisesOnce) {
  int next = Count(ButtonPusherControl::tutorialNextPressed);
  GameObject* button = Button("TutorialNextButton", 0);
  LookAt(button);
  Run(1.5f);
  EXPECT_EQ(counts[next], 1);
  EXPECT_EQ(button->layer, 6);
  Run(1.875f);  // still cooling down: the button is "empty"
  EXPECT_EQ(counts[next], 1);
  // The first of these 12 frames completes the 2 s cool-down, but its gaze still met the "empty"
  // layer. Only 11 frames of dwell follow, so the second press needs one more.
  Run(1.5f);  // back on layer 5 after 2 s (after that frame's gaze), then a full dwell
  EXPECT_EQ(button->layer, 5);
  EXPECT_EQ(counts[next], 1);
  Run(kFrame);
  EXPECT_EQ(counts[next], 2);
}

struct ModeRow {
  const char* button;
  const char* scene;
  bool arcade;
  bool tutorial;
};

TEST_F(Gaze, ModeButtonsSetTheStepHideThePanelAndLoadTheirScene) {
  const ModeRow rows[] = {{"ArcadeMode", "arcadeScene", true, false},
                          {"FreeMode", "freeScene", false, false},
                          {"TutorialMode", "freeScene", false, true},
                          {"ZombieMode", "apocalypseScene", false, false}};
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.button);
    // Flags and the physics step start at values other than the expected ones, so a button that
    // wrote nothing would fail the checks.
    GameModeParams::arcadeMode = !row.arcade;
    TutorialScript::TutorialActivation = !row.tutorial;
    engine.time().fixedDeltaTime = 0.02f;
    GameObject* panel = GameObject::Create("Panel");
    GameObject* group = GameObject::Create("Group", panel->transform());
    // The panel is kept across the scene load, so the pointer stays valid until the test destroys
    // the panel itself.
    DontDestroyOnLoad(panel);
    LookAt(Button(row.button, 0, group->transform()));
    Run(1.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(GameModeParams::arcadeMode, row.arcade);
    // The tutorial flag is compared only for the free and tutorial buttons; the column has no
    // effect in the other two rows.
    if (std::string(row.button) != "ArcadeMode" && std::string(row.button) != "ZombieMode") {
      EXPECT_EQ(TutorialScript::TutorialActivation, row.tutorial);
    }
    // The press only requests the scene, and the change becomes visible after one more frame. The
    // panel and the flags are checked before it.
    engine.Frame(kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), row.scene);
    DestroyImmediate(panel);
    // The scene change took the gaze objects with it: make them again.
    GameObject* sliderObject = GameObject::Create("Slider");
    slider = sliderObject->AddComponent<Slider>();
    marker = GameObject::Create("Marker", sliderObject->transform());
    gaze = GameObject::Create("Camera")->AddComponent<ButtonPusherControl>();
    gaze->slider = slider;
    gaze->mask = LayerMask::GetMask({"UI", "empty"});
  }
}

TEST_F(Gaze, BackStartAndTurnAroundRows) {
  int exits = Count(ButtonPusherControl::tutorialExitEvent);
  LookAt(Button("GetAroundButton", 0));
  Run(1.5f);
  EXPECT_EQ(GameLog::Get().CountCaptured("turnAround"), 1);  // no SensorRotation: ignored
  LookAt(Button("BackButton", 0, nullptr, 5, 4.f));
  Run(1.5f);
  // The exit event is checked before the next frame, because the scene change then destroys the
  // gaze object, which clears the event. The counter belongs to the fixture and survives.
  EXPECT_EQ(counts[exits], 1);
  engine.Frame(kFrame);
  EXPECT_EQ(SceneManager::activeSceneName(), "changeModeScene");
}

TEST_F(Gaze, DropButtonsThrowABallAndMoveTheirMachine) {
  GameObject* head = GameObject::Create("Head");
  head->transform()->SetPosition({0, 1.7f, 2.5f});
  // The dropper gets a head position and a complete ball template, with collider and body, before
  // the first press, so that a throw has all it uses.
  BallDropScript* dropper = GameObject::Create("Dropper")->AddComponent<BallDropScript>();
  dropper->Head = head->transform();
  dropper->ballTemplate = Prefab("Ball", [](GameObject& b) {
    b.tag = "Ball";
    b.AddComponent<SphereCollider>()->SetRadius(0.11f);
    b.AddComponent<Rigidbody>();
  });
  GameObject* left = GameObject::Create("leftDropMashine");
  left->transform()->SetPosition({6, 2, -3});
  GameObject* right = GameObject::Create("rightDropMashine");
  right->transform()->SetPosition({-6, 2, -3});
  gaze->leftDropMashine = left->transform();
  gaze->rightDropMashine = right->transform();
  int drops = Count(BallDropScript::EyePushButton);

  LookAt(Button("leftDrop", 0));
  Run(1.5f);
  EXPECT_EQ(counts[drops], 1);
  EXPECT_FLOAT_EQ(gaze->time, 2.1f);  // the next dwell is maxtime + 0.6
  float x = left->transform()->position().x;
  // The machine lands somewhere in a range, not at a fixed spot: from 6, the left one may move by
  // -1.4 to +1.6. The right one, from -6, may move by -1.7 to +1.3.
  EXPECT_GE(x, 4.6f);
  EXPECT_LE(x, 7.6f);
  EXPECT_FLOAT_EQ(left->transform()->position().z, -3.f);
  LookAt(Button("rightDrop", 0, nullptr, 5, 4.f));
  // The longer dwell of 2.1 s carries over to this other button. Sixteen frames reach only 2.0 s,
  // so 17 are needed, and the dwell is back to 1.5 afterwards.
  Run(2.125f);
  EXPECT_EQ(counts[drops], 2);
  EXPECT_FLOAT_EQ(gaze->time, 1.5f);
  x = right->transform()->position().x;
  EXPECT_GE(x, -7.7f);
  EXPECT_LE(x, -4.7f);
}

// The flag is set before the component is created, because the choice is made at its start. The
// order of names matters: entries 0 to 3 belong to sensor play, 4 and 5 to head-only play, and 6
// is checked separately.
TEST_F(Gaze, StartHidesTheControlsOfTheOtherPlay) {
  for (bool noSensor : {false, true}) {
    SCOPED_TRACE(noSensor);
    GameModeParams::NoSensor = noSensor;
    const char* names[] = {"SensorButton",     "SensorButtonHead", "Monitor",
                           "RotationCollider", "HeadsetButton",    "HeadsetButton2",
                           "TurnArounButton"};
    std::vector<GameObject*> objs;
    for (const char* n : names) objs.push_back(GameObject::Create(n));
    GameObject* sliderObject = GameObject::Create("Slider2");
    Slider* s = sliderObject->AddComponent<Slider>();
    auto* g = GameObject::Create("Camera2")->AddComponent<ButtonPusherControl>();
    g->slider = s;
    g->SensorButton = objs[0];
    g->SensorButtonHead = objs[1];
    g->Monitor = objs[2];
    g->RotationCollider = objs[3];
    g->HeadsetButton = objs[4];
    g->HeadsetButton2 = objs[5];
    g->TurnArounButton = objs[6];
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(s->maxValue(), 1.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(objs[i]->activeSelf(), !noSensor) << names[i];
    for (int i = 4; i < 6; ++i) EXPECT_EQ(objs[i]->activeSelf(), noSensor) << names[i];
    EXPECT_EQ(objs[6]->activeSelf(), noSensor);  // sensor play keeps it only in the menu scene
    EXPECT_EQ(sliderObject->activeSelf(), noSensor);
    // Removes this round's gaze component so that it does not run on beside the one made in the
    // next round.
    DestroyImmediate(g->gameObject());
  }
}

TEST_F(Gaze, DestructionClearsTheThreeEvents) {
  int n = 0;
  ButtonPusherControl::startGameEvent.Subscribe(&n, [&] { ++n; });
  ButtonPusherControl::tutorialNextPressed.Subscribe(&n, [&] { ++n; });
  ButtonPusherControl::tutorialExitEvent.Subscribe(&n, [&] { ++n; });
  // The three subscribers refer to the local n, so the component's destruction also has to drop
  // them before this test returns.
  DestroyImmediate(gaze->gameObject());
  EXPECT_EQ(ButtonPusherControl::startGameEvent.Count(), 0);
  EXPECT_EQ(ButtonPusherControl::tutorialNextPressed.Count(), 0);
  EXPECT_EQ(ButtonPusherControl::tutorialExitEvent.Count(), 0);
}
}  // namespace
