// The order of every engine call within a frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace {
std::vector<std::string> g_calls;

// Marks the engine's own phases in the same list the behaviours write to, so one comparison covers
// the order between the two.
class RecordingSystem : public EngineSystem {
 public:
  void OnPhysicsStep(float) override { g_calls.push_back("system:physics"); }
  void OnInput() override { g_calls.push_back("system:input"); }
  void OnAnimate() override { g_calls.push_back("system:animate"); }
  void OnRender() override { g_calls.push_back("system:render"); }
};

class Late : public Behaviour {
 public:
  void Start() override { g_calls.push_back("late:Start"); }
  void Update() override { g_calls.push_back("late:Update"); }
  void LateUpdate() override { g_calls.push_back("late:LateUpdate"); }
};

// Logs each callback it receives, and from Start launches one routine for each of three wait
// kinds, so a single object shows where in the frame every one of them resumes.
class Recorder : public Behaviour {
 public:
  bool spawnInUpdate = false;
  void Awake() override { g_calls.push_back("Awake"); }
  void OnEnable() override { g_calls.push_back("OnEnable"); }
  void Start() override {
    g_calls.push_back("Start");
    StartCoroutine(After(WaitKind::FixedUpdate));
    StartCoroutine(After(WaitKind::Frame));
    StartCoroutine(After(WaitKind::EndOfFrame));
  }
  void FixedUpdate() override { g_calls.push_back("FixedUpdate"); }
  void Update() override {
    g_calls.push_back("Update");
    if (spawnInUpdate) {
      // Cleared before the object is created, so only one Late is spawned however many frames
      // follow.
      spawnInUpdate = false;
      GameObject::Create("late")->AddComponent<Late>();
    }
  }
  void LateUpdate() override { g_calls.push_back("LateUpdate"); }
  void OnDisable() override { g_calls.push_back("OnDisable"); }
  void OnDestroy() override { g_calls.push_back("OnDestroy"); }

  // Logs only once its wait is over, so the entry's position in the list is the point where the
  // engine resumed it. Each routine waits once and then ends.
  Routine After(WaitKind kind) {
    switch (kind) {
      case WaitKind::FixedUpdate: co_await WaitForFixedUpdate(); break;
      case WaitKind::Frame: co_await NextFrame(); break;
      default: co_await WaitForEndOfFrame(); break;
    }
    g_calls.push_back(kind == WaitKind::FixedUpdate ? "routine:physics"
                      : kind == WaitKind::Frame     ? "routine:frame"
                                                    : "routine:endOfFrame");
  }
};

class FrameOrder : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    engine.AddSystem(&system);
    // Equal to the 0.02 s that most tests pass to Frame, so such a frame contains exactly one
    // physics step.
    engine.time().fixedDeltaTime = 0.02f;
  }
  // The system is declared after the engine and is therefore destroyed before it. Removing it here
  // keeps the engine from holding a pointer to a dead object.
  void TearDown() override { engine.RemoveSystem(&system); }
  Engine engine;
  RecordingSystem system;
};

TEST_F(FrameOrder, OneFrameCallsEverythingInTheDocumentedOrder) {
  Recorder* r = nullptr;
  // The builder runs inside LoadSceneNow, and r is null until then.
  engine.RegisterScene("s", [&] { r = GameObject::Create("r")->AddComponent<Recorder>(); });
  engine.LoadSceneNow("s");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake", "OnEnable"}));  // creation calls
  g_calls.clear();
  // Destroy only takes effect at the end of the frame, so the object still gets its Start and all
  // its ticks, and the list closes with OnDisable and OnDestroy.
  Destroy(r->gameObject());
  engine.Frame(0.02);
  const std::vector<std::string> expected = {
      "Start",           "FixedUpdate",    "system:physics", "routine:physics",
      "system:input",    "Update",         "routine:frame",  "system:animate",
      "LateUpdate",      "system:render",  "routine:endOfFrame", "OnDisable",
      "OnDestroy"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(FrameOrder, PhysicsStepsFollowTheAccumulatedTime) {
  GameObject::Create("r")->AddComponent<Recorder>();
  engine.time().fixedDeltaTime = 0.01f;
  // Time left over is carried to the next frame. 0.035 gives three steps and leaves 0.005; adding
  // 0.005 completes one more; 0.001 and 0.0 are too little; 0.009 on top of the 0.001 completes
  // the last.
  const struct {
    double dt;
    int steps;
  } frames[] = {{0.035, 3}, {0.005, 1}, {0.001, 0}, {0.0, 0}, {0.009, 1}};
  for (auto& f : frames) {
    g_calls.clear();
    engine.Frame(f.dt);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "FixedUpdate"), f.steps) << f.dt;
  }
}

