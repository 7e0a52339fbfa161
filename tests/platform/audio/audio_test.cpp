// Audio sources and the silent recorder: what played, and for how long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/engine.h"

namespace {
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::SetOutput(&recorder); }
  void TearDown() override { Audio::SetOutput(nullptr); }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.Frame(0.02);
  }
  Engine engine;
  SilentRecorder recorder;
};

TEST_F(AudioTest, RecorderHearsWhatPlayedFromWhichObject) {
  auto* ball = GameObject::Create("Ball")->AddComponent<AudioSource>();
  auto* board = GameObject::Create("Board")->AddComponent<AudioSource>();
  ball->clip = ClipSynth::Kick();
  board->clip = ClipSynth::Whistle();
  ball->volume = 0.5f;
  ball->Play();
  Run(0.5);
  board->Play();
  board->PlayOneShot(ClipSynth::GoalCheer());
  ASSERT_EQ(recorder.played().size(), 3u);
  EXPECT_EQ(recorder.played()[0].clip->name(), "kick");
  EXPECT_EQ(recorder.played()[0].objectName, "Ball");
  EXPECT_FLOAT_EQ(recorder.played()[0].volume, 0.5f);
  EXPECT_NEAR(recorder.played()[1].time, 0.5, 1e-6);
  EXPECT_EQ(recorder.played()[1].objectName, "Board");
  EXPECT_EQ(recorder.CountPlayed("goalCheer"), 1);
  EXPECT_EQ(recorder.CountPlayed("kick"), 1);
}

TEST_F(AudioTest, IsPlayingForTheClipsLengthOrUntilStopped) {
  auto* src = GameObject::Create("Whistle")->AddComponent<AudioSource>();
  src->clip = ClipSynth::Whistle();
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Run(src->clip->length() - 0.1);
  EXPECT_TRUE(src->isPlaying());
  Run(0.2);
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->Play();
  Run(5.0);
  EXPECT_TRUE(src->isPlaying()) << "looping";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(recorder.stopped().size(), 1u);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrWhileDisabledAndDisablingStops) {
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  src->Play();
  EXPECT_TRUE(recorder.played().empty());
  src->clip = ClipSynth::Kick();
  src->SetEnabled(false);
  src->Play();
  EXPECT_TRUE(recorder.played().empty());
  src->SetEnabled(true);
  src->loop = true;
  src->Play();
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  ASSERT_EQ(recorder.stopped().size(), 1u);
  EXPECT_EQ(recorder.stopped()[0], recorder.played()[0].voice);
}

TEST_F(AudioTest, PlayOnAwakePlaysOnceWhenTheObjectComesAlive) {
  GameObject* go = GameObject::Create("Crowd");
  go->SetActive(false);
  auto* src = go->AddComponent<AudioSource>();
  src->clip = ClipSynth::GoalCheer();
  src->playOnAwake = true;
  EXPECT_TRUE(recorder.played().empty());
  go->SetActive(true);
  EXPECT_EQ(recorder.CountPlayed("goalCheer"), 1);
}

TEST(ClipSynth, ClipsAreAudibleAndWithinRange) {
  struct Case {
    std::shared_ptr<AudioClip> clip;
    const char* name;
    float minLength, maxLength;
  };
  const Case cases[] = {{ClipSynth::Kick(), "kick", 0.05f, 0.5f},
                        {ClipSynth::Whistle(), "whistle", 0.3f, 2.f},
                        {ClipSynth::GoalCheer(), "goalCheer", 1.f, 6.f}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.clip->name(), c.name);
    EXPECT_GE(c.clip->length(), c.minLength) << c.name;
    EXPECT_LE(c.clip->length(), c.maxLength) << c.name;
    float peak = 0;
    double energy = 0;
    for (float s : c.clip->samples()) {
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_LE(peak, 1.f) << c.name;
    EXPECT_GT(std::sqrt(energy / c.clip->samplesCount()), 0.02) << c.name << " is audible";
  }
  EXPECT_EQ(ClipSynth::Kick(), ClipSynth::Kick()) << "made once, shared";
}
}  // namespace
