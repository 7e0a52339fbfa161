// The two thread crossings of the sensor link, run under ThreadSanitizer too: the Android
// side's answer from its own thread, and the sensor manager's worker-thread start.
#include <gtest/gtest.h>

#include "platform/sensor/sim_runtime.h"
#include "tests/sensorlink/manager_fixture.h"

namespace {
using Threads = ManagerTest;

TEST_F(Threads, TheAnswerFromTheAndroidThreadIsHandedOverWhole) {
  for (int i = 0; i < 20; ++i) {
    AndroidSettings s;
    s.initAnswer = InitAnswer::Parse(i % 2 ? "ok" : "fail:" + std::to_string(i + 1));
    s.answerDelaySeconds = 0.001 * (i % 3);
    AndroidStandIn::Configure(s);
    NuitrackInitState got = NuitrackLoader::InitNuitrackLibraries();
    EXPECT_EQ(static_cast<int>(got), i % 2 ? 0 : i + 1);
  }
  EXPECT_EQ(AndroidStandIn::InitCalls(), 20);
}

TEST_F(Threads, TheWorkerStartLoadsStartsAndHandsTheRuntimeBack) {
  auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
  nuitrack::Nuitrack::SetRuntime(sim);
  AndroidSettings s;
  s.answerDelaySeconds = 0.01;
  AndroidStandIn::Configure(s);
  NuitrackManager* m = Running();
  m->StopNuitrack();
  ASSERT_FALSE(m->nuitrackInitialized);
  m->asyncInit = true;
  m->StartNuitrack();
  m->StartNuitrack();  // already running: no second worker
  for (int i = 0; i < 2000 && !m->nuitrackInitialized; ++i) {
    Frame();  // the pump leaves the runtime to the worker meanwhile
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(m->nuitrackInitialized);
  for (int i = 0; i < 200 && m->threadRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(m->threadRunning());
  long before = sim->framesDelivered();
  Frame(10);
  EXPECT_GT(sim->framesDelivered(), before);  // pumped on the main thread again
  EXPECT_EQ(AndroidStandIn::InitCalls(), 2);
  m->SetEnabled(false);  // joins the finished worker
  EXPECT_FALSE(m->threadRunning());
}

TEST_F(Threads, AWorkerThatKeepsFailingIsStoppedAndJoinedWhenTheManagerIsDisabled) {
  AndroidSettings s;
  s.answerDelaySeconds = 0.002;
  AndroidStandIn::Configure(s);
  NuitrackManager* m = Running();
  m->StopNuitrack();
  runtime->failInit = "no sensor";
  m->asyncInit = true;
  std::vector<NuitrackInitState> heard;
  m->initEvent.Subscribe(&heard, [&](NuitrackInitState st) { heard.push_back(st); });
  m->FirstStart();  // the worker path: the init event waits for a successful start
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Frame(3);
  EXPECT_TRUE(m->threadRunning());
  EXPECT_TRUE(heard.empty());
  m->SetEnabled(false);
  EXPECT_FALSE(m->threadRunning());
  EXPECT_FALSE(m->nuitrackInitialized);
  EXPECT_GE(AndroidStandIn::InitCalls(), 2);
  EXPECT_GE(Logged("no sensor"), 1);
}

TEST_F(Threads, TheInitEventOfTheWorkerPathComesAfterTheStart) {
  AndroidSettings s;
  s.answerDelaySeconds = 0.002;
  AndroidStandIn::Configure(s);
  NuitrackManager* m = Running();
  m->StopNuitrack();
  m->asyncInit = true;
  std::vector<NuitrackInitState> heard;
  bool upWhenHeard = false;
  m->initEvent.Subscribe(&heard, [&](NuitrackInitState st) {
    heard.push_back(st);
    upWhenHeard = m->nuitrackInitialized;
  });
  m->FirstStart();
  for (int i = 0; i < 2000 && heard.empty(); ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(heard, std::vector<NuitrackInitState>{INIT_OK});
  EXPECT_TRUE(upWhenHeard);
  m->SetEnabled(false);
}
}  // namespace
