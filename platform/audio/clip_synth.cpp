#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// A small fixed noise generator, so that every run synthesises the same clips.
class Noise {
 public:
  float Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(static_cast<int32_t>(state_ >> 32)) / 2147483648.f;
  }

 private:
  uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// Scales the samples so that the loudest one is at `peak`.
std::vector<float> Normalised(std::vector<float> s, float peak) {
  float top = 0.f;
  for (float x : s) top = std::max(top, std::fabs(x));
  if (top > 0.f)
    for (float& x : s) x *= peak / top;
  return s;
}

std::vector<float> MakeKick() {
  const int n = kRate * 15 / 100;  // 0.15 s
  std::vector<float> s(n);
  Noise noise;
  float phase = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float freq = 50.f + 110.f * std::exp(-t * 30.f);  // falling thump
    phase += kTau * freq / kRate;
    float body = std::sin(phase) * std::exp(-t * 22.f);
    float click = noise.Next() * std::exp(-t * 300.f) * 0.5f;
    s[i] = 0.9f * (body + click);
  }
  return s;
}

std::vector<float> MakeWhistle() {
  const int n = kRate * 8 / 10;  // 0.8 s
  std::vector<float> s(n);
  Noise noise;
  float phase = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float trill = std::sin(kTau * 28.f * t);  // the pea in the whistle
    phase += kTau * (2900.f + 120.f * trill) / kRate;
    float env = std::min(1.f, t / 0.02f) * std::min(1.f, (0.8f - t) / 0.05f);
    s[i] = 0.45f * env * (std::sin(phase) * (0.8f + 0.2f * trill) + 0.08f * noise.Next());
  }
  return s;
}

std::vector<float> MakeGoalCheer() {
  const int n = kRate * 3;  // 3 s
  std::vector<float> s(n);
  Noise noise;
  float low = 0.f, band = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    // Filtered noise is the crowd; a slow wobble makes it breathe.
    float x = noise.Next();
    low += 0.08f * (x - low);
    band += 0.25f * (low - band);
    float swell = std::min(1.f, t / 0.6f) * std::exp(-std::max(0.f, t - 1.6f) * 2.2f);
    float wobble = 0.8f + 0.2f * std::sin(kTau * 3.f * t);
    s[i] = 2.5f * (low - band) * swell * wobble;
  }
  return s;
}
}  // namespace

namespace ClipSynth {
std::shared_ptr<AudioClip> Kick() {
  static auto clip = AudioClip::Create("kick", Normalised(MakeKick(), 0.9f), kRate);
  return clip;
}
std::shared_ptr<AudioClip> Whistle() {
  static auto clip = AudioClip::Create("whistle", Normalised(MakeWhistle(), 0.6f), kRate);
  return clip;
}
std::shared_ptr<AudioClip> GoalCheer() {
  static auto clip = AudioClip::Create("goalCheer", Normalised(MakeGoalCheer(), 0.7f), kRate);
  return clip;
}
}  // namespace ClipSynth
