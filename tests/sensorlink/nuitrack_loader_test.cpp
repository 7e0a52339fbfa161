// The library load: the answers, the Java call's failure, the stale answer and the bound of
// the wait.
#include "sensorlink/nuitrack_loader.h"

#include <gtest/gtest.h>

#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "sensorlink/nuitrack_callback.h"

namespace {
class Loader : public testing::Test {
 protected:
  void SetUp() override {
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
  }
  void TearDown() override {
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    // Tests change these two statics; left alone, a bound of 0.05 seconds or a poll of 10000 ms
    // would carry over into the next test.
    NuitrackLoader::answerTimeoutSeconds = 5.0;
    NuitrackLoader::pollMilliseconds = NuitrackLoader::kPollMilliseconds;
    GameLog::Get().StopCapture();
    GameLog::Get().SetMuted(false);
  }
  void Answer(const std::string& word, bool duringCall = true, double delay = 0.0) {
    AndroidSettings s;
    s.initAnswer = InitAnswer::Parse(word);
    s.answerDuringCall = duringCall;
    s.answerDelaySeconds = delay;
    AndroidStandIn::Configure(s);
  }
  int Logged(const std::string& text, bool prefix = false) const {
    return GameLog::Get().CountCaptured(text, prefix);
  }
};

TEST_F(Loader, AnswersBecomeStatesAndFailureNumbersAreKeptUnchanged) {
  struct Case {
    const char* word;
    int state;
    const char* line;
  };
  const Case cases[] = {
      {"ok", INIT_OK, "Nuitrack callback: onInitSuccess"},
      {"fail:1", INIT_NUITRACK_MANAGER_NOT_INSTALLED, "Nuitrack callback: onInitFailure"},
      {"fail:3", INIT_NUITRACK_SERVICE_ERROR, "Nuitrack callback: onInitFailure"},
      {"fail:7", 7, "Nuitrack callback: onInitFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Restarted for each row, because the counts of 1 below are per load and would otherwise add
    // up over the table.
    GameLog::Get().StartCapture();
    Answer(c.word, false, 0.02);  // from the stand-in's thread
    NuitrackInitState got = NuitrackLoader::InitNuitrackLibraries();
    EXPECT_EQ(static_cast<int>(got), c.state);
    EXPECT_TRUE(NuitrackLoader::initComplete);
    EXPECT_EQ(Logged("InitNuitrackLibraries() starts."), 1);
    EXPECT_EQ(Logged(c.line), 1);
    EXPECT_EQ(Logged("Exception: ", true), 0);
  }
}

TEST_F(Loader, AnAnswerDuringTheCallEndsTheWaitBeforeAnySleep) {
  Answer("ok", true);
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_OK);
  EXPECT_EQ(NuitrackLoader::lastWait.polls, 0);
}

TEST_F(Loader, AnAnswerFromTheAndroidThreadEndsTheWaitAtOnce) {
  // Polls far longer than the answer takes: only the answer's wake-up ends the first one.
  NuitrackLoader::pollMilliseconds = 10000;
  NuitrackLoader::answerTimeoutSeconds = 30;
  Answer("ok", false, 0.01);
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_OK);
  // Either 0 or 1 is right: the answer may come before the wait first sleeps or during that sleep.
  // A poll slept to its end would also count 1, so `runOut` is checked as well.
  EXPECT_LE(NuitrackLoader::lastWait.polls, 1);
  EXPECT_EQ(NuitrackLoader::lastWait.runOut, 0);
}

TEST_F(Loader, AFailingJavaCallLogsOneExceptionAndReturnsThePreviousAnswer) {
  Answer("java-error");
  // No load has succeeded since the reset, so the "previous answer" is the state the reset leaves.
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_NUITRACK_NOT_SUPPORTED);
  EXPECT_EQ(Logged("Exception: ", true), 1);
  EXPECT_FALSE(NuitrackLoader::initComplete);
  // After a successful load the stale answer comes back.
  Answer("ok");
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_OK);
  Answer("java-error");
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_OK);
  // The capture is not restarted within this test, so this counts both failing calls.
  EXPECT_EQ(Logged("Exception: ", true), 2);
}

TEST_F(Loader, NoAnswerEndsAtTheBoundWithAFailureState) {
  // Short enough to keep the test quick; the first load is unaffected, as its answer comes inside
  // the call.
  NuitrackLoader::answerTimeoutSeconds = 0.15;
  Answer("ok");
  ASSERT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_OK);
  Answer("no-answer");
  NuitrackInitState got = NuitrackLoader::InitNuitrackLibraries();
  EXPECT_EQ(got, NuitrackLoader::kNoAnswerState);
  EXPECT_NE(got, INIT_OK);  // not the stale success
  EXPECT_EQ(NuitrackLoader::initState, NuitrackLoader::kNoAnswerState);
  EXPECT_EQ(Logged("InitNuitrackLibraries(): no answer", true), 1);
}

TEST_F(Loader, AnAnswerAfterTheBoundIsDroppedAndCannotAnswerTheNextLoad) {
  NuitrackLoader::answerTimeoutSeconds = 0.05;
  // 0.3 seconds against a bound of 0.05, so the wait has ended well before the answer comes.
  Answer("ok", false, 0.3);  // answers long after the wait ended
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), NuitrackLoader::kNoAnswerState);
  // Without the join the checks below could run before the late callback and pass without testing
  // it.
  AndroidStandIn::JoinAnswerThreads();  // the late answer has come
  EXPECT_EQ(Logged("Nuitrack callback: onInitSuccess"), 1);
  EXPECT_EQ(NuitrackLoader::initState, NuitrackLoader::kNoAnswerState);
  EXPECT_FALSE(NuitrackLoader::initComplete);
  // A callback of an old load, called while a new load waits, is dropped as well.
  auto old = std::make_shared<NuitrackCallback>(1);
  old->Invoke("onInitSuccess", {AndroidJavaObject("android.content.Context")});
  EXPECT_FALSE(NuitrackLoader::initComplete);
  NuitrackLoader::answerTimeoutSeconds = 2.0;
  // A failure rather than "ok", so that a success leaking from the old load would show up as
  // INIT_OK.
  Answer("fail:2", false, 0.02);
  EXPECT_EQ(NuitrackLoader::InitNuitrackLibraries(), INIT_NUITRACK_RESOURCES_NOT_INSTALLED);
}

TEST_F(Loader, TheCallbackRefusesWhatItDoesNotImplement) {
  NuitrackCallback cb(99);
  EXPECT_EQ(cb.javaInterface(), "com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback");
  // The method name is one the callback knows; what it refuses here is a string in place of the
  // failure number.
  EXPECT_THROW(cb.Invoke("onInitFailure", {std::string("3")}), AndroidJavaException);
  EXPECT_THROW(cb.Invoke("onSomethingElse", {}), AndroidJavaException);
}
}  // namespace
