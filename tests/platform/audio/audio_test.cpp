// Audio sources and the silent recorder: what played, and for how long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/engine.h"

namespace {
// Every test shares one engine for time and one recorder as the output that sources report to.
// SetOutput stores a pointer to the recorder, so TearDown clears it before the fixture's members
// are destroyed.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::SetOutput(&recorder); }
  void TearDown() override { Audio::SetOutput(nullptr); }
  void Run(double seconds) {
    // The small slack absorbs rounding in the summed t, which could otherwise add a frame:
    // Run(0.5) makes exactly 25 frames. A length that is not a multiple of 0.02 is rounded up to
    // the next whole frame.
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
  // Play and PlayOneShot each record a start, so the kick, the whistle and the cheer make three.
  // This is an ASSERT because the lines below index into the list.
  ASSERT_EQ(recorder.played().size(), 3u);
  EXPECT_EQ(recorder.played()[0].clip->name(), "kick");
  EXPECT_EQ(recorder.played()[0].objectName, "Ball");
  EXPECT_FLOAT_EQ(recorder.played()[0].volume, 0.5f);
  // The start is stamped with engine time: 25 frames of 0.02 s had passed when the whistle began.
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
  // Rounding up to whole frames adds less than 0.02 s, so at least 0.08 s of the clip is still
  // left here. The 0.2 s that follow then carry it past its end.
  Run(src->clip->length() - 0.1);
  EXPECT_TRUE(src->isPlaying());
  Run(0.2);
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->Play();
  // The clip length test caps the whistle at 2 s, so five seconds take the loop past the clip's
  // end at least twice.
  Run(5.0);
  EXPECT_TRUE(src->isPlaying()) << "looping";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // Only the explicit Stop is recorded; the first play, which ran out by itself, left no entry.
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
  // No frame runs between Play and this call, so the clip cannot have ended by itself and the
  // silence must come from the deactivation.
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  ASSERT_EQ(recorder.stopped().size(), 1u);
  // A stop carries the voice number its start was given, which is how the two lists are matched.
  EXPECT_EQ(recorder.stopped()[0], recorder.played()[0].voice);
}

TEST(SilentRecorder, ALongRunKeepsTheLatestSoundsAndCountsThemAll) {
  SilentRecorder r;
  const std::shared_ptr<AudioClip> kick = ClipSynth::Kick(), cheer = ClipSynth::GoalCheer();
  // Three times the bound and a few more, so the lists have to drop old entries repeatedly and do
  // not end on a multiple of the bound.
  const size_t n = 3 * SilentRecorder::kKept + 5;
  const SoundStart* room = nullptr;
  for (uint64_t v = 1; v <= n; ++v) {
    // Every third voice is a cheer. With n = 11 that would be voices 3, 6 and 9: n / 3 = 3 cheers
    // and n - n / 3 = 8 kicks.
    r.Start({v, v % 3 ? kick : cheer, "Ball"});
    r.Stop(v);
    // Remembers where the list's storage lies when it first reaches the bound; the same address at
    // the end shows that later sounds did not make it reallocate.
    if (v == SilentRecorder::kKept) room = r.played().data();
  }
  EXPECT_EQ(r.startCount(), n);
  EXPECT_EQ(r.stopCount(), n);
  EXPECT_EQ(r.CountPlayed("kick"), static_cast<int>(n - n / 3));
  EXPECT_EQ(r.CountPlayed("goalCheer"), static_cast<int>(n / 3));
  EXPECT_EQ(r.CountPlayed("whistle"), 0);
  // The latest, in order, within the bound, in the room it had when it first filled up.
  ASSERT_LE(r.played().size(), SilentRecorder::kKept);
  ASSERT_GE(r.played().size(), SilentRecorder::kKept / 2);
  EXPECT_EQ(r.played().data(), room);
  ASSERT_EQ(r.stopped().size(), r.played().size());
  ASSERT_EQ(r.stopTimes().size(), r.stopped().size());
  for (size_t i = 0; i < r.played().size(); ++i) {
    // Voices are numbered from 1, so with k entries kept the oldest is n - k + 1. For n = 11 and k
    // = 4 they would be 8, 9, 10 and 11.
    EXPECT_EQ(r.played()[i].voice, n - r.played().size() + 1 + i);
    EXPECT_EQ(r.stopped()[i], r.played()[i].voice);
  }
  r.Clear();
  EXPECT_EQ(r.startCount(), 0u);
  EXPECT_EQ(r.CountPlayed("kick"), 0);
  EXPECT_TRUE(r.played().empty());
}

TEST_F(AudioTest, PlayOnAwakePlaysOnceWhenTheObjectComesAlive) {
  GameObject* go = GameObject::Create("Crowd");
  // Deactivated before the component is added, so that the clip and the flag can be set first. On
  // an active object Awake would run inside AddComponent, before either had a value.
  go->SetActive(false);
  auto* src = go->AddComponent<AudioSource>();
  src->clip = ClipSynth::GoalCheer();
  src->playOnAwake = true;
  EXPECT_TRUE(recorder.played().empty());
  go->SetActive(true);
  EXPECT_EQ(recorder.CountPlayed("goalCheer"), 1);
}

TEST(ClipSynth, ClipsAreAudibleAndWithinRange) {
  // Lengths are bounds in seconds, while peak is the exact level expected of the loudest sample.
  struct Case {
    std::shared_ptr<AudioClip> clip;
    const char* name;
    float minLength, maxLength;
    float peak;  // the level it is made at
  };
  const Case cases[] = {{ClipSynth::Kick(), "kick", 0.05f, 0.5f, 0.9f},
                        {ClipSynth::Header(), "header", 0.05f, 0.5f, 0.7f},
                        {ClipSynth::Post(), "post", 0.3f, 2.f, 0.6f},
                        {ClipSynth::Net(), "net", 0.2f, 1.f, 0.5f},
                        {ClipSynth::Grass(), "grass", 0.05f, 0.5f, 0.5f},
                        {ClipSynth::Whistle(), "whistle", 0.3f, 2.f, 0.6f},
                        {ClipSynth::GoalCheer(), "goalCheer", 1.f, 6.f, 0.7f},
                        {ClipSynth::CrowdMurmur(), "crowdMurmur", 2.f, 10.f, 0.3f},
                        {ClipSynth::Miss(), "miss", 0.5f, 3.f, 0.55f},
                        {ClipSynth::Save(), "save", 0.5f, 3.f, 0.6f},
                        {ClipSynth::DwellTick(), "dwellTick", 0.01f, 0.1f, 0.3f},
                        {ClipSynth::Press(), "press", 0.05f, 0.4f, 0.45f},
                        {ClipSynth::Calibrated(), "calibrated", 0.3f, 2.f, 0.5f}};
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
    EXPECT_NEAR(peak, c.peak, 1e-4f) << c.name;
    // The root mean square must reach 2% of the peak level, which for the kick is 0.018. A clip of
    // near silence with one loud sample would meet the peak check but fail here.
    EXPECT_GT(std::sqrt(energy / c.clip->samplesCount()), 0.02 * c.peak) << c.name << " is audible";
    EXPECT_LT(std::fabs(c.clip->samples().back()), 1e-3f) << c.name << " ends without a click";
  }
  // Compares the pointers, not the samples: both calls must return the same clip object.
  EXPECT_EQ(ClipSynth::Kick(), ClipSynth::Kick()) << "made once, shared";
}