TEST_F(FrameOrder, BehaviourCreatedDuringAFrameStartsBeforeItsFirstTick) {
  Recorder* r = GameObject::Create("r")->AddComponent<Recorder>();
  r->spawnInUpdate = true;
  engine.Frame(0.02);
  // Gives the position of the first matching call. A call that is absent gets the list's size, so
  // it counts as later than everything that happened.
  auto at = [&](const char* s) { return std::find(g_calls.begin(), g_calls.end(), s) - g_calls.begin(); };
  EXPECT_LT(at("late:Start"), at("late:LateUpdate"));
  EXPECT_LT(at("Update"), at("late:Start"));
  // It was created while the Update pass was running, so it joins the frame after that pass:
  // Start, then LateUpdate, with its first Update one frame later.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late:Update"), 0);  // not this frame
  g_calls.clear();
  engine.Frame(0.02);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late:Update"), 1);
}

// Named ticks: one class with every tick, one with the frame tick only. The one with every
// tick may destroy another in its frame tick, at once or at the end of the frame.
struct AllTicks : Behaviour {
  std::string tag_;
  Behaviour* killNow = nullptr;
  Behaviour* killLater = nullptr;
  void FixedUpdate() override { g_calls.push_back(tag_ + ":fixed"); }
  void Update() override {
    g_calls.push_back(tag_ + ":update");
    // The pointer is set to null before the destruction, so the next frame does not try to destroy
    // the same behaviour again.
    if (killNow) DestroyImmediate(std::exchange(killNow, nullptr));
    if (killLater) Destroy(std::exchange(killLater, nullptr));
  }
  void LateUpdate() override { g_calls.push_back(tag_ + ":late"); }
};
// Overrides neither FixedUpdate nor LateUpdate, so its tag must be absent from those two passes.
struct UpdateOnly : Behaviour {
  std::string tag_;
  void Update() override { g_calls.push_back(tag_ + ":update"); }
};

// Each kind of tick reaches the behaviours that have it in the order they came; one destroyed
// at once gets no tick after that, one destroyed at the end of the frame gets the rest of it.
TEST_F(FrameOrder, TicksFollowTheOrderBehavioursCameInAndStopWhenTheyAreGone) {
  auto all = [](const char* name) {
    auto* b = GameObject::Create(name)->AddComponent<AllTicks>();
    b->tag_ = name;
    return b;
  };
  auto updateOnly = [](const char* name) {
    auto* b = GameObject::Create(name)->AddComponent<UpdateOnly>();
    b->tag_ = name;
    return b;
  };
  AllTicks* a = all("a");
  updateOnly("u");
  AllTicks* k = all("k");
  AllTicks* victim = all("v");
  updateOnly("w");
  engine.Frame(0.02);
  g_calls.clear();
  // k ticks after a and before v. When it acts, v has had its fixed tick but not its Update, so
  // v:update and v:late are missing below. a is only marked for the end of the frame and still
  // gets a:late.
  k->killNow = victim;
  k->killLater = a;
  engine.Frame(0.02);
  const std::vector<std::string> first = {
      "a:fixed", "k:fixed", "v:fixed", "system:physics", "system:input", "a:update", "u:update",
      "k:update", "w:update", "system:animate", "a:late", "k:late", "system:render"};
  EXPECT_EQ(g_calls, first);
  g_calls.clear();
  engine.Frame(0.02);
  // Both a and v are gone by now, and the survivors keep their relative order.
  const std::vector<std::string> next = {"k:fixed",  "system:physics", "system:input",
                                         "u:update", "k:update",       "w:update",
                                         "system:animate", "k:late",   "system:render"};
  EXPECT_EQ(g_calls, next);
}

TEST_F(FrameOrder, DisabledBehaviourGetsNoTicksAndStartsWhenEnabled) {
  GameObject* go = GameObject::Create("r");
  Recorder* r = go->AddComponent<Recorder>();
  // Awake and OnEnable already ran inside AddComponent, but Start had not. Clearing the list next
  // drops those calls and the one made by disabling.
  r->SetEnabled(false);
  g_calls.clear();
  engine.Frame(0.02);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"system:physics", "system:input", "system:animate",
                                               "system:render"}));
  g_calls.clear();
  r->SetEnabled(true);
  engine.Frame(0.02);
  EXPECT_EQ(g_calls.front(), "OnEnable");
  // Start was held back while the behaviour was disabled and comes with the first frame after
  // enabling. Awake is not repeated, or it would stand before this entry.
  EXPECT_EQ(g_calls[1], "Start");
}

TEST_F(FrameOrder, InactiveObjectIsAwokenOnlyWhenActivated) {
  // Between Begin and End the creation calls are held back, which gives time to deactivate the
  // object. Otherwise AddComponent would call Awake at once, as it does in the other tests.
  engine.BeginConstruction();
  GameObject* go = GameObject::Create("r");
  go->AddComponent<Recorder>();
  go->SetActive(false);
  engine.EndConstruction();
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(FrameOrder, PauseAndFocusReachActiveBehaviours) {
  struct P : Behaviour {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  };
  P* on = GameObject::Create("a")->AddComponent<P>();
  GameObject* off = GameObject::Create("b");
  P* hidden = off->AddComponent<P>();
  off->SetActive(false);
  engine.SetFocused(false);
  engine.SetPaused(true);
  engine.SetPaused(false);
  // Each change is reported once and in the order it was made. The component on the inactive
  // object is told nothing, not even later.
  EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "resume"}));
  EXPECT_TRUE(hidden->seen.empty());
}
}  // namespace
