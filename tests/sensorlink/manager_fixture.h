// A fresh engine, Android stand-in, loader and sensor runtime for each sensor-manager test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/sensorlink/scripted_runtime.h"
#include "tests/support/log_capture.h"

class ManagerTest : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  void SetUp() override {
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    NuitrackLoader::answerTimeoutSeconds = 2.0;
    NuitrackManager::ResetClassState();
    CurrentUserTracker::ResetState();
    runtime = std::make_shared<ScriptedRuntime>();
    nuitrack::Nuitrack::SetRuntime(runtime);
  }
  void TearDown() override {
    engine.reset();
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    NuitrackLoader::answerTimeoutSeconds = 5.0;
    NuitrackManager::ResetClassState();
    CurrentUserTracker::ResetState();
    nuitrack::Nuitrack::SetRuntime(nullptr);
  }

  // The Android side answers the load with `word` (ok, fail:N, java-error, no-answer) inside
  // the "init" call, so the tests do not wait for the stand-in's thread.
  void Android(const std::string& word, int sdkInt = 29) {
    AndroidSettings s;
    s.initAnswer = InitAnswer::Parse(word);
    s.answerDuringCall = true;
    s.sdkInt = sdkInt;
    AndroidStandIn::Configure(s);
  }

  // A manager with settings placed before its creation calls, as a scene places them.
  NuitrackManager* Make(const std::function<void(NuitrackManager&)>& place = {}) {
    engine->BeginConstruction();
    NuitrackManager* m = GameObject::Create("NuitrackManager")->AddComponent<NuitrackManager>();
    if (place) place(*m);
    engine->EndConstruction();
    return m;
  }
  // Runs frames until the first start has run (the permissions asked one a frame), at most
  // 20; the pump has not run after it yet.
  void Launch() {
    for (int i = 0; i < 20 && AndroidStandIn::InitCalls() == 0; ++i) Frame();
    ASSERT_EQ(AndroidStandIn::InitCalls(), 1);
  }
  // A manager whose runtime is running.
  NuitrackManager* Running(const std::function<void(NuitrackManager&)>& place = {}) {
    NuitrackManager* m = Make(place);
    Launch();
    EXPECT_TRUE(m->nuitrackInitialized);
    return m;
  }
  // A fresh engine for the next case of a table (the old one goes first).
  void NewEngine() {
    engine.reset();
    engine = std::make_unique<Engine>();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  int Logged(const std::string& text, bool prefix = false) const {
    return GameLog::Get().CountCaptured(text, prefix);
  }
  // Index of the first captured entry with that text, or -1.
  int IndexOf(const std::string& text) const {
    auto all = GameLog::Get().Captured();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].text == text) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::shared_ptr<ScriptedRuntime> runtime;
};