// The murmur loops: the step from its last sample to its first is no bigger than its steps
// elsewhere, and its level does not dip where the ends were joined.
TEST(ClipSynth, TheMurmurLoopsWithoutASeam) {
  // Held by reference, so the samples must stay alive in ClipSynth after this statement's pointer
  // is gone.
  const std::vector<float>& s = ClipSynth::CrowdMurmur()->samples();
  float biggestStep = 0;
  for (size_t i = 1; i < s.size(); ++i)
    biggestStep = std::max(biggestStep, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep);
  auto rms = [&](size_t from, size_t n) {
    double e = 0;
    for (size_t i = from; i < from + n; ++i) e += static_cast<double>(s[i]) * s[i];
    return std::sqrt(e / static_cast<double>(n));
  };
  const size_t tenth = s.size() / 10;
  // Compares the first tenth of the clip with its fifth tenth. The factor 0.6 leaves room for the
  // level to vary along the clip.
  EXPECT_GT(rms(0, tenth), 0.6 * rms(4 * tenth, tenth)) << "the joined start is not quieter";
}

// --- the mixer --------------------------------------------------------------------------------

SoundStart Voice(uint64_t id, std::shared_ptr<AudioClip> clip, float volume, float pitch = 1,
                 bool loop = false) {
  // The values are positional and must follow the field order of SoundStart.
  return {id, std::move(clip), "Speaker", volume, pitch, loop, 0};
}

