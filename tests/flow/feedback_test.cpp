// What the player is told of his play: the free-play tally, the calibration's success, and the
// crowd and the referee around the pitch.
#include <gtest/gtest.h>

#include <algorithm>

#include "ball/ball_manager.h"
#include "calibration/t_pose_calibration.h"
#include "flow/calibration_feedback.h"
#include "flow/crowd_sounds.h"
#include "flow/shot_counter.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/engine.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"

namespace {

// Drives feedback components by raising the game's events directly, with no ball physics or
// sensor. The fixture pairs an engine, stepped by Run in fixed frames, with a recorder that stands
// in as the audio output, so tests can check which clips were played or stopped. The audio output
// and TPoseCalibration's class state outlive a single test, so both are reset on the way in and
// out. Each test wires its component by hand, runs a frame, then raises events and checks the
// result.
class Feedback : public testing::Test {
 protected:
  static constexpr double kFrame = 0.125;  // exact in binary
  Feedback() {
    Audio::SetOutput(&recorder);
    TPoseCalibration::ResetClassState();
  }
  ~Feedback() override {
    // Runs before the members are destroyed, so the audio output never points at a dead recorder
    // while the engine goes.
    Audio::SetOutput(nullptr);
    TPoseCalibration::ResetClassState();
  }
  void Run(double seconds) {
    // Rounds to the nearest whole frame: 0.5 s gives 4 frames, 0 s gives none, so two events can
    // fall in one frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.Frame(kFrame);
  }
  Engine engine;
  SilentRecorder recorder;
};

TEST_F(Feedback, TheTallyCountsGoalsAndStrikes) {
  // The events are static, so listeners are compared with the number before the counter existed,
  // not with zero.
  const int goalListeners = BallManager::GoalEvent.Count();
  const int kickListeners = BallManager::KickEvent.Count();
  GameObject* go = GameObject::Create("ShotTally");
  auto* counter = go->AddComponent<ShotCounter>();
  counter->text = go->AddComponent<Text>("");
  Run(kFrame);
  EXPECT_EQ(counter->text->text, "GOALS: 0\nKICKS: 0");
  struct Step {
    double wait;  // seconds before it
    bool goal;    // else a kick
    const char* shown;
  };
  // Kicks close together are one strike: those 0 and 0.125 s after the first add nothing, while
  // the one 0.625 s after it counts, even in the same frame as a goal.
  const Step steps[] = {
      {0.5, false, "GOALS: 0\nKICKS: 1"},
      {0.0, false, "GOALS: 0\nKICKS: 1"},  // the shin after the foot, in the same frame
      {0.125, false, "GOALS: 0\nKICKS: 1"},
      {0.5, true, "GOALS: 1\nKICKS: 1"},
      {0.0, false, "GOALS: 1\nKICKS: 2"},
      {1.0, true, "GOALS: 2\nKICKS: 2"},
  };
  for (const Step& s : steps) {
    Run(s.wait);
    if (s.goal)
      BallManager::GoalEvent.Raise();
    else
      BallManager::KickEvent.Raise(0.5f);
    EXPECT_EQ(counter->text->text, s.shown);
  }
  Destroy(go);
  // Destroy takes effect in a frame, so one must run before the listeners are counted.
  Run(kFrame);
  EXPECT_EQ(BallManager::GoalEvent.Count(), goalListeners) << "no longer heard";
  EXPECT_EQ(BallManager::KickEvent.Count(), kickListeners);
}

TEST_F(Feedback, ACalibrationSuccessShowsTheWordAndChimesUntilTheNextOneIsOver) {
  auto* calibration = GameObject::Create("TPoseCalibration")->AddComponent<TPoseCalibration>();
  GameObject* go = GameObject::Create("CalibrationFeedback");
  auto* feedback = go->AddComponent<CalibrationFeedback>();
  feedback->chime = go->AddComponent<AudioSource>();
  feedback->chime->clip = ClipSynth::Calibrated();
  feedback->panel = GameObject::Create("CalibratedPanel", go->transform());
  Run(kFrame);
  EXPECT_FALSE(feedback->panel->activeSelf());

  calibration->onSuccess.Raise(Quat::identity);
  EXPECT_TRUE(feedback->panel->activeSelf());
  EXPECT_EQ(recorder.CountPlayed("calibrated"), 1);
  Run(2.0);
  calibration->onSuccess.Raise(Quat::identity);  // again before it went: shown anew
  Run(1.0);
  EXPECT_TRUE(feedback->panel->activeSelf())
      << "the first success's time is over, not the second's";
  // Ends one frame past kShowTime, counted from the second success.
  Run(CalibrationFeedback::kShowTime - 1.0 + kFrame);
  EXPECT_FALSE(feedback->panel->activeSelf());
  EXPECT_EQ(recorder.CountPlayed("calibrated"), 2);
  EXPECT_EQ(feedback->shown(), 2);
}

TEST_F(Feedback, WithoutACalibrationNothingShows) {
  GameObject* go = GameObject::Create("CalibrationFeedback");
  auto* feedback = go->AddComponent<CalibrationFeedback>();
  feedback->chime = go->AddComponent<AudioSource>();
  feedback->panel = GameObject::Create("CalibratedPanel", go->transform());
  Run(1.0);
  EXPECT_FALSE(feedback->panel->activeSelf());
  EXPECT_TRUE(recorder.played().empty());
}

TEST_F(Feedback, TheCrowdHumsFromTheStartAndTheRefereeWhistlesEachGoal) {
  GameObject* go = GameObject::Create("Crowd");
  auto* crowd = go->AddComponent<CrowdSounds>();
  crowd->murmur = go->AddComponent<AudioSource>();
  crowd->murmur->clip = ClipSynth::CrowdMurmur();
  crowd->whistle = go->AddComponent<AudioSource>();
  crowd->whistle->clip = ClipSynth::Whistle();
  Run(kFrame);
  // Asserted, since played()[0] is read below and must be the murmur.
  ASSERT_EQ(recorder.CountPlayed("crowdMurmur"), 1);
  EXPECT_TRUE(recorder.played()[0].loop);
  Run(10.0);
  EXPECT_TRUE(crowd->murmur->isPlaying()) << "still humming";
  BallManager::GoalEvent.Raise();
  Run(2.0);
  BallManager::GoalEvent.Raise();
  EXPECT_EQ(recorder.CountPlayed("whistle"), 2);
  // Taken while the crowd still listens, hence one fewer afterwards.
  const int listeners = BallManager::GoalEvent.Count();
  Destroy(go);
  Run(kFrame);
  const auto& stopped = recorder.stopped();
  EXPECT_NE(std::find(stopped.begin(), stopped.end(), recorder.played()[0].voice), stopped.end())
      << "the murmur stops with its scene";
  EXPECT_EQ(BallManager::GoalEvent.Count(), listeners - 1) << "no longer heard";
}

}  // namespace
