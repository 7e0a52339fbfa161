/*
 * Drives coroutines that a Behaviour starts and the engine resumes from its frames. The routines
 * of Host leave traces in marks or steps, the fixture runs a chosen number of frames of a chosen
 * length, and the tests compare the traces with what those frames should have resumed. Beyond the
 * kinds of wait, they pin down when a routine ends: by handle, with its object or a parent object,
 * or through an exception. Handles of ended routines must stay dead even when their places are
 * reused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "bench/alloc_count.h"
#include "platform/engine/engine.h"

namespace {
class Host : public Behaviour {
 public:
  // Not always a time: Frames and Until push the frame count, Realtime the unscaled time and
  // Parent a -1, so read it according to the routine started.
  std::vector<double> marks;  // game time at each resumption
  int steps = 0;
  Routine Seconds(float s) {
    co_await WaitForSeconds(s);
    marks.push_back(Time::time());
  }
  Routine Realtime(float s) {
    co_await WaitForSecondsRealtime(s);
    marks.push_back(Time::unscaledTime());
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      marks.push_back(Time::frameCount());
    }
  }
  Routine Physics(int n) {
    for (int i = 0; i < n; ++i) {
      co_await WaitForFixedUpdate();
      ++steps;
    }
  }
  Routine Parent() {
    co_await Seconds(0.3f);  // runs the child and waits for its end
    // Neither a time nor a frame count can be -1, so this mark is surely the parent's and not the
    // child's.
    marks.push_back(-1);
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      ++steps;
    }
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  // The condition looks through the pointer at each check, so the caller's bool must live as long
  // as the routine waits.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    marks.push_back(Time::frameCount());
  }
};

class Routines : public testing::Test {
 protected:
  void SetUp() override {
    host = GameObject::Create("host")->AddComponent<Host>();
    engine.time().fixedDeltaTime = 0.1f;
  }
  void Run(int frames, double dt = 0.1) {
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
  Engine engine;
  Host* host = nullptr;
};

TEST_F(Routines, WaitForSecondsUsesScaledTimeAndRealtimeDoesNot) {
  // At half speed a frame of 0.1 s adds 0.05 s of game time: nine frames reach 0.45 s and the
  // tenth 0.5 s.
  engine.time().timeScale = 0.5f;
  host->StartCoroutine(host->Seconds(0.5f));
  Run(9);
  EXPECT_TRUE(host->marks.empty());  // 0.45 s of game time
  Run(1);
  ASSERT_EQ(host->marks.size(), 1u);
  EXPECT_NEAR(host->marks[0], 0.5, 1e-6);
  host->marks.clear();
  host->StartCoroutine(host->Realtime(0.5f));
  Run(5);
  ASSERT_EQ(host->marks.size(), 1u);
  // The first ten frames already took 1.0 s of unscaled time; five more bring it to 1.5, though
  // game time moved by only 0.25 s.
  EXPECT_NEAR(host->marks[0], 1.5, 1e-6);
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
  host->StartCoroutine(host->Frames(3));
  EXPECT_TRUE(host->marks.empty());  // started at once, waiting
  Run(3);
  // The first Frame call already resumes the routine while the frame count is still 0, so the
  // marks start at 0 and not 1.
  EXPECT_EQ(host->marks, (std::vector<double>{0, 1, 2}));
}

TEST_F(Routines, FixedUpdateWaitsCountPhysicsSteps) {
  host->StartCoroutine(host->Physics(10));
  Run(1, 0.35);  // three steps in one frame
  EXPECT_EQ(host->steps, 3);
  // The two frames add up to 0.4 s, but 0.1f lies slightly above 0.1, so four steps need a hair
  // more and the fourth is not due yet.
  Run(1, 0.05);  // no step
  EXPECT_EQ(host->steps, 3);
}

TEST_F(Routines, AwaitingAnotherRoutineWaitsForItsEnd) {
  host->StartCoroutine(host->Parent());
  // 0.2 s is short of the child's 0.3 s and the next check comes at 0.4 s. Checking right after
  // the third frame would hang on rounding, since 0.3f is slightly above 0.3.
  Run(2);
  EXPECT_TRUE(host->marks.empty());
  Run(2);
  EXPECT_EQ(host->marks.size(), 2u);  // child's mark, then the parent's -1
  EXPECT_EQ(host->marks.back(), -1);
}

TEST_F(Routines, WaitUntilResumesWhenTheConditionHolds) {
  bool flag = false;
  host->StartCoroutine(host->Until(&flag));
  Run(3);
  EXPECT_TRUE(host->marks.empty());
  flag = true;
  Run(1);
  // Frames 0 to 2 found the flag false, so the fourth frame, number 3, is the one that resumes.
  EXPECT_EQ(host->marks, (std::vector<double>{3}));
}

TEST_F(Routines, StopByHandleAndStopAll) {
  RoutineHandle h = host->StartCoroutine(host->Forever());
  Run(2);
  host->StopCoroutine(h);
  Run(2);
  EXPECT_EQ(host->steps, 2);
  host->StartCoroutine(host->Forever());
  host->StartCoroutine(host->Forever());
  Run(1);
  host->StopAllCoroutines();
  Run(2);
  // Two steps from the first routine, plus one from each of the two later ones in their single
  // frame.
  EXPECT_EQ(host->steps, 4);
  EXPECT_EQ(engine.routines().activeCount(), 0u);
}

// Routines started again and again (a kick, a press) reuse the frames and places of ended
// ones: after the first rounds nothing is allocated, and the handles of ended routines stay
// ended whoever took their place.
TEST_F(Routines, RoutinesStartedOverAndOverReuseWhatEndedOnes) {
  std::vector<RoutineHandle> ended;
  long long before = 0;
  // Each round leaves three marks, one from Frames, one from the child and one from Parent, so 20
  // rounds make 60 and fit in 64.
  host->marks.reserve(64);  // the marks themselves allocate nothing in the count
  for (int round = 0; round < 20; ++round) {
    // The first ten rounds may allocate while storage grows; the count starts after them.
    if (round == 10) before = alloc_count::Count();
    RoutineHandle a = host->StartCoroutine(host->Frames(1));
    RoutineHandle b = host->StartCoroutine(host->Parent());  // and the child it runs
    EXPECT_TRUE(engine.routines().IsRunning(a));
    for (RoutineHandle old : ended) EXPECT_FALSE(engine.routines().IsRunning(old));
    if (round == 5) host->StopCoroutine(ended.front());  // long ended: stops nothing new
    // Four frames are 0.4 s, enough for the parent's 0.3 s wait, so both routines end before the
    // next round.
    Run(4);
    EXPECT_FALSE(engine.routines().IsRunning(a));
    EXPECT_FALSE(engine.routines().IsRunning(b));
    // Handles are kept from the first two rounds only, so this vector has stopped growing before
    // allocations are counted.
    if (round < 2) {
      ended.push_back(a);
      ended.push_back(b);
    }
  }
  EXPECT_EQ(std::count(host->marks.begin(), host->marks.end(), -1), 20) << "every parent ended";
  if (alloc_count::Works()) {
    EXPECT_EQ(alloc_count::Count() - before, 0);
  }
}

TEST_F(Routines, StopWithTheObjectNotWithTheBehaviour) {
  host->StartCoroutine(host->Forever());
  host->SetEnabled(false);
  Run(2);
  EXPECT_EQ(host->steps, 2);  // disabling does not stop it
  host->gameObject()->SetActive(false);
  Run(2);
  EXPECT_EQ(host->steps, 2);  // deactivating does
  host->gameObject()->SetActive(true);
  host->SetEnabled(true);
  host->StartCoroutine(host->Forever());
  Run(1);
  // Two old steps and one new. A 4 would mean that the routine stopped by deactivation came back
  // with the object.
  EXPECT_EQ(host->steps, 3);
  Destroy(host->gameObject());
  Run(3);
  EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(Routines, ParentDeactivationStopsChildObjectsRoutines) {
  GameObject* child = GameObject::Create("child", host->transform());
  Host* h2 = child->AddComponent<Host>();
  h2->StartCoroutine(h2->Forever());
  Run(1);
  // The child's own active flag is not touched; it becomes inactive only through its parent, and
  // that must be enough.
  host->gameObject()->SetActive(false);
  Run(2);
  EXPECT_EQ(h2->steps, 1);
}

TEST_F(Routines, ErrorsReachTheFrame) {
  host->StartCoroutine(host->Throws());
  // The routine throws at its first resumption, inside Frame, so the exception passes through Run
  // to here. The routine must be gone afterwards, not left to be resumed again.
  EXPECT_THROW(Run(1), std::runtime_error);
  EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(Routines, InactiveObjectCannotStartARoutine) {
  host->gameObject()->SetActive(false);
  // The refusal shows as a handle that converts to false, not as an exception.
  EXPECT_FALSE(host->StartCoroutine(host->Forever()));
}
}  // namespace