// Returns interleaved stereo, two floats a frame. Voices keep their place in the mixer, so
// successive calls give successive stretches of sound.
std::vector<float> MixFor(AudioMixer& m, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  m.Mix(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

TEST(AudioMixer, TheLimiterKeepsQuietLevelsAndBendsLoudOnesBelowFullScale) {
  // The levels must stay in rising order, because each result is compared with the one before it.
  const float levels[] = {0.f, 0.1f, 0.5f, AudioMixer::kKnee, 0.85f, 1.f, 1.5f, 3.f, 100.f};
  float last = -1;
  for (float x : levels) {
    const float y = AudioMixer::Limit(x);
    if (x <= AudioMixer::kKnee) {
      EXPECT_FLOAT_EQ(y, x);
    }
    EXPECT_LT(y, 1.f) << x;
    EXPECT_GE(y, last) << "rises at " << x;
    // The limiter is symmetric, so negative samples are bent exactly as positive ones are.
    EXPECT_FLOAT_EQ(AudioMixer::Limit(-x), -y);
    last = y;
  }
}

TEST(AudioMixer, MixesVoicesAtTheirVolumeAndPitchAndDropsEndedOnes) {
  // The mixer and the clip share a rate of 100, so at pitch 1 a voice advances one sample per
  // frame.
  AudioMixer m(100);
  auto ramp = AudioClip::Create("ramp", {0.1f, 0.2f, 0.3f, 0.4f}, 100);
  m.Start(Voice(1, ramp, 1.f));
  m.Start(Voice(2, ramp, 0.5f, 2.f));  // twice as fast: samples 0, 2
  std::vector<float> out = MixFor(m, 6);
  const float g = AudioMixer::kMasterGain;
  // Frame 0 is 0.1 + 0.5 * 0.1 = 0.15 and frame 1 is 0.2 + 0.5 * 0.3 = 0.35. Voice 2 is then used
  // up, so frames 2 and 3 are voice 1 alone, and the last two are silent.
  const float want[] = {0.15f * g, 0.35f * g, 0.3f * g, 0.4f * g, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(out[2 * i], want[i], 1e-6f) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]) << "both channels";
  }
  EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioMixer, ALoopGoesOnAcrossBuffersUntilStopped) {
  AudioMixer m(100);
  m.Start(Voice(7, AudioClip::Create("two", {0.5f, -0.5f}, 100), 1.f, 1.f, true));
  for (int buffer = 0; buffer < 3; ++buffer) {
    // Three frames of a two-sample loop end in mid-loop, so the next buffer must begin on the
    // other sample: buffer 1 starts at frame 3, which is -0.5.
    std::vector<float> out = MixFor(m, 3);
    for (int i = 0; i < 3; ++i) {
      const float want = ((buffer * 3 + i) % 2 ? -0.5f : 0.5f) * AudioMixer::kMasterGain;
      EXPECT_NEAR(out[2 * i], want, 1e-6f) << buffer << " " << i;
    }
  }
  m.Stop(7);
  EXPECT_EQ(m.voiceCount(), 0);
  EXPECT_EQ(Peak(MixFor(m, 3)), 0.f);
}

// At the game's own levels a goal (the swish, the whistle and the cheer over the murmur) and a
// hard kick over the murmur stay under the limiter's knee; a pile of twelve hard kicks is bent,
// never clipped.
TEST(AudioMixer, TheGameMixesBelowTheKneeAndAPileUpNeverClips) {
  uint64_t id = 0;
  AudioMixer goal;
  goal.Start(Voice(++id, ClipSynth::CrowdMurmur(), 0.8f, 1.f, true));
  goal.Start(Voice(++id, ClipSynth::Net(), 0.7f));
  goal.Start(Voice(++id, ClipSynth::Whistle(), 0.6f));
  goal.Start(Voice(++id, ClipSynth::GoalCheer(), 1.f));
  // Three seconds at 44100 frames a second outlast the swish and the whistle, which the length
  // test caps at 1 s and 2 s.
  EXPECT_LE(Peak(MixFor(goal, 44100 * 3)), AudioMixer::kKnee);
  AudioMixer kick;
  kick.Start(Voice(++id, ClipSynth::CrowdMurmur(), 0.8f, 1.f, true));
  kick.Start(Voice(++id, ClipSynth::Kick(), 1.f, 0.85f));
  EXPECT_LE(Peak(MixFor(kick, 44100 / 2)), AudioMixer::kKnee);

  AudioMixer pile;
  // All twelve start on the same frame, so their peaks of 0.9 coincide and add up to 10.8 before
  // gain and limiter.
  for (int i = 0; i < 12; ++i) pile.Start(Voice(++id, ClipSynth::Kick(), 1.f));
  const float peak = Peak(MixFor(pile, 44100 / 4));
  EXPECT_GT(peak, AudioMixer::kKnee) << "loud enough to be bent";
  EXPECT_LT(peak, 1.f);
}

TEST_F(AudioTest, TheRecordingRendersAsItPlayedAndStopped) {
  auto tone = AudioClip::Create("tone", std::vector<float>(44100, 0.5f));
  auto* src = GameObject::Create("Crowd")->AddComponent<AudioSource>();
  src->clip = tone;
  // The clip lasts one second and would end at 1.5 s by itself. Looping leaves the recorded stop
  // as the only thing that can silence it there.
  src->loop = true;
  Run(0.5);
  src->Play();
  Run(1.0);
  src->Stop();
  ASSERT_EQ(recorder.stopTimes().size(), 1u);
  EXPECT_NEAR(recorder.stopTimes()[0], 1.5, 1e-6);
  const std::vector<float> mix = Audio::Render(recorder, 2.0);
  // Render returns one float per frame, 2.0 * 44100, unlike Mix, which writes two. The index below
  // therefore needs no factor of two.
  ASSERT_EQ(mix.size(), 88200u);
  const float on = 0.5f * AudioMixer::kMasterGain;
  struct At {
    double seconds;
    float level;
  };
  // One point before the start, two while it sounds and one after the stop. The tone is constant,
  // so the level does not depend on the place in the loop.
  for (const At& a : {At{0.25, 0.f}, At{0.6, on}, At{1.4, on}, At{1.7, 0.f}})
    EXPECT_NEAR(mix[static_cast<size_t>(a.seconds * 44100)], a.level, 1e-6f) << a.seconds;
}
}  // namespace
