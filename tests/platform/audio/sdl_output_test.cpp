// The sound device's output on SDL's file-writing audio driver: the voices the game starts on
// the main thread are mixed on the device's own thread, as the mixer makes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/sdl_audio_output.h"
#include "tests/support/scratch_dir.h"

namespace {

// SDL's "disk" driver writes what the device plays to a file, paced like a sound card.
class DiskDevice : public testing::Test {
 protected:
  void SetUp() override {
    file_ = ScratchDir("sdl_audio") + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // The interleaved stereo samples written so far.
  std::vector<float> Written() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
  }
  // Waits (at most 10 s of wall clock) until the device has written `frames` frames.
  bool WaitFor(size_t frames) const {
    for (int i = 0; i < 1000; ++i) {
      if (Written().size() >= 2 * frames) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string file_;
};

TEST_F(DiskDevice, TheDeviceThreadPlaysTheStartedVoicesThroughTheMixer) {
  const float level = 0.5f;
  const int frames = 4410;  // 0.1 s
  auto tone = AudioClip::Create("tone", std::vector<float>(frames, level));
  auto hum = AudioClip::Create("hum", std::vector<float>(441, 0.25f));
  size_t playedUntil = 0;
  {
    SdlAudioOutput out;
    ASSERT_TRUE(out.ok()) << out.failure();
    EXPECT_EQ(out.failure(), "");
    out.Start({1, tone, "Speaker", 1.f, 1.f, false, 0});
    // A loop started and stopped again and again while the device thread mixes.
    for (int i = 0; i < 50; ++i) {
      out.Start({2, hum, "Crowd", 1.f, 1.f, true, 0});
      out.Stop(2);
    }
    ASSERT_TRUE(WaitFor(3 * frames));
    playedUntil = Written().size();
  }
  const std::vector<float> written = Written();
  ASSERT_GE(written.size(), playedUntil);
  const float heard = level * AudioMixer::kMasterGain;
  size_t toneSamples = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_LT(std::fabs(written[i]), 1.f);
    toneSamples += std::fabs(written[i] - heard) < 1e-4f;
  }
  // The whole tone on both channels, once (the hum's few samples, if any, add to it).
  EXPECT_GE(toneSamples, 2u * frames - 2 * 441);
  EXPECT_LE(toneSamples, 2u * frames + 2);
}

TEST_F(DiskDevice, WithoutADeviceItSaysWhy) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOutput out;
  EXPECT_FALSE(out.ok());
  EXPECT_FALSE(out.failure().empty());
  out.Start({1, AudioClip::Create("x", {0.1f}), "Speaker", 1.f, 1.f, false, 0});  // dropped
  out.Stop(1);
}

}  // namespace
